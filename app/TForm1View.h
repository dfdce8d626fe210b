#pragma once

#include <cstdint>
#include <string>

namespace textmantle {

// The main window's controls as the window's logic (TForm1) sees them. The Qt window on
// Linux and the native window on Windows implement it; they only draw, and forward the
// user's actions to TForm1's handlers.
class TForm1View {
 public:
  virtual ~TForm1View() = default;

  // The four hotkey fields, slot 1 to 4: the low 16 bits of a hotkey value (virtual key in
  // bits 0-7, Shift 0x2000, Ctrl 0x4000, Alt 0x8000); 0 for none. Setting a field does not
  // call its change handler.
  virtual std::uint32_t HotKey(int slot) const = 0;
  virtual void SetHotKey(int slot, std::uint32_t value) = 0;

  // The key string, never stored anywhere.
  virtual std::u16string KeyName() const = 0;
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

// What the window forwards to its logic: the user's actions, by control and event.
class TForm1Events {
 public:
  virtual ~TForm1Events() = default;

  virtual void FormShow() = 0;
  // The window is closing; the program ends after it.
  virtual void FormClose() = 0;
  // The user changed the combination in a hotkey field (also for intermediate combinations).
  virtual void HotKey1Change() = 0;
  virtual void HotKey2Change() = 0;
  virtual void HotKey3Change() = 0;
  virtual void HotKey4Change() = 0;
  virtual void Button1Click() = 0;  // "Save"
  virtual void Button2Click() = 0;  // "Load"
  virtual void Button3Click() = 0;  // "Clear"
  // The text a hotkey field shows for a value, in the names of the user's keyboard layout.
  virtual std::u16string HotKeyDisplayText(std::uint32_t value) = 0;
};

}  // namespace textmantle
