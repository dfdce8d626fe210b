#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace textmantle::test {

// Whether the session the tests run in has a window manager (tests/support/session.py).
bool WindowManagerRuns();

// Runs Qt's event loop until the condition holds; false when the time runs out first.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// An environment variable set, or unset when value is nullptr, for one test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// This test program, which the tests also start in one of its helper roles:
inline constexpr char kShowWindowRole[] = "--show-window";               // TITLE
inline constexpr char kHoldInstanceLockRole[] = "--hold-instance-lock";  // NAME
inline constexpr char kCreatePlatformRole[] = "--create-platform";
std::string TestProgram();

}  // namespace textmantle::test
