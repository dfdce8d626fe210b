/*
 * Forwards keyboard calls to the system's wide-character functions and converts at the border.
 * Characters and layout names come in as 8-bit text and are widened with the current code page,
 * while key names go back the other way. Layout handles are only cast between the two types, so a
 * value obtained here can be handed back unchanged.
 */
#include "platform/win32/Win32Keyboard.h"

#include <array>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/EightBitText.h"

namespace textmantle {
namespace {

HKL HklOf(KeyboardLayout layout) {
  return reinterpret_cast<HKL>(layout);
}

KeyboardLayout LayoutOf(HKL layout) {
  return reinterpret_cast<KeyboardLayout>(layout);
}

}  // namespace

void Win32KeyboardService::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                        unsigned flags) {
  keybd_event(virtualKey, scanCode, flags, 0);
}

std::int16_t Win32KeyboardService::VkKeyScan(char character) {
  const std::u16string text = FromEightBit(std::string_view(&character, 1), codePage_());
  // Just the first UTF-16 unit is looked up. The low byte of the answer is the virtual key and the
  // high byte the shift state: on a US layout 'A' gives 0x0141, key 0x41 with Shift; -1 means no
  // key.
  return VkKeyScanW(static_cast<wchar_t>(text.front()));
}

unsigned Win32KeyboardService::MapVirtualKey(unsigned code, KeyMapping mapping) {
  return MapVirtualKeyW(code, static_cast<UINT>(mapping));
}

unsigned Win32KeyboardService::MapVirtualKeyEx(unsigned code, KeyMapping mapping,
                                               KeyboardLayout layout) {
  return MapVirtualKeyExW(code, static_cast<UINT>(mapping), HklOf(layout));
}

std::string Win32KeyboardService::GetKeyNameText(std::uint32_t lParam) {
  std::array<wchar_t, 256> name{};
  const int length =
      GetKeyNameTextW(static_cast<LONG>(lParam), name.data(), static_cast<int>(name.size()));
  // Zero means the key has no name; the length leaves out the terminating null.
  if (length <= 0) return {};
  return ToEightBit(Utf16Of(std::wstring_view(name.data(), static_cast<std::size_t>(length))),
                    codePage_());
}

KeyboardLayout Win32KeyboardService::GetKeyboardLayout() {
  return LayoutOf(::GetKeyboardLayout(0));
}

KeyboardLayout Win32KeyboardService::ActivateKeyboardLayout(KeyboardLayout layout) {
  return LayoutOf(::ActivateKeyboardLayout(HklOf(layout), 0));
}

std::vector<KeyboardLayout> Win32KeyboardService::GetKeyboardLayoutList() {
  // The first call, without a buffer, only asks for the number of layouts.
  std::vector<HKL> layouts(static_cast<std::size_t>(::GetKeyboardLayoutList(0, nullptr)));
  const int count = ::GetKeyboardLayoutList(static_cast<int>(layouts.size()), layouts.data());
  // Cut to what was really written, so no null handles remain if fewer came back.
  layouts.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  std::vector<KeyboardLayout> result;
  for (const HKL layout : layouts) result.push_back(LayoutOf(layout));
  return result;
}

KeyboardLayout Win32KeyboardService::LoadKeyboardLayout(std::string_view name) {
  // The shell is not told: the program loads the layout for its key names, not for the user.
  return LayoutOf(
      LoadKeyboardLayoutW(WideOf(FromEightBit(name, codePage_())).c_str(), KLF_NOTELLSHELL));
}

bool Win32KeyboardService::UnloadKeyboardLayout(KeyboardLayout layout) {
  return ::UnloadKeyboardLayout(HklOf(layout)) != FALSE;
}

}  // namespace textmantle
