#pragma once

// `textmantle --hotkey N`: a command bound in the desktop's own shortcut settings asks the
// running program, over the session bus, to act as if hotkey N was pressed. Wayland lets no
// program grab keys for itself; on X11 the command serves users who keep their shortcuts in
// the window manager.

#include <QObject>
#include <functional>
#include <string>

namespace textmantle {

inline constexpr char kHotKeyBusName[] = "org.textmantle.Textmantle";
inline constexpr char kHotKeyObjectPath[] = "/org/textmantle/Textmantle";
inline constexpr char kHotKeyInterface[] = "org.textmantle.Textmantle";

// The running program's side: owns the bus name while it lives and hands each Activate(u slot)
// to the action. Needs a QCoreApplication.
class HotKeyCommandServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.textmantle.Textmantle")

 public:
  // action answers whether the slot acted (false when it has no hotkey).
  explicit HotKeyCommandServer(std::function<bool(int slot)> action);
  ~HotKeyCommandServer() override;

  // Whether the command reaches this program; when not, Problem() says why.
  bool Listening() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }

 public slots:
  Q_SCRIPTABLE bool Activate(uint slot);

 private:
  std::function<bool(int)> action_;
  std::string problem_;
};

struct HotKeyCommandResult {
  int exitStatus = 0;   // 0 when the program acted, 1 otherwise
  std::string message;  // for stderr when it did not
};

// The command's side: asks the running program on the session bus. Needs a QCoreApplication.
HotKeyCommandResult SendHotKeyCommand(int slot);

}  // namespace textmantle
