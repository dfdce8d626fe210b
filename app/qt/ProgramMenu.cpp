/*
 * Builds the menu once and leaves the rest to signals: the check mark is read from the autostart
 * entry at each opening, and a click writes it back.
 */
#include "app/qt/ProgramMenu.h"

#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "app/qt/AutostartEntry.h"

namespace textmantle {

ProgramMenu::ProgramMenu(QWidget& window, std::function<void()> showHelp,
                         const AutostartEntry& autostart) {
  addAction(tr("&Help"), this, std::move(showHelp));
  QAction* startAtLogin = addAction(tr("Start at &login"));
  startAtLogin->setCheckable(true);
  // The entry is the user's file: another tool may have added or removed it meanwhile.
  connect(this, &QMenu::aboutToShow, startAtLogin,
          [startAtLogin, &autostart] { startAtLogin->setChecked(autostart.Enabled()); });
  // Qt emits triggered for the user's choice but not for setChecked, so refreshing the mark above
  // never writes the entry.
  connect(startAtLogin, &QAction::triggered, this, [&window, &autostart](bool checked) {
    try {
      autostart.SetEnabled(checked);
    } catch (const std::exception& error) {
      QMessageBox::warning(&window, QStringLiteral("Textmantle"), QString::fromUtf8(error.what()));
    }
  });
  // With this policy the window emits the signal below, whose position is relative to the window,
  // while popup needs screen coordinates.
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&window, &QWidget::customContextMenuRequested, this,
          [this, &window](const QPoint& position) { popup(window.mapToGlobal(position)); });
}

}  // namespace textmantle
