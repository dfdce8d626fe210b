#pragma once

#include "platform/ProcessService.h"

namespace textmantle {

// The shell starts programs and opens documents; it wants COM on the calling thread, which
// this object sets up for its life.
class Win32ProcessService final : public ProcessService {
 public:
  Win32ProcessService();
  ~Win32ProcessService() override;
  Win32ProcessService(const Win32ProcessService&) = delete;
  Win32ProcessService& operator=(const Win32ProcessService&) = delete;

  StartResult StartProgramOrDocument(std::string_view target) override;
  bool ProcessRunning(ProcessId process) override;
  std::string DefaultTextEditor() override { return "notepad.exe"; }
  std::unique_ptr<InstanceLock> AcquireInstanceLock(std::string_view name) override;

 private:
  bool comStarted_;
};

}  // namespace textmantle
