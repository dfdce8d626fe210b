#include "platform/linux/DesktopProcesses.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/InstanceLockFile.h"
#include "text/EnclosingQuotes.h"

namespace textmantle {
namespace {

// The shell's answers: above 32 for success, else an error number.
constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;    // SE_ERR_FNF
constexpr int kNoAssociation = 31;  // SE_ERR_NOASSOC

constexpr std::array kTextEditors = {
    "gnome-text-editor", "gedit",   "kate", "kwrite", "mousepad", "xed", "pluma",
    "featherpad",        "l3afpad",
};

// KDE's editors show a welcome page in a window without a document, and a paste lands there
// and is lost. A document read from an empty standard input is an empty new document.
constexpr std::array kEditorsWithWelcomePage = {"kate", "kwrite"};

QStringList ArgumentsFor(const QString& program) {
  const QString name = QFileInfo(program).fileName();
  for (const char* editor : kEditorsWithWelcomePage) {
    if (name == QLatin1String(editor)) return {QStringLiteral("--stdin")};
  }
  return {};
}

// Detached: the program lives on when Textmantle ends, and is never its child to reap. It
// reads nothing of Textmantle's standard input. A token lets its first window take the focus;
// both variables name it, as toolkits read one or the other.
StartResult StartProgram(const QString& program, const std::string& activationToken) {
  QProcess starter;
  starter.setProgram(program);
  starter.setArguments(ArgumentsFor(program));
  starter.setStandardInputFile(QProcess::nullDevice());
  if (!activationToken.empty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString token = QString::fromStdString(activationToken);
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), token);
    starter.setProcessEnvironment(environment);
  }
  qint64 process = 0;
  if (!starter.startDetached(&process)) return {kFileNotFound, 0};
  return {kStarted, static_cast<ProcessId>(process)};
}

StartResult OpenDocument(const QString& path) {
  // The desktop's launcher hands the document on; the process that shows it is not told.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return {kNoAssociation, 0};
  return {kStarted, 0};
}

}  // namespace

StartResult DesktopProcessService::StartProgramOrDocument(std::string_view target) {
  const std::string_view unquoted = WithoutEnclosingQuotes(target);
  if (unquoted.empty()) return {kFileNotFound, 0};
  // Neither the program nor the desktop's launcher may see a key the user exported for the
  // command-line tool; this program never reads it.
  qunsetenv(kKeyVariable);
  const QString name = QString::fromUtf8(unquoted.data(), static_cast<qsizetype>(unquoted.size()));
  if (!name.contains(QLatin1Char('/'))) {
    // Only through PATH: a file of that name in the current folder is never run.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) return {kFileNotFound, 0};
    return StartProgram(program, ActivationTokenFor());
  }
  const QFileInfo file(name);
  if (!file.exists()) return {kFileNotFound, 0};
  if (file.isFile() && file.isExecutable()) {
    return StartProgram(file.absoluteFilePath(), ActivationTokenFor());
  }
  return OpenDocument(file.absoluteFilePath());
}

bool DesktopProcessService::ProcessRunning(ProcessId process) {
  // Started detached, the program is not this process's child: init reaps it, and until then
  // it is a zombie. The state follows the command's name, which may itself hold ')'.
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::stringstream status;
  status << file.rdbuf();
  const std::string text = status.str();
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= text.size()) return false;
  const char state = text[nameEnd + 2];
  return state != 'Z' && state != 'X' && state != 'x';
}

std::string DesktopProcessService::ActivationTokenFor() const {
  return activationToken_ ? activationToken_() : std::string();
}

std::string DesktopProcessService::DefaultTextEditor() {
  for (const char* editor : kTextEditors) {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(editor)).isEmpty()) return editor;
  }
  return "gedit";
}

std::unique_ptr<InstanceLock> DesktopProcessService::AcquireInstanceLock(std::string_view name) {
  return LockInstanceFile(InstanceLockPath(name));
}

}  // namespace textmantle
