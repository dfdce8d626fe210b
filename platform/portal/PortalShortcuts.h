#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace textmantle {

// A shortcut of the GlobalShortcuts portal: the program's id for it, what it does, and its
// trigger (the preferred one when binding; the desktop's description of the assigned one,
// empty when the desktop assigned none, in what comes back).
struct PortalShortcut {
  QString id;
  QString description;
  QString trigger;
};

// The program's hotkeys as shortcuts the desktop keeps (KDE Plasma, GNOME 48+, Hyprland): one
// session of the GlobalShortcuts portal, bound once; the desktop tells of each press and of
// the user's changes in its settings. Needs a QCoreApplication.
class PortalShortcuts final : public QObject {
  Q_OBJECT

 public:
  // version: the portal's, as found.
  explicit PortalShortcuts(unsigned version);
  ~PortalShortcuts() override;
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Creates the session and binds the shortcuts, waiting for the desktop (which may ask the
  // user) with the event loop running. The shortcuts as the desktop assigned them; on failure
  // none, and problem says why.
  std::vector<PortalShortcut> Bind(const std::vector<PortalShortcut>& shortcuts, QString& problem);
  // The shortcuts as the desktop has them now.
  std::vector<PortalShortcut> List();
  // Whether the desktop can show its own settings of these shortcuts (version 2).
  bool CanConfigure() const { return version_ >= 2 && !session_.isEmpty(); }
  void Configure();

  // A shortcut's press, by its id.
  std::function<void(const QString& id)> onActivated;
  // The release of a shortcut's keys, by its id.
  std::function<void(const QString& id)> onDeactivated;
  // The user changed the shortcuts in the desktop's settings.
  std::function<void(const std::vector<PortalShortcut>&)> onChanged;

 private slots:
  void Activated(const QDBusMessage& signal);
  void Deactivated(const QDBusMessage& signal);
  void ShortcutsChanged(const QDBusMessage& signal);

 private:
  unsigned version_;
  QString session_;
};

}  // namespace textmantle
