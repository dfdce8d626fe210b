#pragma once

#include <sys/types.h>

#include <string>

namespace textmantle::test {

// A private X server (Xvfb) on a free display from :90 on, and the openbox window manager on
// it when asked for. Sets DISPLAY for everything started afterwards; both end with the object.
class XvfbSession {
 public:
  explicit XvfbSession(bool windowManager);
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  const std::string& Display() const { return display_; }
  // Return once the window manager takes care of new windows, or once it has gone.
  void StartWindowManager();
  void StopWindowManager();

 private:
  bool TryServer(int number);

  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;
};

}  // namespace textmantle::test
