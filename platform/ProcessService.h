#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/SystemTypes.h"

namespace textmantle {

// The environment variable that may hold the key for textmantle-cli. Programs started through
// ProcessService never inherit it.
inline constexpr const char* kKeyVariable = "TEXTMANTLE_KEY";

// Held for the life of the program: no other instance gets the same lock meanwhile.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
};

struct StartResult {
  // Above 32 on success, as the shell answers; 32 or less on failure.
  int code = 0;
  // The started process, when the system tells; 0 otherwise (a document handed to a
  // program that was already running, say).
  ProcessId process = 0;
  bool Succeeded() const { return code > 32; }
};

// Other programs: starting one, opening a document, and the single-instance lock.
class ProcessService {
 public:
  virtual ~ProcessService() = default;

  // Starts the program that target names, or opens the document it names with its
  // application; target is taken as the user wrote it, without a shell.
  virtual StartResult StartProgramOrDocument(std::string_view target) = 0;
  // Whether a process that StartProgramOrDocument named is still running; one that has
  // ended but is not yet reaped counts as ended.
  virtual bool ProcessRunning(ProcessId process) = 0;
  // The text editor the settings name when they name none: the system's own editor.
  virtual std::string DefaultTextEditor() = 0;
  // The lock of this name, or nullptr when another process holds it.
  virtual std::unique_ptr<InstanceLock> AcquireInstanceLock(std::string_view name) = 0;
};

}  // namespace textmantle
