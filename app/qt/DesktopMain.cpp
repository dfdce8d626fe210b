// The tray program on Linux, on the X11 desktop or natively on Wayland, and --diagnose: the
// module that the textmantle command loads for them.
#include "app/qt/DesktopMain.h"

#include <sys/prctl.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TextmantleProgram.h"
#include "app/qt/CaretBlinkTimeout.h"
#include "app/qt/DesktopShortcutFields.h"
#include "app/qt/HotKeyCommand.h"
#include "app/qt/MainWindow.h"
#include "app/qt/PortalHotKeys.h"
#include "app/qt/ProgramOptions.h"
#include "app/qt/Resources.h"
#include "app/qt/SessionReport.h"
#include "app/qt/TrayIcon.h"
#include "platform/ProgramFiles.h"
#include "platform/linux/ShortcutKeys.h"
#include "platform/portal/PortalOffer.h"
#include "platform/wayland/WaylandPlatform.h"
#include "platform/x11/X11Platform.h"

namespace textmantle {
namespace {

const QString kTitle = QStringLiteral("Textmantle");
constexpr char kWaylandNote[] =
    "Wayland session: hotkeys work only while an X11 application has the focus";
constexpr char kHotKeyCommand[] = "the command `textmantle --hotkey N` over the session bus";
constexpr char kQtPlatformVariable[] = "QT_QPA_PLATFORM";

SessionMechanisms DescribeSession(DesktopBackend backend) {
  if (backend == DesktopBackend::kWayland) return DescribeWaylandSession();
  SessionMechanisms mechanisms = DescribeX11Session();
  if (IsWaylandSession() && !mechanisms.hotkeys.empty()) {
    mechanisms.hotkeys += " (only while an X11 application has the focus)";
  }
  return mechanisms;
}

// The hotkey command needs the session bus: it is part of every backend's hotkeys. busProblem
// says why the command cannot reach the program; empty when it can.
void AddHotKeyCommand(SessionMechanisms& mechanisms, const std::string& busProblem) {
  if (!busProblem.empty()) {
    mechanisms.problems.push_back(busProblem);
    return;
  }
  mechanisms.hotkeys +=
      mechanisms.hotkeys.empty() ? kHotKeyCommand : std::string("; also ") + kHotKeyCommand;
}

int Diagnose(DesktopBackend backend, int& argc, char** argv) {
  const QCoreApplication application(argc, argv);
  SessionMechanisms mechanisms = DescribeSession(backend);
  AddHotKeyCommand(mechanisms, QDBusConnection::sessionBus().isConnected()
                                   ? std::string()
                                   : "no session bus: `textmantle --hotkey N` cannot reach the "
                                     "program (start it in a desktop session with D-Bus)");
  std::fputs(DiagnosisText(mechanisms).c_str(), stdout);
  return 0;
}

// Qt's platform for the window, on the desktop the backend serves; false (with a message)
// when that desktop cannot be reached, where Qt would abort with a message about its plugins.
bool PrepareQtPlatform(DesktopBackend backend) {
  if (backend == DesktopBackend::kWayland) {
    qputenv(kQtPlatformVariable, "wayland");
    if (WaylandCompositorReachable()) return true;
    std::fputs("textmantle: no Wayland compositor (WAYLAND_DISPLAY); try --platform x11\n", stderr);
    return false;
  }
  // --platform x11 in a Wayland session: everything through XWayland.
  qputenv(kQtPlatformVariable, "xcb");
  if (X11DisplayReachable()) return true;
  std::fputs("textmantle: no X11 display\n", stderr);
  return false;
}

std::unique_ptr<Platform> CreatePlatform(DesktopBackend backend,
                                         std::function<void(const std::string&)> notice,
                                         ShortcutKeys& shortcutKeys) {
  return backend == DesktopBackend::kWayland
             ? CreateWaylandPlatform(std::move(notice), {}, &shortcutKeys)
             : CreateX11Platform();
}

// Tells the user in the status bar, and on stderr, where a window may not be looked at.
void Notify(MainWindow& window, const std::string& text) {
  std::fprintf(stderr, "textmantle: %s\n", text.c_str());
  window.ShowStatus(QString::fromStdString(text).toStdU16String());
}

int RunProgram(DesktopBackend backend, int& argc, char** argv) {
  const bool userChosePlatform = qEnvironmentVariableIsSet(kQtPlatformVariable);
  const QByteArray usersPlatform = qgetenv(kQtPlatformVariable);
  if (!PrepareQtPlatform(backend)) return 1;
  QApplication application(argc, argv);
  // Qt has read its platform. The editor that slots 2 and 3 start runs on the user's: forced
  // onto the program's, a Qt 5 editor without the Wayland plugin would not start at all.
  if (userChosePlatform) {
    qputenv(kQtPlatformVariable, usersPlatform);
  } else {
    qunsetenv(kQtPlatformVariable);
  }
  // The display name follows the application name. Set on its own, Qt would append it to every
  // window title, and the warning box would no longer be titled "Warning".
  QApplication::setApplicationName(kTitle);
  QApplication::setWindowIcon(ProgramIcon());

  // The window comes after the platform; what the platform tells before it is shown waits.
  MainWindow* shown = nullptr;
  // The keys of the desktop's shortcut that asked for the running action.
  ShortcutKeys shortcutKeys;
  std::unique_ptr<Platform> platform;
  try {
    platform = CreatePlatform(
        backend,
        [&shown](const std::string& text) {
          if (shown != nullptr) Notify(*shown, text);
        },
        shortcutKeys);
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
  // Wayland lets no program grab keys: the desktop's shortcuts run the command instead.
  if (backend == DesktopBackend::kWayland) window.ShowHotKeyCommands();
  TrayIcon tray(window);
  const CaretBlinkTimeout caretBlink;
  HotKeyCommandServer hotKeyCommand(
      [&program, &shortcutKeys](int slot, bool released, std::function<void(bool)> ended) {
        // A press refused as busy leaves the running action's keys alone.
        if (!program->WindowLogic().ActionRunning()) shortcutKeys.Pressed(released);
        return program->WindowLogic().PressSlot(static_cast<Slot>(slot), std::move(ended));
      });
  window.onMessage = [server = QPointer(&hotKeyCommand)](const std::u16string& text) {
    if (server) server->Note(text);
  };
  window.show();

  SessionMechanisms mechanisms = DescribeSession(backend);
  AddHotKeyCommand(mechanisms, hotKeyCommand.Problem());
  for (const std::string& problem : mechanisms.problems) {
    std::fprintf(stderr, "textmantle: %s\n", problem.c_str());
  }
  if (backend == DesktopBackend::kX11 && IsWaylandSession()) {
    std::fprintf(stderr, "textmantle: %s\n", kWaylandNote);
  }
  window.ShowStatus(QString::fromStdString(StatusLine(mechanisms)).toStdU16String());
  shown = &window;

  std::unique_ptr<PortalHotKeys> portalHotKeys;
  if (backend == DesktopBackend::kWayland) {
    if (const PortalOffer portals = FindPortals(); portals.HasGlobalShortcuts()) {
      portalHotKeys = std::make_unique<PortalHotKeys>(
          portals.globalShortcutsVersion, window,
          [&program, &shortcutKeys](Slot slot) {
            if (!program->WindowLogic().ActionRunning()) shortcutKeys.Pressed(false);
            return program->WindowLogic().PressSlot(slot);
          },
          [&shortcutKeys] { shortcutKeys.Released(); },
          [&window](const std::vector<PortalShortcut>& assigned) {
            ShowDesktopShortcuts(window, assigned);
            Notify(window, AssignedShortcutsText(assigned));
          });
      if (!portalHotKeys->Problem().empty()) Notify(window, portalHotKeys->Problem());
      if (portalHotKeys->CanConfigure()) {
        OfferShortcutSettings(window, [&portalHotKeys] { portalHotKeys->Configure(); });
      }
    }
  }
  return QApplication::exec();
}

}  // namespace
}  // namespace textmantle

int TextmantleDesktopMain(textmantle::ProgramCommand command, textmantle::DesktopBackend backend,
                          char* programName) {
  using textmantle::ProgramCommand;
  // The key and the texts pass through buffers of Qt's and ours alike: no core dump and no
  // debugger of the same user may read them.
  prctl(PR_SET_DUMPABLE, 0);
  // Qt sees only the program's name: the options are the program's, not Qt's.
  int qtArgc = 1;
  char* qtArgv[] = {programName, nullptr};
  return command == ProgramCommand::kDiagnose ? textmantle::Diagnose(backend, qtArgc, qtArgv)
                                              : textmantle::RunProgram(backend, qtArgc, qtArgv);
}
