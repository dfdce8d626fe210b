#pragma once

#include <QObject>
#include <QTimer>

namespace textmantle {

// Stops the text caret's blinking after a while without input, as GTK does: a blinking caret
// wakes the program twice a second for as long as its window has the focus. Input (a key, a
// click) starts the blinking again. The program's own setting: other programs are unaffected.
class CaretBlinkTimeout final : public QObject {
 public:
  static constexpr int kDefaultTimeout = 10000;

  // Watches the input of the whole application.
  explicit CaretBlinkTimeout(int timeoutMs = kDefaultTimeout, QObject* parent = nullptr);
  ~CaretBlinkTimeout() override;

  bool Blinking() const { return stoppedFlashTime_ == 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Stop();

  QTimer timer_;
  int stoppedFlashTime_ = 0;  // the flash time to return to; 0 while the caret blinks
};

}  // namespace textmantle
