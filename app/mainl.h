#pragma once

// The main window's logic: the four hotkey slots, the settings, the action that a hotkey
// starts, and the clipboard commands. It runs over the system layer and a view of the
// window's controls, the same code in tests and in the shipped program.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/HiddenRichEdit.h"
#include "app/TForm1View.h"
#include "clipboard/ClipNote.h"
#include "clipboard/myclipboard.h"
#include "hotkeys/HotKeyManager.h"
#include "hotkeys/HotKeyText.h"
#include "platform/Platform.h"

namespace textmantle {

struct TForm1Paths {
  std::filesystem::path settings;      // the INI file
  std::filesystem::path helpDocument;  // opened at start while there are no settings
};

class TForm1 final : public TForm1Events {
 public:
  static constexpr int kSlots = 4;

  // A press followed by no clipboard change is dropped after this long.
  static constexpr std::uint32_t kDisarmAfter = 5000;
  // The longest wait for a started editor's window.
  static constexpr std::uint32_t kEditorWindowWait = 10000;

  // Creates the window's components and runs FormCreate. hotKeys is the hotkey text module,
  // started before the window and ended after it.
  TForm1(Platform& platform, HotKeyModule& hotKeys, TForm1View& view, TForm1Paths paths);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The user's actions on the window.
  void FormShow() override;
  void FormClose() override;
  void HotKey1Change() override { HotKeyChange(1); }
  void HotKey2Change() override { HotKeyChange(2); }
  void HotKey3Change() override { HotKeyChange(3); }
  void HotKey4Change() override { HotKeyChange(4); }
  void Button1Click() override;
  void Button2Click() override;
  void Button3Click() override;
  std::u16string HotKeyDisplayText(std::uint32_t value) override;

  // What the system reports.
  void HKManHotKeyPressed(std::uint32_t hotKey, std::uint16_t index);
  // A press of the slot's hotkey that reaches the program another way (a command bound in the
  // desktop); false when the slot has no hotkey.
  bool PressSlot(int slot);
  void ClipNote1ClipboardChange(TClipNote& sender);
  void Timer1Timer();
  void ArmClearTimer();

  void LoadSettings();
  void SaveSettings();

  // State, for the window's tests.
  std::uint16_t HotKeyId(int slot) const { return hotKeyIds_.at(slot - 1); }
  std::uint16_t LastHotKeyId() const { return lastHotKeyId_; }
  WindowHandle TargetWindow() const { return targetWindow_; }
  std::int32_t Delay() const { return delay_; }
  bool Armed() const { return ClipNote1.Active; }
  bool ClearPending() const { return timer1Running_; }

 private:
  void FormCreate();
  void HotKeyChange(int slot);
  std::intptr_t WindowProcedure(WindowHandle window, const Message& message);
  // Runs a handler entered from an event; an error it raises is shown in the error box.
  template <class Handler>
  void Guarded(Handler handler);
  void Disarm();
  void TransformClipboardText();
  void PutMemoOnClipboard();
  void StartEditorAndWait();
  std::u16string TextOf(std::string_view eightBit);
  std::string EightBitOf(std::u16string_view text);
  std::filesystem::path ClipFilePath() const;

  Platform& platform_;
  HotKeyModule& hotKeys_;
  TForm1View& view_;
  TForm1Paths paths_;

  // The window's own handle in the system layer: the timers' and the notifier's window.
  WindowHandle window_ = kNoWindow;
  THotKeyManager HKMan;
  TClipNote ClipNote1;
  SharedClipboard sharedClipboard_;
  std::unique_ptr<tMyClipboard> ClipAccess;
  HiddenRichEdit Memo1;

  std::array<std::uint16_t, kSlots> hotKeyIds_{};
  WindowHandle targetWindow_ = kNoWindow;
  ClipboardFormat RtfFormat = 0;
  std::uint16_t lastHotKeyId_ = 0;
  std::int32_t delay_ = 500;
  bool timer1Running_ = false;
};

}  // namespace textmantle
