#include "app/qt/ProgramMenu.h"

#include <QWidget>

namespace textmantle {

ProgramMenu::ProgramMenu(QWidget& window, std::function<void()> showHelp) {
  addAction(tr("&Help"), this, std::move(showHelp));
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&window, &QWidget::customContextMenuRequested, this,
          [this, &window](const QPoint& position) { popup(window.mapToGlobal(position)); });
}

}  // namespace textmantle
