#pragma once

// The main window as its user sees it: each control's place, caption and hint, and the order
// of the Tab key. The Qt window and the native Windows window are both built from these
// tables, so that the two show the same window.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace textmantle {

enum class ControlKind {
  kPicture,
  kLabel,
  kHotKey,
  kFileName,  // an edit with a button that browses for a file
  kEdit,
  kSpinEdit,
  kButton,
  kCheckBox,
  kStatusBar,
};

struct ControlLayout {
  std::string_view name;  // the control's name in the window's logic
  ControlKind kind;
  // Client coordinates. A label has no size: it is as large as its caption.
  int x;
  int y;
  int width;
  int height;
  std::string_view caption;  // ASCII
  std::string_view hint;     // ASCII; shown in the status bar while the mouse is over it
};

inline constexpr std::string_view kProgramTitle = "Textmantle";
inline constexpr int kClientWidth = 477;
inline constexpr int kClientHeight = 294;
inline constexpr std::uint8_t kBackgroundRed = 244;
inline constexpr std::uint8_t kBackgroundGreen = 244;
inline constexpr std::uint8_t kBackgroundBlue = 244;

inline constexpr int kMinLineLength = 20;
inline constexpr int kMaxLineLength = 1000;
// Replaced by the settings at start.
inline constexpr int kInitialLineValue = 100;

inline constexpr std::string_view kHotKeyHint = "Enter cursor and press key combination required";

// In the order the controls are made, which is also the order they are drawn in.
inline constexpr std::array<ControlLayout, 22> kMainWindowControls = {{
    {"Image1", ControlKind::kPicture, 2, 2, 128, 128, "", ""},
    {"Label1", ControlKind::kLabel, 124, 15, 0, 0, "Copy and encrypt/decrypt in place", ""},
    {"HotKey1", ControlKind::kHotKey, 357, 14, 106, 19, "", kHotKeyHint},
    {"Label2", ControlKind::kLabel, 124, 43, 0, 0, "Copy and encrypt/decrypt to editor", ""},
    {"HotKey2", ControlKind::kHotKey, 357, 42, 106, 19, "", kHotKeyHint},
    {"Label3", ControlKind::kLabel, 124, 71, 0, 0, "Copy to editor without encrypt/decrypt", ""},
    {"HotKey3", ControlKind::kHotKey, 357, 70, 106, 19, "", kHotKeyHint},
    {"Label6", ControlKind::kLabel, 124, 99, 0, 0, "Copy and encrypt/decrypt", ""},
    {"HotKey4", ControlKind::kHotKey, 357, 99, 106, 19, "", kHotKeyHint},
    {"EditName", ControlKind::kFileName, 124, 127, 341, 21, "", "Default text editor to use"},
    {"Label4", ControlKind::kLabel, 18, 160, 0, 0, "Key string", ""},
    {"KeyName", ControlKind::kEdit, 85, 158, 252, 21, "", "Key string for encryption/decryption"},
    {"Label5", ControlKind::kLabel, 350, 160, 0, 0, "Line length", ""},
    // The hint's trailing space is the program's own.
    {"LineValue", ControlKind::kSpinEdit, 419, 157, 43, 22, "", "Encrypted text line length "},
    {"Label7", ControlKind::kLabel, 18, 192, 0, 0, "Clip file", ""},
    {"ClipFileName", ControlKind::kFileName, 85, 190, 272, 21, "",
     "File to Load/Save clipboard content"},
    {"Button2", ControlKind::kButton, 369, 188, 45, 25, "Load", "Load file into clipboard"},
    {"Button1", ControlKind::kButton, 419, 188, 45, 25, "Save", "Save clipboard to file"},
    {"DelClip", ControlKind::kCheckBox, 18, 222, 344, 17,
     "Delete clipboard content after action (recommended)",
     "Clears only for first three hotkey options"},
    {"Button3", ControlKind::kButton, 419, 218, 45, 25, "Clear", "Clear clipboard content"},
    {"Protected", ControlKind::kCheckBox, 18, 248, 400, 17,
     "Protected envelope ([v2]: only this version and later decrypt it)",
     "Encrypt with a salted, slow key and detect any change; \"[v]\" and \"[v2]\" both decrypt"},
    {"StatusBar1", ControlKind::kStatusBar, 0, 275, 477, 19, "", ""},
}};

inline constexpr std::array<std::string_view, 13> kMainWindowTabOrder = {
    "HotKey1", "HotKey2", "EditName", "KeyName",      "LineValue", "HotKey3",   "DelClip",
    "HotKey4", "Button1", "Button2",  "ClipFileName", "Button3",   "Protected",
};

// The row of a control by its name.
constexpr const ControlLayout& ControlLayoutOf(std::string_view name) {
  for (const ControlLayout& control : kMainWindowControls) {
    if (control.name == name) return control;
  }
  throw std::out_of_range("The main window has no such control");
}

}  // namespace textmantle
