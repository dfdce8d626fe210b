#pragma once

// The values that pass between the program and the system layer. They follow the Windows
// model the program was designed on; every backend speaks them.

#include <cstdint>
#include <functional>

namespace textmantle {

// A window of the program or of another application; 0 is none.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

using ProcessId = std::uint32_t;

// Clipboard format ids: predefined ones below 0xC000, registered ones from 0xC000 up.
// (The names differ from the Windows macros so that both can meet in one file.)
using ClipboardFormat = std::uint16_t;
inline constexpr ClipboardFormat kFormatText = 1;          // CF_TEXT: 8-bit, zero-terminated
inline constexpr ClipboardFormat kFormatBitmap = 2;        // CF_BITMAP: not a memory block
inline constexpr ClipboardFormat kFormatPalette = 9;       // CF_PALETTE: not a memory block
inline constexpr ClipboardFormat kFormatUnicodeText = 13;  // CF_UNICODETEXT: UTF-16LE, zero-terminated
inline constexpr ClipboardFormat kFormatEnhMetafile = 14;  // CF_ENHMETAFILE: not a memory block
inline constexpr ClipboardFormat kFirstRegisteredFormat = 0xC000;

// A global atom; 0 is none.
using Atom = std::uint16_t;

// A keyboard layout (the system's layout handle); 0 is none.
using KeyboardLayout = std::uintptr_t;

// System modifier flags of a hotkey registration and of the hotkey message.
inline constexpr unsigned kModAlt = 1;      // MOD_ALT
inline constexpr unsigned kModControl = 2;  // MOD_CONTROL
inline constexpr unsigned kModShift = 4;    // MOD_SHIFT
inline constexpr unsigned kModWin = 8;      // MOD_WIN

// Virtual-key codes the program sends or names itself.
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkAlt = 0x12;  // VK_MENU
inline constexpr std::uint8_t kVkHome = 0x24;

// Flag of a synthesized key-up event (KEYEVENTF_KEYUP).
inline constexpr unsigned kKeyEventKeyUp = 2;

// Ways of mapping a key through a layout.
enum class KeyMapping : unsigned { kVirtualKeyToScanCode = 0, kScanCodeToVirtualKey = 1 };

// The window messages the program sends, receives or handles.
enum class MessageId : std::uint32_t {
  kDestroy = 0x0002,
  kKeyDown = 0x0100,
  kKeyUp = 0x0101,
  kTimer = 0x0113,
  kDrawClipboard = 0x0308,
  kChangeCbChain = 0x030D,
  kHotKey = 0x0312,
};

struct Message {
  MessageId id;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// A window's message handler; its result is what the sender receives.
using WindowProcedure = std::function<std::intptr_t(WindowHandle, const Message&)>;

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

}  // namespace textmantle
