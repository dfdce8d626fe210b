/*
 * Draws the built-in SVG pictures into pixmaps and icons and reads the style sheet. RenderSvg and
 * SkinStyleSheet, the two places that open a resource, call EnsureResources first, so callers need
 * no setup.
 */
#include "app/qt/Resources.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <initializer_list>

// Resources compiled into a static library are dropped by the linker unless something refers
// to them; this reference keeps them. Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterQtResources() {
  Q_INIT_RESOURCE(resources);
}

namespace textmantle {
namespace {

void EnsureResources() {
  // The initializer of a local static runs once, at the first call, even when threads race for it.
  static const bool registered = [] {
    RegisterQtResources();
    return true;
  }();
  static_cast<void>(registered);
}

QPixmap RenderSvg(const QString& path, int size, qreal devicePixelRatio) {
  EnsureResources();
  // Size 16 at a ratio of 1.5 gives 24 real pixels.
  const int pixels = qRound(size * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  // A new pixmap's content is undefined; without this, stray pixels could show around the picture.
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(path);
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  // Set after drawing, so that the painter works in real pixels; from here on the 24 pixels count
  // as 16 units.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon SvgIcon(const QString& path, std::initializer_list<int> sizes) {
  QIcon icon;
  for (const int size : sizes) icon.addPixmap(RenderSvg(path, size, 1.0));
  return icon;
}

const QString kPicturePath = QStringLiteral(":/textmantle/textmantle.svg");

}  // namespace

QPixmap ProgramPicture(int size, qreal devicePixelRatio) {
  return RenderSvg(kPicturePath, size, devicePixelRatio);
}

QIcon ProgramIcon() {
  return SvgIcon(kPicturePath, {16, 22, 24, 32, 48, 64, 128, 256});
}

QIcon BrowseIcon() {
  return SvgIcon(QStringLiteral(":/textmantle/browse.svg"), {16, 32});
}

QString SkinStyleSheet() {
  EnsureResources();
  QFile file(QStringLiteral(":/textmantle/skin.qss"));
  // An empty style sheet when the resource cannot be opened, not an error.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace textmantle
