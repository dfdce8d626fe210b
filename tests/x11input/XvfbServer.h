#pragma once

#include <sys/types.h>

#include <string>

namespace textmantle::test {

// A private X server (Xvfb) on the first free display from :121, with XTEST and XKB, for as
// long as this object lives. Points DISPLAY at it.
class XvfbServer {
 public:
  // Throws std::runtime_error when no server could be started.
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Display() const { return display_; }

 private:
  bool TryStart(int number);

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace textmantle::test
