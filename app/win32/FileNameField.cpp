/*
 * Pairs an edit with a square browse button and moves a path between the edit and the system's
 * open dialog. Browse strips the quotation marks from the edit's text to preselect that file, and
 * on success writes the chosen path back, quoted again if it has a space. A cancelled dialog
 * leaves the edit as it was.
 */
#include "app/win32/FileNameField.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/FileNameText.h"
#include "app/win32/ChildWindow.h"
#include "app/win32/WindowText.h"
#include "platform/win32/WideText.h"
#include "text/EnclosingQuotes.h"

namespace textmantle {
namespace {

// Room for the longest path the dialog can return.
constexpr std::size_t kPathRoom = 32768;

// The dialog's filter: the pairs separated by NULs instead of bars, ending in two NULs.
std::wstring DialogFilter(std::wstring filter) {
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  return filter + L'\0' + L'\0';
}

}  // namespace

FileNameField::FileNameField(HWND parent, int editId, int buttonId, const RECT& place,
                             BrowseOptions options, HICON buttonIcon)
    : options_(std::move(options)) {
  // The button is as wide as the field is high: a place from 10 to 210 across and 24 high puts the
  // button at 186 and ends the edit at 185.
  const int height = place.bottom - place.top;
  const int buttonLeft = place.right - height;
  edit_ = CreateChildWindow(parent, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                            {place.left, place.top, buttonLeft - 1, place.bottom}, editId);
  // The text is for screen readers; the icon is what shows.
  button_ = CreateChildWindow(parent, L"BUTTON", L"Browse", BS_PUSHBUTTON | BS_ICON, 0,
                              {buttonLeft, place.top, place.right, place.bottom}, buttonId);
  SendMessageW(button_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(buttonIcon));
}

void FileNameField::Browse() {
  std::vector<wchar_t> path(kPathRoom, L'\0');
  const std::wstring current = WideOf(
      std::u16string(WithoutEnclosingQuotes(std::u16string_view(Utf16Of(WindowText(edit_))))));
  // The strict comparison keeps at least one NUL after the copied path. A longer text is not
  // copied, and the dialog then opens with no file name.
  if (current.size() < path.size()) std::copy(current.begin(), current.end(), path.begin());
  const std::wstring filter = DialogFilter(options_.filter);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetParent(edit_);
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = L"Browse";
  dialog.lpstrDefExt =
      options_.defaultExtension.empty() ? nullptr : options_.defaultExtension.c_str();
  // The program's working folder stays where it was.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 (options_.confirmNewFile ? OFN_CREATEPROMPT : 0);
  if (GetOpenFileNameW(&dialog)) {
    // The extension is applied again to the returned path, before quoting, so that it lands inside
    // the quotation marks.
    const std::u16string chosen =
        WithDefaultExtension(Utf16Of(path.data()), Utf16Of(options_.defaultExtension));
    SetWindowTextW(edit_, WideOf(QuotedIfSpaced(chosen)).c_str());
  }
}

}  // namespace textmantle
