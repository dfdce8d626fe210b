#pragma once

// The main window's logic: the four hotkey slots, the settings, the action that a hotkey
// starts, and the clipboard commands. It runs over the system layer and a view of the
// window's controls, the same code in tests and in the shipped program.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/HiddenRichEdit.h"
#include "app/MainWindowView.h"
#include "app/TerminalWindows.h"
#include "clipboard/ClipboardWatch.h"
#include "clipboard/ProgramClipboard.h"
#include "crypto/ProtectedEnvelope.h"
#include "hotkeys/HotKeyManager.h"
#include "hotkeys/HotKeyText.h"
#include "platform/Platform.h"
#include "platform/ProgramFiles.h"

namespace textmantle {

class MainWindowLogic final : public MainWindowEvents {
 public:
  // A press followed by no clipboard change is dropped after this long.
  static constexpr std::uint32_t kDisarmAfter = 5000;
  // The longest wait for a started editor's window.
  static constexpr std::uint32_t kEditorWindowWait = 10000;

  // Creates the window's components, opens the help document when there are no settings yet
  // and loads the settings. hotKeyText is the hotkey text module, started before the window
  // and ended after it.
  MainWindowLogic(Platform& platform, HotKeyModule& hotKeyText, MainWindowView& view,
                  ProgramFiles paths);
  ~MainWindowLogic() override;
  MainWindowLogic(const MainWindowLogic&) = delete;
  MainWindowLogic& operator=(const MainWindowLogic&) = delete;

  // The user's actions on the window.
  void Shown() override;
  void Closing() override;
  void HotKeyChanged(Slot slot) override;
  void SaveClicked() override;
  void LoadClicked() override;
  void ClearClicked() override;
  std::u16string HotKeyDisplayText(std::uint32_t value) override;

  // What the system reports.
  // registration is the id under which the pressed hotkey is registered.
  void HotKeyPressed(std::uint16_t registration);
  // Whether a press acted (its result was put where its slot puts it), told once when it ends.
  using PressEnded = std::function<void(bool acted)>;
  // A press of the slot's hotkey that reaches the program another way (a command bound in the
  // desktop); false when the slot has no hotkey. ended, when given, is told when the press has
  // ended: at once when it is refused, else after the copy, the transformation and the paste.
  bool PressSlot(Slot slot, PressEnded ended = {});
  // The watch saw the clipboard change after a press: the copy has arrived.
  void ClipboardChanged();
  void ClearTimerFired();
  void ArmClearTimer();

  void LoadSettings();
  void SaveSettings();

  // State, for the window's tests.
  std::uint16_t Registration(Slot slot) const { return registrations_.at(SlotNumber(slot) - 1); }
  std::uint16_t LastRegistration() const { return lastRegistration_; }
  std::int32_t Delay() const { return delay_; }
  bool Armed() const { return clipboardWatch_.Active; }
  bool ClearPending() const { return clearPending_; }
  // From a press until its copy has arrived and been handled, or the press was dropped.
  bool ActionRunning() const { return clipboardWatch_.Active || handling_; }

 private:
  void Initialize();
  bool LastPressWas(Slot slot) const { return lastRegistration_ == Registration(slot); }
  void WarnNotAssigned(std::uint32_t value);
  std::intptr_t WindowProcedure(WindowHandle window, const Message& message);
  // Runs a handler entered from an event; an error it raises is shown in the error box.
  template <class Handler>
  void Guarded(Handler handler);
  void Disarm();
  // The running press has ended: tells its caller.
  void EndPress(bool acted);
  // The handling of the text copied after a press: from the clipboard, or the selection
  // read where a terminal keeps it.
  void HandleCopiedText(std::optional<std::u16string_view> selected);
  // False when the copied text is refused for its size.
  bool TransformCopiedText(std::optional<std::u16string_view> selected);
  // The action's transformation of a text; false, with the reason in the status bar, when it
  // gives nothing to paste. typed is the key string as typed.
  bool Encrypt(std::string_view source, SealedType type, std::u16string_view typed,
               SecretString& result);
  bool Decrypt(std::string_view envelope, std::u16string_view typed, SecretString& result);
  // type tells what the opened content is.
  bool OpenProtected(std::string_view envelope, std::u16string_view typed, SecretString& result,
                     SealedType& type);
  void ShowStatus(std::string_view ascii);
  // Whether a text of that many bytes may be transformed; says why not in the status bar.
  bool WithinTextLimit(std::size_t bytes);
  // The status of a copy larger than MaxTextMB.
  void ShowTooLarge();
  void PutResultOnClipboard();
  void PutPlainTextOnClipboard(std::u16string_view text);
  // False when the editor could not be started.
  bool StartEditorAndWait();
  void PasteIntoForegroundWindow();
  // The clear timer: due Delay + 1500 ms after the arming that started it, and after a paste
  // into an editor only once the editor's window has kept the focus for Delay.
  void ScheduleClearCheck();
  std::uint32_t ClearTimeLeft();
  bool EditorKeptFocus();
  ClipboardKeys KeysOfWindow(WindowHandle window);
  std::u16string TextOf(std::string_view eightBit);
  std::string EightBitOf(std::u16string_view text);
  std::filesystem::path ClipFilePath() const;

  Platform& platform_;
  HotKeyModule& hotKeyText_;
  MainWindowView& view_;
  ProgramFiles paths_;

  // The window's own handle in the system layer: the timers' and the notifier's window.
  WindowHandle window_ = kNoWindow;
  HotKeyManager hotKeys_;
  // Armed by a press; goes off at the clipboard change that the copy keystroke brings.
  ClipboardWatch clipboardWatch_;
  std::unique_ptr<ProgramClipboard> clipboard_;
  // The action's result, as rich text and plain text.
  HiddenRichEdit result_;
  // HTML source beside the result's plain text: an opened envelope of HTML.
  std::optional<SecretString> resultHtml_;
  // Protected envelopes' keys, derived once per key string and salt.
  ProtectedKeys protectedKeys_;

  std::array<std::uint16_t, kSlots.size()> registrations_{};  // 0: refused
  TerminalWindows terminals_;
  WindowHandle targetWindow_ = kNoWindow;
  // The result was left on the clipboard for the user to paste: the clear timer keeps it.
  bool resultStays_ = false;
  std::uint16_t lastRegistration_ = 0;
  std::int32_t delay_ = 500;
  // The settings file was there but not read: the close does not replace it.
  bool settingsLeftAlone_ = false;
  // Shown once the window is on the screen.
  std::u16string startStatus_;
  std::vector<std::u16string> startWarnings_;
  // Larger texts are refused: the work and memory of an action grow with the text.
  int maxTextMB_ = 64;
  bool clearPending_ = false;
  std::uint32_t clearArmedAt_ = 0;
  std::uint32_t clearInterval_ = 0;
  // The window that got the paste of slot 2 or 3, while the clear waits for it to keep the
  // focus: a paste into an editor that is not ready yet is lost, and the user pastes again.
  WindowHandle pasteEditor_ = kNoWindow;
  std::optional<std::uint32_t> editorFocusSince_;
  // Inside the handling of a copy, which waits for the editor and pastes.
  bool handling_ = false;
  // The caller to tell when the running press ends.
  PressEnded pressEnded_;
};

}  // namespace textmantle
