#include "platform/linux/DesktopProcesses.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <array>

#include "platform/linux/InstanceLockFile.h"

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

std::string_view WithoutEnclosingQuotes(std::string_view target) {
  if (target.size() >= 2 && target.front() == '"' && target.back() == '"') {
    return target.substr(1, target.size() - 2);
  }
  return target;
}

// Detached: the program lives on when Textmantle ends, and is never its child to reap.
StartResult StartProgram(const QString& program) {
  qint64 process = 0;
  if (!QProcess::startDetached(program, {}, QString(), &process)) return {kFileNotFound, 0};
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
  const QString name = QString::fromUtf8(unquoted.data(), static_cast<qsizetype>(unquoted.size()));
  if (!name.contains(QLatin1Char('/'))) {
    const QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty()) return StartProgram(program);
  }
  // A path, or a name in the current folder as Windows would take it.
  const QFileInfo file(name);
  if (!file.exists()) return {kFileNotFound, 0};
  if (file.isFile() && file.isExecutable()) return StartProgram(file.absoluteFilePath());
  return OpenDocument(file.absoluteFilePath());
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
