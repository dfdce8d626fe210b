#pragma once

#include <QLineEdit>
#include <QString>

namespace textmantle {

// How a file-name edit's browse dialog chooses a file.
struct BrowseOptions {
  QString filter;         // e.g. "Data files (*.cl9)"
  QString defaultSuffix;  // added to a name typed without one; empty for none
  // Allow a name that does not exist yet, after asking whether to create it.
  bool confirmNewFile = false;
};

// An edit with a browse button that opens a file dialog titled "Browse". The chosen file goes
// into the edit, in quotation marks when it contains a space.
class FileNameEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FileNameEdit(BrowseOptions options, QWidget* parent = nullptr);

 public slots:
  void Browse();

 private:
  bool MayUse(const QString& fileName);

  BrowseOptions options_;
};

}  // namespace textmantle
