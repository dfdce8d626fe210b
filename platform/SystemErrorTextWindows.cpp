/*
 * Looks up system errors with FormatMessageW, falls back to the error's own message, and answers
 * in UTF-8.
 */
#include <windows.h>

#include "platform/SystemErrorText.h"
#include "text/Utf.h"

namespace textmantle {

std::string SystemErrorText(const std::error_code& error) {
  // Other categories number their errors differently, so a lookup could find an unrelated text.
  if (error.category() != std::system_category()) return error.message();
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, so LocalFree must follow the
  // copy.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (length == 0) return error.message();
  std::u16string message(reinterpret_cast<const char16_t*>(text), length);
  LocalFree(text);
  // The system's texts end with a line break.
  while (!message.empty() &&
         (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ')) {
    message.pop_back();
  }
  return Utf16ToUtf8(message);
}

}  // namespace textmantle
