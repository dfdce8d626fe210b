#include "app/qt/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <exception>

#include "app/qt/FileNameEdit.h"
#include "app/qt/HotKeyEdit.h"
#include "app/qt/Resources.h"

namespace textmantle {
namespace {

const QString kTitle = QStringLiteral("Textmantle");
constexpr int kClientWidth = 477;
constexpr int kClientHeight = 272;
constexpr int kMinLineLength = 20;
constexpr int kMaxLineLength = 1000;
constexpr int kPictureSize = 128;

// A hotkey field with the caption left of it.
struct HotKeySlot {
  const char* labelName;
  int labelTop;
  const char* caption;
  const char* name;
  QRect geometry;
  void (TForm1Events::*changed)();
};

constexpr const char* kHotKeyHint = "Enter cursor and press key combination required";
constexpr int kCaptionLeft = 124;

const std::array<HotKeySlot, 4> kHotKeySlots = {{
    {"Label1",
     15,
     "Copy and encrypt/decrypt in place",
     "HotKey1",
     {357, 14, 106, 19},
     &TForm1Events::HotKey1Change},
    {"Label2",
     43,
     "Copy and encrypt/decrypt to editor",
     "HotKey2",
     {357, 42, 106, 19},
     &TForm1Events::HotKey2Change},
    {"Label3",
     71,
     "Copy to editor without encrypt/decrypt",
     "HotKey3",
     {357, 70, 106, 19},
     &TForm1Events::HotKey3Change},
    {"Label6",
     99,
     "Copy and encrypt/decrypt",
     "HotKey4",
     {357, 99, 106, 19},
     &TForm1Events::HotKey4Change},
}};

constexpr std::array kTabOrder = {"HotKey1",   "HotKey2", "EditName",     "KeyName",
                                  "LineValue", "HotKey3", "DelClip",      "HotKey4",
                                  "Button1",   "Button2", "ClipFileName", "Button3"};

QString FromUtf16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
             const std::u16string& text) {
  QMessageBox box(icon, title, FromUtf16(text), QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kTitle);
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  // Lets the skin paint the window's own background.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(SkinStyleSheet());
  CreateControls();
  SetTabOrder();
}

void MainWindow::CreateControls() {
  auto* picture = Place(new QLabel(this), "Image1", {2, 2, kPictureSize, kPictureSize}, nullptr);
  picture->setPixmap(ProgramPicture(kPictureSize, devicePixelRatioF()));

  for (std::size_t i = 0; i < hotKeys_.size(); ++i) {
    const HotKeySlot& slot = kHotKeySlots[i];
    AddLabel(slot.labelName, kCaptionLeft, slot.labelTop, slot.caption);
    HotKeyEdit* hotKey = Place(new HotKeyEdit(this), slot.name, slot.geometry, kHotKeyHint);
    connect(hotKey, &HotKeyEdit::Changed, this, [this, &slot] { Forward(slot.changed); });
    hotKeys_[i] = hotKey;
  }

  // "*", not "*.*": programs on Linux have no extension.
  editName_ = Place(
      new FileNameEdit(
          {.filter = QStringLiteral("All files (*)"), .defaultSuffix = {}, .confirmNewFile = false},
          this),
      "EditName", {124, 127, 341, 21}, "Default text editor to use");

  AddLabel("Label4", 18, 160, "Key string");
  keyName_ = Place(new QLineEdit(this), "KeyName", {85, 158, 252, 21},
                   "Key string for encryption/decryption");
  keyName_->setEchoMode(QLineEdit::Password);

  AddLabel("Label5", 350, 160, "Line length");
  lineValue_ =
      Place(new QSpinBox(this), "LineValue", {419, 157, 43, 22}, "Encrypted text line length ");
  lineValue_->setRange(kMinLineLength, kMaxLineLength);
  lineValue_->setValue(100);
  lineValue_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

  AddLabel("Label7", 18, 192, "Clip file");
  clipFileName_ = Place(new FileNameEdit({.filter = QStringLiteral("Data files (*.cl9)"),
                                          .defaultSuffix = QStringLiteral("cl9"),
                                          .confirmNewFile = true},
                                         this),
                        "ClipFileName", {85, 190, 272, 21}, "File to Load/Save clipboard content");

  const auto addButton = [this](const char* name, const QRect& geometry, const char* caption,
                                const char* hint, void (TForm1Events::*clicked)()) {
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), this), name, geometry, hint);
    connect(button, &QPushButton::clicked, this, [this, clicked] { Forward(clicked); });
  };
  addButton("Button2", {369, 188, 45, 25}, "Load", "Load file into clipboard",
            &TForm1Events::Button2Click);
  addButton("Button1", {419, 188, 45, 25}, "Save", "Save clipboard to file",
            &TForm1Events::Button1Click);

  // "cilpboard" is the program's own wording, kept as users know it.
  delClip_ = Place(new QCheckBox(QStringLiteral("Delete cilpboard content after action "
                                                "(recommended)"),
                                 this),
                   "DelClip", {18, 222, 344, 17}, "Clears only for first three hotkey options");
  delClip_->setChecked(true);

  addButton("Button3", {419, 218, 45, 25}, "Clear", "Clear clipboard content",
            &TForm1Events::Button3Click);

  statusBar_ = Place(new QStatusBar(this), "StatusBar1", {0, 253, kClientWidth, 19}, nullptr);
  statusBar_->setSizeGripEnabled(false);
}

