// The tray program on Linux, on the X11 desktop or natively on Wayland, and --diagnose: the
// module that the textmantle command loads for them.
#include "app/qt/DesktopMain.h"

#include <sys/resource.h>

#include <QApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TextmantleProgram.h"
#include "app/qt/ApplicationId.h"
#include "app/qt/AutostartEntry.h"
#include "app/qt/CaretBlinkTimeout.h"
#include "app/qt/DesktopShortcutFields.h"
#include "app/qt/HotKeyCommand.h"
#include "app/qt/MainWindow.h"
#include "app/qt/PortalHotKeys.h"
#include "app/qt/ProgramMenu.h"
#include "app/qt/ProgramOptions.h"
#include "app/qt/Resources.h"
#include "app/qt/SessionReport.h"
#include "app/qt/TrayIcon.h"
#include "platform/ProgramFiles.h"
#include "platform/linux/ShortcutKeys.h"
#include "platform/portal/PortalOffer.h"
#include "platform/portal/PortalRegistry.h"
#include "platform/wayland/WaylandPlatform.h"
#include "platform/x11/X11Platform.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

const QString kTitle = QStringLiteral("Textmantle");
constexpr char kWaylandNote[] =
    "Wayland session: hotkeys work only while an X11 application has the focus";
constexpr char kHotKeyCommand[] = "the command `textmantle --hotkey N` over the session bus";
constexpr char kQtPlatformVariable[] = "QT_QPA_PLATFORM";
// The application id: the D-Bus name the program owns, and the name of its desktop file.
constexpr const char* kApplicationId = kHotKeyBusName;
// --diagnose with a portal that refused the program.
constexpr int kRefusedStatus = 1;

// tryPortals: see DescribeWaylandSession.
SessionMechanisms DescribeSession(DesktopBackend backend, bool tryPortals) {
  if (backend == DesktopBackend::kWayland) return DescribeWaylandSession(tryPortals);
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

// On Wayland the portals serve the program: they learn its id before any call. Empty when
// they did; otherwise why not.
QString RegisterApplication(DesktopBackend backend) {
  if (backend != DesktopBackend::kWayland) return {};
  return RegisterWithPortals(QString::fromLatin1(kApplicationId));
}

// The line of the diagnosis that tells whether the portals know the program by its id.
std::string ApplicationIdLine(const QString& problem) {
  return std::string("Application id: ") + kApplicationId +
         (problem.isEmpty()
              ? " (registered with the desktop's portals)"
              : " (not registered with the desktop's portals: " + problem.toStdString() + ")") +
         "\n";
}

int Diagnose(DesktopBackend backend, int& argc, char** argv) {
  const QCoreApplication application(argc, argv);
  const QString registration = RegisterApplication(backend);
  SessionMechanisms mechanisms = DescribeSession(backend, true);
  AddHotKeyCommand(mechanisms, QDBusConnection::sessionBus().isConnected()
                                   ? std::string()
                                   : "no session bus: `textmantle --hotkey N` cannot reach the "
                                     "program (start it in a desktop session with D-Bus)");
  std::fputs(DiagnosisText(mechanisms).c_str(), stdout);
  if (backend == DesktopBackend::kWayland) {
    std::fputs(ApplicationIdLine(registration).c_str(), stdout);
  }
  return mechanisms.refusals.empty() ? 0 : kRefusedStatus;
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

int RunProgram(DesktopBackend backend, bool minimized, char* programName) {
  const bool userChosePlatform = qEnvironmentVariableIsSet(kQtPlatformVariable);
  const QByteArray usersPlatform = qgetenv(kQtPlatformVariable);
  if (!PrepareQtPlatform(backend)) return 1;
  // Qt's warnings are for developers; users who start the program from a terminal would take
  // them for faults. QT_LOGGING_RULES, which Qt applies after these rules, brings them back.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.*.warning=false\ndefault.warning=false"));
  // The window's class on X11 is the application id, as the desktop entry's StartupWMClass
  // says, so that the desktop puts the window under its menu entry; "-name" is how Qt's X11
  // platform takes it. Wayland's app id is the desktop file's name, set below.
  char nameOption[] = "-name";
  std::string applicationId = kApplicationId;
  std::array<char*, 4> qtArguments{programName, nameOption, applicationId.data(), nullptr};
  int qtArgc = 3;
  QApplication application(qtArgc, qtArguments.data());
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
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  QApplication::setWindowIcon(ProgramIcon());
  // Without an id the portals still serve the program; --diagnose tells why there is none.
  RegisterApplication(backend);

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
  const AutostartEntry autostart(executable);
  ProgramMenu menu(
      window,
      [&platform, &files] {
        platform->Processes().StartProgramOrDocument(PathToUtf8(files.helpDocument));
      },
      autostart);
  tray.SetMenu(menu);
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
  // Started minimized with a tray, the window waits hidden. Without a tray it goes to the task
  // bar, the way back to it; minimized once mapped, since window managers such as Openbox map
  // a window that asks to start iconic as a normal one.
  const bool inTray = minimized && QSystemTrayIcon::isSystemTrayAvailable();
  if (!inTray) window.show();
  if (minimized && !inTray) QTimer::singleShot(0, &window, &QWidget::showMinimized);

  SessionMechanisms mechanisms = DescribeSession(backend, false);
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

int TextmantleDesktopMain(const textmantle::ProgramOptions& options,
                          textmantle::DesktopBackend backend, char* programName) {
  using textmantle::ProgramCommand;
  // The key and the texts pass through buffers of Qt's and ours alike: no core file of this
  // process, whoever handles crashes (systemd-coredump honours the limit too). The process stays
  // dumpable: the desktop's portal service must be able to look at /proc/PID/root of its
  // callers, and refuses a process that hides it.
  const rlimit noCoreFile{0, 0};
  setrlimit(RLIMIT_CORE, &noCoreFile);
  if (options.command == ProgramCommand::kDiagnose) {
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    return textmantle::Diagnose(backend, qtArgc, qtArgv);
  }
  return textmantle::RunProgram(backend, options.minimized, programName);
}
