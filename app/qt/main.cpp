// textmantle: the tray program on Linux. The four hotkeys and the clipboard go through the
// X11 desktop; under Wayland the program runs through XWayland.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/TextmantleProgram.h"
#include "app/qt/MainWindow.h"
#include "app/qt/Resources.h"
#include "app/qt/TrayIcon.h"
#include "platform/ProgramFiles.h"
#include "platform/x11/X11Platform.h"

namespace textmantle {
namespace {

const QString kTitle = QStringLiteral("Textmantle");
constexpr char kWaylandNote[] =
    "Wayland session: hotkeys work only while an X11 application has the focus";

int Run(int argc, char** argv) {
  // Hotkeys, keystrokes and the windows of other programs are X11's, also under Wayland.
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (!X11DisplayReachable()) {
    std::fputs("textmantle: no X11 display\n", stderr);
    return 1;
  }
  QApplication application(argc, argv);
  // The display name follows the application name. Set on its own, Qt would append it to every
  // window title, and the warning box would no longer be titled "Warning".
  QApplication::setApplicationName(kTitle);
  QApplication::setWindowIcon(ProgramIcon());

  std::unique_ptr<Platform> platform;
  try {
    platform = CreateX11Platform();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "textmantle: %s\n", error.what());
    QMessageBox::critical(nullptr, kTitle, QString::fromUtf8(error.what()));
    return 1;
  }

  const std::filesystem::path executable = QCoreApplication::applicationFilePath().toStdString();
  const ProgramFiles files = FindProgramFiles(
      executable, (executable.parent_path() / TEXTMANTLE_DATA_FROM_BIN).lexically_normal());
  MainWindow window;
  const std::unique_ptr<TextmantleProgram> program =
      TextmantleProgram::Start(*platform, window, {files.settings, files.helpDocument});
  if (!program) return 0;  // another instance runs
  window.Attach(program->WindowLogic());
  TrayIcon tray(window);
  window.show();
  if (IsWaylandSession()) {
    std::fprintf(stderr, "textmantle: %s\n", kWaylandNote);
    window.ShowStatus(QString::fromLatin1(kWaylandNote).toStdU16String());
  }
  return QApplication::exec();
}

}  // namespace
}  // namespace textmantle

int main(int argc, char** argv) {
  return textmantle::Run(argc, argv);
}
