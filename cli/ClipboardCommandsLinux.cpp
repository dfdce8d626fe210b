#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "cli/BackgroundServer.h"
#include "cli/ClipboardCommands.h"
#include "clipboard/ProgramClipboard.h"
#include "platform/wayland/WaylandPlatform.h"
#include "platform/x11/X11Platform.h"
#include "text/PathText.h"

namespace textmantle::cli {
namespace {

// A command-line tool says only its own messages: Qt's warnings (about the runtime folder,
// fonts, the session) would read as the tool's. Only the reason of an abort gets through.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A Wayland session's own clipboard, unless TEXTMANTLE_PLATFORM=x11 asks for XWayland's, as
// the window does.
bool UseWayland() {
  const char* platform = std::getenv("TEXTMANTLE_PLATFORM");
  if (platform != nullptr && std::string_view(platform) == "x11") return false;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0';
}

// Qt's platform for the desktop, checked before Qt starts: without it Qt aborts with a message
// about its plugins.
void PrepareDesktop(bool wayland) {
  qInstallMessageHandler(KeepQtQuiet);
  if (!wayland) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!X11DisplayReachable()) throw std::runtime_error("no X11 display");
    return;
  }
  qputenv("QT_QPA_PLATFORM", "wayland");
  if (!WaylandCompositorReachable()) {
    throw std::runtime_error("no Wayland compositor can be reached (WAYLAND_DISPLAY)");
  }
  if (!WaylandOffersDataControl()) {
    throw std::runtime_error(
        "this Wayland compositor offers no clipboard access for background programs "
        "(data-control): set TEXTMANTLE_PLATFORM=x11 to use XWayland's clipboard");
  }
}

// Qt's application and the desktop for one command, with the window's clipboard object.
class ClipboardSession {
 public:
  ClipboardSession(int& argc, char** argv, bool wayland)
      : application_(argc, argv),
        wayland_(wayland),
        platform_(wayland ? CreateWaylandPlatform({}, [this] { OwnContentGone(); })
                          : CreateX11Platform()),
        clipboard_(*platform_) {}

  ProgramClipboard& Clipboard() { return clipboard_; }

  // Neither desktop keeps a clipboard content of its own: its owner hands it to whoever asks,
  // so the session serves until another program takes the clipboard.
  void ServeUntilTaken() {
    if (wayland_) {
      if (!taken_) QGuiApplication::exec();
      return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &application_, [clipboard] {
      if (!clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    if (clipboard->ownsClipboard()) QGuiApplication::exec();
  }

 private:
  void OwnContentGone() {
    taken_ = true;
    QCoreApplication::quit();
  }

  QGuiApplication application_;
  bool wayland_;
  bool taken_ = false;
  std::unique_ptr<Platform> platform_;
  ProgramClipboard clipboard_;
};

}  // namespace

int RunClipboardCommand(const Options& options, int& argc, char** argv) {
  const bool wayland = UseWayland();
  PrepareDesktop(wayland);

  const auto load = [&](const ReadySignal& ready) {
    ClipboardSession session(argc, argv, wayland);
    session.Clipboard().LoadClipboardFile(PathFromUtf8(options.file));
    ready();
    session.ServeUntilTaken();
  };
  switch (options.command) {
    case Command::kSaveClipboard:
      ClipboardSession(argc, argv, wayland)
          .Clipboard()
          .SaveClipboardFile(PathFromUtf8(options.file));
      return 0;
    case Command::kClearClipboard:
      ClipboardSession(argc, argv, wayland).Clipboard().ClearClipboard();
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
