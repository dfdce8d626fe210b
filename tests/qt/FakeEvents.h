#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TForm1View.h"

namespace textmantle {

// Records which handlers the window called; with a failure set, each handler throws it.
class FakeEvents : public TForm1Events {
 public:
  std::vector<std::string> calls;
  std::string failure;

  void FormShow() override { Record("FormShow"); }
  void FormClose() override { Record("FormClose"); }
  void HotKey1Change() override { Record("HotKey1Change"); }
  void HotKey2Change() override { Record("HotKey2Change"); }
  void HotKey3Change() override { Record("HotKey3Change"); }
  void HotKey4Change() override { Record("HotKey4Change"); }
  void Button1Click() override { Record("Button1Click"); }
  void Button2Click() override { Record("Button2Click"); }
  void Button3Click() override { Record("Button3Click"); }
  std::u16string HotKeyDisplayText(std::uint32_t value) override { return DisplayText(value); }

  static std::u16string DisplayText(std::uint32_t value) {
    const std::string text = "key " + std::to_string(value);
    return {text.begin(), text.end()};
  }

 private:
  void Record(const char* call) {
    calls.emplace_back(call);
    if (!failure.empty()) throw std::runtime_error(failure);
  }
};

}  // namespace textmantle
