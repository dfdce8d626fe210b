#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "crypto/SecureWipe.h"

namespace textmantle {

// The four hotkeys, by what their action does with the copied text. The numbers are the
// hotkey fields' (HotKey1 to HotKey4) and the settings' (HKey1 to HKey4).
enum class Slot {
  InPlace = 1,     // encrypt or decrypt, paste back into the same window
  IntoEditor,      // encrypt or decrypt, paste into a text editor
  CopyIntoEditor,  // paste into a text editor unchanged
  ClipboardOnly,   // encrypt or decrypt, leave the result on the clipboard
};
inline constexpr std::array<Slot, 4> kSlots = {Slot::InPlace, Slot::IntoEditor,
                                               Slot::CopyIntoEditor, Slot::ClipboardOnly};
constexpr int SlotNumber(Slot slot) {
  return static_cast<int>(slot);
}

// The main window's controls as the window's logic (MainWindowLogic) sees them. The Qt window on
// Linux and the native window on Windows implement it; they only draw, and forward the
// user's actions to MainWindowLogic's handlers.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  // The four hotkey fields: the low 16 bits of a hotkey value (virtual key in
  // bits 0-7, Shift 0x2000, Ctrl 0x4000, Alt 0x8000); 0 for none. Setting a field does not
  // call its change handler.
  virtual std::uint32_t HotKey(Slot slot) const = 0;
  virtual void SetHotKey(Slot slot, std::uint32_t value) = 0;

  // The key string, never stored anywhere: filled into key, whose buffer is wiped, and copied
  // nowhere else on the way.
  virtual void KeyName(SecretU16String& key) const = 0;
  // Always 20 to 1000 when read.
  virtual int LineValue() const = 0;
  virtual void SetLineValue(int value) = 0;
  // The text-editor command, as shown.
  virtual std::u16string EditName() const = 0;
  virtual void SetEditName(const std::u16string& text) = 0;
  // The clipboard file's name as shown (possibly in quotation marks).
  virtual std::u16string ClipFileName() const = 0;
  virtual void SetClipFileName(const std::u16string& text) = 0;
  // "Delete clipboard content after action".
  virtual bool DelClip() const = 0;
  // "Protected envelope": encrypt into "[v2]" rather than "[v]".
  virtual bool ProtectedEnvelope() const = 0;
  virtual void SetProtectedEnvelope(bool on) = 0;

  // A message in the status bar, until the mouse shows the next hint.
  virtual void ShowStatus(const std::u16string& text) = 0;
  // A modal box titled "Warning" with a warning icon and one OK button.
  virtual void ShowWarning(const std::u16string& text) = 0;
  // The application's error box, titled with the application's title.
  virtual void ShowError(const std::u16string& text) = 0;

  // The window's outer size, and its placement on the screen.
  virtual int WindowWidth() const = 0;
  virtual int WindowHeight() const = 0;
  virtual void MoveWindow(int left, int top) = 0;
};

// What the window forwards to its logic: the user's actions.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;

  virtual void Shown() = 0;
  // The window is closing; the program ends after it.
  virtual void Closing() = 0;
  // The user changed the combination in a hotkey field (also for intermediate combinations).
  virtual void HotKeyChanged(Slot slot) = 0;
  virtual void SaveClicked() = 0;   // "Save"
  virtual void LoadClicked() = 0;   // "Load"
  virtual void ClearClicked() = 0;  // "Clear"
  // The text a hotkey field shows for a value, in the names of the user's keyboard layout.
  virtual std::u16string HotKeyDisplayText(std::uint32_t value) = 0;
};

}  // namespace textmantle
