/*
 * Lets a test wait for outside events while Qt's own keep being handled, and change the
 * environment for one scope. Started programs inherit such a change, so it must be in place before
 * they start.
 */
#include "tests/x11/X11TestSupport.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace textmantle::test {

bool WindowManagerRuns() {
  const char* manager = std::getenv("TEXTMANTLE_TEST_WINDOW_MANAGER");
  return manager != nullptr && *manager != '\0';
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string* value) : name_(name) {
  // Copied, because setenv may invalidate the pointer from getenv. An empty old_ means the
  // variable was unset, which differs from set to nothing.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value != nullptr) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (old_) {
    setenv(name_, old_->c_str(), 1);
  } else {
    unsetenv(name_);
  }
}

std::string TestProgram() {
  // Works whatever argv[0] or the current folder is.
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

}  // namespace textmantle::test
