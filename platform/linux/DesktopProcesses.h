#pragma once

#include "platform/ProcessService.h"

namespace textmantle {

// Programs started directly, without a shell; documents opened with the desktop's default
// application; the instance lock is a locked file in the user's runtime folder.
class DesktopProcessService final : public ProcessService {
 public:
  StartResult StartProgramOrDocument(std::string_view target) override;
  std::string DefaultTextEditor() override;
  std::unique_ptr<InstanceLock> AcquireInstanceLock(std::string_view name) override;
};

}  // namespace textmantle
