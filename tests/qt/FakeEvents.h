#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainWindowView.h"

namespace textmantle {

// Records which handlers the window called; with a failure set, each handler throws it.
class FakeEvents : public MainWindowEvents {
 public:
  std::vector<std::string> calls;
  std::string failure;

  void Shown() override { Record("Shown"); }
  void Closing() override { Record("Closing"); }
  void HotKeyChanged(Slot slot) override {
    Record("HotKeyChanged(" + std::to_string(SlotNumber(slot)) + ")");
  }
  void SaveClicked() override { Record("SaveClicked"); }
  void LoadClicked() override { Record("LoadClicked"); }
  void ClearClicked() override { Record("ClearClicked"); }
  std::u16string HotKeyDisplayText(std::uint32_t value) override { return DisplayText(value); }

  // Static, so a test can work out the expected text itself: 12 gives "key 12".
  static std::u16string DisplayText(std::uint32_t value) {
    const std::string text = "key " + std::to_string(value);
    return {text.begin(), text.end()};
  }

 private:
  void Record(const std::string& call) {
    // Recorded before the throw, so a failing call still shows in the list.
    calls.emplace_back(call);
    if (!failure.empty()) throw std::runtime_error(failure);
  }
};

}  // namespace textmantle
