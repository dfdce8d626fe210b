/*
 * Switches the start at login on and off by writing or deleting one registry value. No copy of the
 * state is kept in memory: Enabled asks the registry on each call, so a change made by another
 * program shows at the next call. Enabled reports a failed read as false, while SetEnabled turns
 * failures other than an already missing value into exceptions.
 */
#include "app/win32/RunAtLogin.h"

#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "platform/SystemErrorText.h"

namespace textmantle {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Textmantle";

void ThrowIfFailed(LSTATUS status, const char* what) {
  if (status == ERROR_SUCCESS) return;
  throw std::runtime_error(std::string(what) + ": " +
                           SystemErrorText(std::error_code(status, std::system_category())));
}

}  // namespace

RunAtLogin::RunAtLogin(std::filesystem::path executable) : executable_(std::move(executable)) {}

bool RunAtLogin::Enabled() const {
  // With no buffers passed, only the presence of the value is tested; its type and its command
  // play no part.
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_ANY, nullptr, nullptr,
                      nullptr) == ERROR_SUCCESS;
}

void RunAtLogin::SetEnabled(bool enabled) const {
  if (!enabled) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
    // Gone already, perhaps removed by another tool: what the user asked for.
    if (status == ERROR_FILE_NOT_FOUND) return;
    ThrowIfFailed(status, "Textmantle could not be removed from the programs started at login");
    return;
  }
  const std::wstring command = Command();
  // REG_SZ data is sized in bytes and includes the terminator: a command of 40 characters is
  // written as 82 bytes.
  ThrowIfFailed(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName, REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
                "Textmantle could not be added to the programs started at login");
}

std::wstring RunAtLogin::Command() const {
  // A path cannot hold a quote on Windows, so quoting it is enough.
  return L"\"" + executable_.native() + L"\" --minimized";
}

}  // namespace textmantle