void MainWindow::SetTabOrder() {
  for (std::size_t i = 1; i < kTabOrder.size(); ++i) {
    setTabOrder(findChild<QWidget*>(QLatin1StringView(kTabOrder[i - 1])),
                findChild<QWidget*>(QLatin1StringView(kTabOrder[i])));
  }
}

template <typename Control>
Control* MainWindow::Place(Control* control, const char* name, const QRect& geometry,
                           const char* hint) {
  control->setObjectName(QLatin1StringView(name));
  control->setGeometry(geometry);
  if (hint != nullptr) {
    control->setStatusTip(QLatin1StringView(hint));
    control->installEventFilter(this);
  }
  return control;
}

void MainWindow::AddLabel(const char* name, int x, int y, const char* caption) {
  auto* label = new QLabel(QLatin1StringView(caption), this);
  label->setObjectName(QLatin1StringView(name));
  // Sized to its text in the skin's font.
  label->ensurePolished();
  label->setGeometry(QRect(QPoint(x, y), label->sizeHint()));
}

void MainWindow::Attach(TForm1Events& events) {
  events_ = &events;
  for (HotKeyEdit* hotKey : hotKeys_) {
    hotKey->SetFormatter(
        [&events](std::uint32_t value) { return events.HotKeyDisplayText(value); });
  }
}

std::uint32_t MainWindow::HotKey(int slot) const {
  return hotKeys_.at(slot - 1)->Value();
}

void MainWindow::SetHotKey(int slot, std::uint32_t value) {
  hotKeys_.at(slot - 1)->SetValue(value);
}

std::u16string MainWindow::KeyName() const {
  return keyName_->text().toStdU16String();
}

// Read from the text as typed, so that a number not yet confirmed also counts.
int MainWindow::LineValue() const {
  bool ok = false;
  const int value = lineValue_->locale().toInt(lineValue_->cleanText(), &ok);
  return ok ? std::clamp(value, kMinLineLength, kMaxLineLength) : kMinLineLength;
}

void MainWindow::SetLineValue(int value) {
  lineValue_->setValue(value);
}

std::u16string MainWindow::EditName() const {
  return editName_->text().toStdU16String();
}

void MainWindow::SetEditName(const std::u16string& text) {
  editName_->setText(FromUtf16(text));
}

std::u16string MainWindow::ClipFileName() const {
  return clipFileName_->text().toStdU16String();
}

void MainWindow::SetClipFileName(const std::u16string& text) {
  clipFileName_->setText(FromUtf16(text));
}

bool MainWindow::DelClip() const {
  return delClip_->isChecked();
}

void MainWindow::ShowStatus(const std::u16string& text) {
  statusBar_->showMessage(FromUtf16(text));
}

void MainWindow::ShowWarning(const std::u16string& text) {
  ShowBox(this, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void MainWindow::ShowError(const std::u16string& text) {
  ShowBox(this, QMessageBox::Critical, kTitle, text);
}

int MainWindow::WindowWidth() const {
  return frameGeometry().width();
}

int MainWindow::WindowHeight() const {
  return frameGeometry().height();
}

void MainWindow::MoveWindow(int left, int top) {
  move(left, top);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    Forward(&TForm1Events::FormShow);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  Forward(&TForm1Events::FormClose);
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    statusBar_->showMessage(qobject_cast<QWidget*>(watched)->statusTip());
  } else if (event->type() == QEvent::Leave) {
    statusBar_->clearMessage();
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::Forward(void (TForm1Events::*handler)()) {
  if (events_ == nullptr) return;
  try {
    (events_->*handler)();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()).toStdU16String());
  }
}

}  // namespace textmantle
