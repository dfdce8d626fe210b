// Shows the main window with sample values and no logic behind it: for looking at the window
// and taking its picture (scripts/screenshot-window).
#include <QApplication>
#include <QLineEdit>

#include "app/qt/MainWindow.h"
#include "app/qt/TrayIcon.h"

namespace textmantle {
namespace {

constexpr int kMargin = 20;

// Names hotkeys the way the settings do ("Ctrl+1"), for the few keys the sample uses.
std::u16string SampleHotKeyText(std::uint32_t value) {
  std::u16string text;
  if ((value & 0x4000) != 0) text += u"Ctrl+";
  if ((value & 0x2000) != 0) text += u"Shift+";
  if ((value & 0x8000) != 0) text += u"Alt+";
  const auto key = static_cast<char16_t>(value & 0xFF);
  if (key >= 0x70 && key <= 0x87) {
    text += u'F';
    text += QString::number(key - 0x70 + 1).toStdU16String();
  } else if (key != 0) {
    text += key;
  }
  return text;
}

class DemoEvents : public MainWindowEvents {
 public:
  explicit DemoEvents(MainWindow& window) : window_(window) {}

  void Shown() override { window_.MoveWindow(kMargin, kMargin); }
  void Closing() override {}
  void HotKeyChanged(Slot /*slot*/) override {}
  void SaveClicked() override {}
  void LoadClicked() override {}
  void ClearClicked() override {}
  std::u16string HotKeyDisplayText(std::uint32_t value) override { return SampleHotKeyText(value); }

 private:
  MainWindow& window_;
};

}  // namespace
}  // namespace textmantle

int main(int argc, char** argv) {
  using namespace textmantle;
  QApplication application(argc, argv);
  MainWindow window;
  DemoEvents events(window);
  window.Attach(events);
  TrayIcon tray(window);

  for (const Slot slot : kSlots) window.SetHotKey(slot, 0x4030 + SlotNumber(slot));
  window.SetEditName(u"gedit");
  window.SetClipFileName(u"\"/home/user/My Clips/clipboard.cl9\"");
  window.SetLineValue(60);
  window.findChild<QLineEdit*>(QStringLiteral("KeyName"))->setText(QStringLiteral("sample key"));
  window.ShowStatus(u"Key string for encryption/decryption");
  window.show();
  return QApplication::exec();
}
