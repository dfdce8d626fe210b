#pragma once

#include <windows.h>

#include <string>

namespace textmantle {

// How a file-name field's browse dialog chooses a file.
struct BrowseOptions {
  std::wstring filter;            // "Data files (*.cl9)|*.cl9"
  std::wstring defaultExtension;  // added to a name typed without one; empty for none
  // Allow a name that does not exist yet, after asking whether to create it.
  bool confirmNewFile = false;
};

// An edit with a button beside it that opens the system's file-open dialog, titled "Browse".
// The chosen file goes into the edit, in quotation marks when it contains a space. The button
// is no tab stop: the field is one stop, its edit.
class FileNameField {
 public:
  FileNameField(HWND parent, int editId, int buttonId, const RECT& place, BrowseOptions options,
                HICON buttonIcon);

  HWND Edit() const { return edit_; }
  HWND Button() const { return button_; }
  void Browse();

 private:
  HWND edit_;
  HWND button_;
  BrowseOptions options_;
};

}  // namespace textmantle
