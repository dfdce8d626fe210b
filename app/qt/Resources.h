#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace textmantle {

// The pictures and the skin built into the program.

// The program's picture, square, sized in device-independent pixels.
QPixmap ProgramPicture(int size, qreal devicePixelRatio);
// The same picture as the window's and the tray's icon.
QIcon ProgramIcon();
// The glyph of a file-name edit's browse button.
QIcon BrowseIcon();
// The style sheet that draws the window and its controls.
QString SkinStyleSheet();

}  // namespace textmantle
