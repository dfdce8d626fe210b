/*
 * Tests the file-name field and the dialogs its Browse opens. Those dialogs are modal and hold
 * Browse until they close, so a test first arms its replies through Choose, Answer or WhenModal
 * and only then calls Browse. The replies also note titles, filters and questions in the fixture
 * for later checks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/qt/FileNameEdit.h"
#include "tests/qt/ModalDialog.h"

namespace textmantle {
namespace {

const BrowseOptions kEditorOptions{
    .filter = QStringLiteral("All files (*)"), .defaultSuffix = {}, .confirmNewFile = false};
const BrowseOptions kClipOptions{.filter = QStringLiteral("Data files (*.cl9)"),
                                 .defaultSuffix = QStringLiteral("cl9"),
                                 .confirmNewFile = true};

class FileNameEditTest : public testing::Test {
 protected:
  // Creates an empty file; the QFile closes it when it goes out of scope.
  QString Existing(const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  // Chooses a file in the next browse dialog; records how the dialog was set up.
  void Choose(const QString& path) {
    // The path is captured by copy because the reply runs later, when the caller's string may be
    // gone.
    WhenModal<QFileDialog>([this, path](QFileDialog& dialog) {
      title = dialog.windowTitle();
      filters = dialog.nameFilters();
      // selectFile leaves the file-name box alone while that box has the focus, which it gets
      // as soon as the dialog is active.
      if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
      dialog.selectFile(path);
      // The call is virtual, so the file dialog's own accept still runs through the base class.
      static_cast<QDialog&>(dialog).accept();  // QFileDialog hides its override
    });
  }

  void Answer(QMessageBox::StandardButton button) {
    WhenModal<QMessageBox>([this, button](QMessageBox& box) {
      question = box.text();
      // The button must be one the box offers, as button() returns null for others.
      box.button(button)->click();
    });
  }

  QTemporaryDir folder;
  QString title;
  QStringList filters;
  QString question;
};

TEST_F(FileNameEditTest, ChosenFileGoesInQuotedOnlyWhenItHasASpace) {
  FileNameEdit edit(kEditorOptions);
  const QString plain = Existing("editor");
  Choose(plain);
  edit.Browse();
  EXPECT_EQ(edit.text(), QDir::cleanPath(plain));
  EXPECT_EQ(title, "Browse");
  EXPECT_EQ(filters, QStringList{"All files (*)"});

  const QString spaced = Existing("my editor");
  Choose(spaced);
  edit.Browse();
  // The quotes go around the whole cleaned path, not just the part with the space.
  EXPECT_EQ(edit.text(), '"' + QDir::cleanPath(spaced) + '"');
}

TEST_F(FileNameEditTest, ClipFileAsksBeforeANewFileAndAddsItsSuffix) {
  FileNameEdit edit(kClipOptions);
  const QString fresh = folder.filePath("fresh");
  // Two dialogs follow each other: the file dialog, then the question about the new file. The name
  // fresh comes back as fresh.cl9.
  Choose(fresh);
  Answer(QMessageBox::Yes);
  edit.Browse();
  EXPECT_EQ(filters, QStringList{"Data files (*.cl9)"});
  EXPECT_TRUE(question.contains("does not exist")) << question.toStdString();
  EXPECT_EQ(edit.text(), QDir::cleanPath(fresh + ".cl9"));
  EXPECT_FALSE(QFile::exists(fresh + ".cl9")) << "the file is created by saving, not here";
}

TEST_F(FileNameEditTest, DecliningANewFileGoesBackToTheDialog) {
  FileNameEdit edit(kClipOptions);
  edit.setText("before.cl9");
  Choose(folder.filePath("fresh.cl9"));
  // Clicking No brings the file dialog back, so its reply is armed inside this one. Without that
  // rejection the second dialog would stay open and Browse would not return.
  WhenModal<QMessageBox>([](QMessageBox& box) {
    box.button(QMessageBox::No)->click();
    WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  });
  edit.Browse();
  EXPECT_EQ(edit.text(), "before.cl9");
}

TEST_F(FileNameEditTest, ExistingClipFileIsTakenWithoutAsking) {
  FileNameEdit edit(kClipOptions);
  const QString existing = Existing("saved.cl9");
  // Only the file choice is armed; a question about an existing file would find no reply waiting.
  Choose(existing);
  edit.Browse();
  EXPECT_EQ(edit.text(), QDir::cleanPath(existing));
}

}  // namespace
}  // namespace textmantle
