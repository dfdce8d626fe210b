#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/MainWindowLayout.h"
#include "app/MainWindowView.h"
#include "app/win32/FileNameField.h"
#include "app/win32/ProgramMenu.h"
#include "app/win32/TrayIcon.h"

namespace textmantle {

// The main window on Windows: draws the controls and forwards the user's actions to the
// window's logic. Each control's hint is shown in the status bar while the mouse is over it.
class MainWindow final : public MainWindowView {
 public:
  // Makes the window and its controls, hidden.
  MainWindow();
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Connects the logic, which is created after the window; before the window is shown.
  void Attach(MainWindowEvents& events);
  // The menu of a right click on the tray icon or the window; none until one is attached.
  void AttachMenu(const ProgramMenu& menu);
  // Shows the window with its tray icon.
  void Show(int showCommand);
  // Adds the tray icon and leaves the window hidden, as at login; without a notification area
  // the window waits minimized on the task bar instead, the way back to it.
  void ShowInTray();
  // Keyboard navigation between the controls and the hints, for a message the loop got;
  // true when the message is done with.
  bool PreTranslateMessage(MSG& message);
  // Runs the message loop until the window is closed; the program's exit code.
  int RunMessageLoop();

  HWND Handle() const { return window_; }
  // A control by its name in the window's logic: the edit of a file-name field or a spin
  // edit; nullptr for an unknown name.
  HWND Control(std::string_view name) const;
  const TrayIcon* Tray() const { return tray_.get(); }

  std::uint32_t HotKey(Slot slot) const override;
  void SetHotKey(Slot slot, std::uint32_t value) override;
  void KeyName(SecretU16String& key) const override;
  int LineValue() const override;
  void SetLineValue(int value) override;
  std::u16string EditName() const override;
  void SetEditName(const std::u16string& text) override;
  std::u16string ClipFileName() const override;
  void SetClipFileName(const std::u16string& text) override;
  bool DelClip() const override;
  bool ProtectedEnvelope() const override;
  void SetProtectedEnvelope(bool on) override;
  void ShowStatus(const std::u16string& text) override;
  void ShowWarning(const std::u16string& text) override;
  void ShowError(const std::u16string& text) override;
  int WindowWidth() const override;
  int WindowHeight() const override;
  void MoveWindow(int left, int top) override;

 private:
  static constexpr std::size_t kControlCount = kMainWindowControls.size();

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleCommand(WORD id, WORD code);
  void CreateControls();
  void CreateControl(std::size_t index);
  void SetTabOrder();
  RECT Scaled(const ControlLayout& control) const;
  int Scaled(int length) const;
  // The table row a control window belongs to.
  std::optional<std::size_t> IndexOf(HWND control) const;
  void TrackHint(const MSG& message);
  // Calls a handler of the logic; an exception it throws ends in the error box, never in the
  // message loop.
  void Forward(const std::function<void(MainWindowEvents&)>& call);
  // Whether a window is one of the controls the user works with, whose right click is theirs.
  bool IsField(HWND window) const;
  // Shows the program's menu at a place on the screen, or at the window's corner for the
  // keyboard's menu key (-1, -1).
  void ShowMenu(LPARAM place);

  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  HBRUSH background_ = nullptr;
  HFONT controlFont_ = nullptr;
  HFONT captionFont_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HICON pictureIcon_ = nullptr;
  HICON browseIcon_ = nullptr;

  std::array<HWND, kControlCount> controls_{};
  std::array<HWND, 4> hotKeys_{};
  HWND upDown_ = nullptr;
  HWND statusBar_ = nullptr;
  std::unique_ptr<FileNameField> editName_;
  std::unique_ptr<FileNameField> clipFileName_;
  std::unique_ptr<TrayIcon> tray_;

  MainWindowEvents* events_ = nullptr;
  const ProgramMenu* menu_ = nullptr;
  bool shown_ = false;
  HWND hintControl_ = nullptr;
  HWND lastFocus_ = nullptr;
};

}  // namespace textmantle
