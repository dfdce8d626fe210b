#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/ProcessService.h"

namespace textmantle {

// Programs started directly, without a shell; documents opened with the desktop's default
// application; the instance lock is a locked file in the user's runtime folder.
class DesktopProcessService final : public ProcessService {
 public:
  // Gives a program about to start the right to take the focus (a Wayland activation token);
  // empty when the desktop gives none.
  using ActivationToken = std::function<std::string()>;

  DesktopProcessService() = default;
  explicit DesktopProcessService(ActivationToken activationToken)
      : activationToken_(std::move(activationToken)) {}

  StartResult StartProgramOrDocument(std::string_view target) override;
  bool ProcessRunning(ProcessId process) override;
  std::string DefaultTextEditor() override;
  std::unique_ptr<InstanceLock> AcquireInstanceLock(std::string_view name) override;

 private:
  std::string ActivationTokenFor() const;

  ActivationToken activationToken_;
};

}  // namespace textmantle
