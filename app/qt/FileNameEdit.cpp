/*
 * Lets the user type a file name or choose one in a dialog. The field's text is the link between
 * the two: browsing reads it for the dialog's starting choice and writes the accepted name back,
 * quoted when needed. A cancelled dialog leaves the text as it was.
 */
#include "app/qt/FileNameEdit.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>

#include "app/FileNameText.h"
#include "app/qt/Resources.h"
#include "text/EnclosingQuotes.h"

namespace textmantle {
namespace {

const QString kBrowse = QStringLiteral("Browse");

}  // namespace

FileNameEdit::FileNameEdit(BrowseOptions options, QWidget* parent)
    : QLineEdit(parent), options_(std::move(options)) {
  QAction* browse = addAction(BrowseIcon(), QLineEdit::TrailingPosition);
  browse->setText(kBrowse);
  browse->setToolTip(kBrowse);
  connect(browse, &QAction::triggered, this, &FileNameEdit::Browse);
}

void FileNameEdit::Browse() {
  QFileDialog dialog(this, kBrowse);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(options_.filter);
  dialog.setDefaultSuffix(options_.defaultSuffix);
  if (options_.confirmNewFile) {
    dialog.setFileMode(QFileDialog::AnyFile);
    // Desktop dialogs in open mode refuse names that do not exist yet.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // The text may hold quotation marks put there by an earlier choice; the dialog needs the bare
  // name to select the file.
  const QString current = QString::fromStdU16String(std::u16string(
      WithoutEnclosingQuotes(std::u16string_view(text().trimmed().toStdU16String()))));
  if (!current.isEmpty()) dialog.selectFile(current);

  while (dialog.exec() == QDialog::Accepted) {
    const QString chosen = dialog.selectedFiles().value(0);
    if (MayUse(chosen)) {
      setText(QString::fromStdU16String(QuotedIfSpaced(chosen.toStdU16String())));
      return;
    }
  }
}

// Declining to create a new file goes back to the dialog.
bool FileNameEdit::MayUse(const QString& fileName) {
  // With confirmNewFile off no question is asked; otherwise only a missing file raises it, and
  // anything but Yes counts as no.
  if (!options_.confirmNewFile || QFileInfo::exists(fileName)) return true;
  return QMessageBox::question(this, kBrowse,
                               QStringLiteral("%1 does not exist.\nCreate it?").arg(fileName)) ==
         QMessageBox::Yes;
}

}  // namespace textmantle
