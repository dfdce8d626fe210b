#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindowLogic.h"
#include "app/MainWindowView.h"

namespace textmantle::testing {

// The window's controls as plain fields, and a record of every message the window showed.
class FakeView final : public MainWindowView {
 public:
  static constexpr int kMinLineLength = 20;
  static constexpr int kMaxLineLength = 1000;

  std::array<std::uint32_t, kSlots.size()> hotKeys{};
  std::u16string keyName;
  int lineValue = 100;
  std::u16string editName;
  std::u16string clipFileName;
  bool delClip = true;
  bool protectedEnvelope = false;
  int windowWidth = 483;
  int windowHeight = 301;
  std::optional<std::pair<int, int>> position;  // left, top of the last move

  std::vector<std::u16string> statuses;
  std::vector<std::u16string> warnings;
  std::vector<std::u16string> errors;

  std::uint32_t HotKey(Slot slot) const override { return hotKeys.at(SlotNumber(slot) - 1); }
  // A field holds the low 16 bits of a hotkey value.
  void SetHotKey(Slot slot, std::uint32_t value) override {
    hotKeys.at(SlotNumber(slot) - 1) = value & 0xFFFF;
  }
  void KeyName(SecretU16String& key) const override { key.value() = keyName; }
  // The spin edit brings what it is given, and what the user typed, into its range.
  int LineValue() const override { return std::clamp(lineValue, kMinLineLength, kMaxLineLength); }
  void SetLineValue(int value) override {
    lineValue = std::clamp(value, kMinLineLength, kMaxLineLength);
  }
  std::u16string EditName() const override { return editName; }
  void SetEditName(const std::u16string& text) override { editName = text; }
  std::u16string ClipFileName() const override { return clipFileName; }
  void SetClipFileName(const std::u16string& text) override { clipFileName = text; }
  bool DelClip() const override { return delClip; }
  bool ProtectedEnvelope() const override { return protectedEnvelope; }
  void SetProtectedEnvelope(bool on) override { protectedEnvelope = on; }

  void ShowStatus(const std::u16string& text) override { statuses.push_back(text); }
  void ShowWarning(const std::u16string& text) override { warnings.push_back(text); }
  void ShowError(const std::u16string& text) override { errors.push_back(text); }

  int WindowWidth() const override { return windowWidth; }
  int WindowHeight() const override { return windowHeight; }
  void MoveWindow(int left, int top) override { position = {left, top}; }
};

}  // namespace textmantle::testing
