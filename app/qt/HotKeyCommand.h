#pragma once

// `textmantle --hotkey N`: a command bound in the desktop's own shortcut settings asks the
// running program, over the session bus, to act as if hotkey N was pressed. Wayland lets no
// program grab keys for itself; on X11 the command serves users who keep their shortcuts in
// the window manager. This is the program's side; HotKeyClient is the command's.

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "app/qt/HotKeyBus.h"

namespace textmantle {

// Owns the bus name while it lives and hands each PressHotKey(u slot) to the press, answering
// the call once the press has ended. Needs a QCoreApplication.
class HotKeyCommandServer final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.textmantle.Textmantle")

 public:
  // Starts the slot's press (released: its keys are up already) and tells ended, once, when it
  // has ended; false when the slot has no hotkey (ended is then never told).
  using Press = std::function<bool(int slot, bool released, std::function<void(bool acted)> ended)>;

  explicit HotKeyCommandServer(Press press);
  ~HotKeyCommandServer() override;

  // Whether the command reaches this program; when not, Problem() says why.
  bool Listening() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

  // A status or error the program shows: the answer of the latest press that has not ended
  // carries it when that press did not act.
  void Note(const std::u16string& text);

 public slots:
  // Answered later, when the press has ended: (acted, status).
  Q_SCRIPTABLE bool PressHotKey(uint slot, bool released, QString& status);

 private:
  struct PendingPress {
    QDBusMessage call;
    QStringList notes;
  };
  void Answer(const std::shared_ptr<PendingPress>& press, bool acted);

  Press press_;
  std::string problem_;
  std::list<std::shared_ptr<PendingPress>> pending_;  // the latest last
};

}  // namespace textmantle
