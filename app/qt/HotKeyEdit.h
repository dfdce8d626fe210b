#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

namespace textmantle {

// A field holding one key combination as the low 16 bits of a hotkey value (virtual key in
// bits 0-7, Shift 0x2000, Ctrl 0x4000, Alt 0x8000). The user clicks in and presses the
// combination; a key pressed without Shift, Ctrl or Alt is taken with Ctrl. Held modifiers
// show as pending until a key completes them. Tab and Shift+Tab still move the focus.
class HotKeyEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Names a value for display, in the names of the user's keyboard layout.
  using Formatter = std::function<std::u16string(std::uint32_t value)>;

  explicit HotKeyEdit(QWidget* parent = nullptr);

  void SetFormatter(Formatter formatter);
  std::uint32_t Value() const { return value_; }
  // Does not emit Changed.
  void SetValue(std::uint32_t value);

 signals:
  // The user pressed a combination; emitted for every one taken, even an unchanged one.
  void Changed();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Display(std::uint32_t value);

  std::uint32_t value_ = 0;
  Formatter formatter_;
};

}  // namespace textmantle
