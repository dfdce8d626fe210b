#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "cli/BackgroundServer.h"
#include "cli/ClipboardCommands.h"
#include "clipboard/ProgramClipboard.h"
#include "platform/x11/X11Platform.h"
#include "text/PathText.h"

namespace textmantle::cli {
namespace {

// A command-line tool says only its own messages: Qt's warnings (about the runtime folder,
// fonts, the session) would read as the tool's. Only the reason of an abort gets through.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Qt's application and the X11 desktop for one command, with the window's clipboard object.
class ClipboardSession {
 public:
  ClipboardSession(int& argc, char** argv)
      : application_(argc, argv),
        platform_(CreateX11Platform()),
        shared_(*platform_),
        clipboard_(*platform_, shared_) {}

  ProgramClipboard& Clipboard() { return clipboard_; }

  // X11 keeps no clipboard content of its own: its owner hands it to whoever asks, so the
  // session serves until another program takes the clipboard.
  void ServeUntilTaken() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &application_, [clipboard] {
      if (!clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    if (clipboard->ownsClipboard()) QGuiApplication::exec();
  }

 private:
  QGuiApplication application_;
  std::unique_ptr<Platform> platform_;
  SharedClipboard shared_;
  ProgramClipboard clipboard_;
};

}  // namespace

int RunClipboardCommand(const Options& options, int& argc, char** argv) {
  // The X11 desktop, also under Wayland (through XWayland).
  qputenv("QT_QPA_PLATFORM", "xcb");
  qInstallMessageHandler(KeepQtQuiet);
  if (!X11DisplayReachable()) throw std::runtime_error("no X11 display");

  const auto load = [&](const ReadySignal& ready) {
    ClipboardSession session(argc, argv);
    session.Clipboard().LoadClipboardFile(PathFromUtf8(options.file));
    ready();
    session.ServeUntilTaken();
  };
  switch (options.command) {
    case Command::kSaveClipboard:
      ClipboardSession(argc, argv).Clipboard().SaveClipboardFile(PathFromUtf8(options.file));
      return 0;
    case Command::kClearClipboard:
      ClipboardSession(argc, argv).Clipboard().ClearClipboard();
      return 0;
    case Command::kLoadClipboard:
      if (options.foreground) {
        load([] {});
      } else {
        // Before Qt starts its threads: only the forking thread goes on in the child.
        RunInBackground(load);
      }
      return 0;
    default:
      throw std::logic_error("not a clipboard command");
  }
}

}  // namespace textmantle::cli
