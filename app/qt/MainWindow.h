#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "app/MainWindowView.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QStatusBar;

namespace textmantle {

class FileNameEdit;
class HotKeyEdit;

// The main window on Linux: draws the controls and forwards the user's actions to the window's
// logic. Each control's object name is its name in the logic (HotKey1, KeyName, Button1, ...),
// and its hint, shown in the status bar while the mouse is over it, is its status tip.
class MainWindow : public QWidget, public MainWindowView {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  // Connects the logic, which is created after the window; before the window is shown.
  void Attach(MainWindowEvents& events);
  // Where no program can grab keys (Wayland), a hotkey is a shortcut of the desktop that runs
  // `textmantle --hotkey N`: each hotkey field names its command, in its hint and tooltip,
  // and in place of an empty combination.
  void ShowHotKeyCommands();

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
  // Each status and error as the window shows it.
  std::function<void(const std::u16string& text)> onMessage;
  int WindowWidth() const override;
  int WindowHeight() const override;
  void MoveWindow(int left, int top) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  // Gives a control its name, and its place and hint from the window's layout.
  template <typename Control>
  Control* Place(Control* control, const char* name);
  void AddLabel(const char* name);
  // Calls a handler of the logic; an exception it throws ends in the error box, never in Qt's
  // event loop.
  void Forward(const std::function<void(MainWindowEvents&)>& call);

  MainWindowEvents* events_ = nullptr;
  bool shown_ = false;
  std::array<HotKeyEdit*, 4> hotKeys_{};
  FileNameEdit* editName_ = nullptr;
  QLineEdit* keyName_ = nullptr;
  QSpinBox* lineValue_ = nullptr;
  FileNameEdit* clipFileName_ = nullptr;
  QCheckBox* delClip_ = nullptr;
  QCheckBox* protected_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
};

}  // namespace textmantle
