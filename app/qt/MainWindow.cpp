/*
 * Builds the program's main window at fixed positions and carries user actions to an attached
 * MainWindowEvents. Places, captions and hints come from a layout looked up by control name, and
 * the tab order uses the same names. Actions go through Forward, which drops them until Attach has
 * run. In the other direction, accessors read and set the fields directly, and messages go to the
 * status bar or to modal boxes.
 */
#include "app/qt/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <exception>

#include "app/LineValueText.h"
#include "app/MainWindowLayout.h"
#include "app/qt/FileNameEdit.h"
#include "app/qt/HotKeyEdit.h"
#include "app/qt/Resources.h"

namespace textmantle {
namespace {

const QString kTitle = QString::fromLatin1(kProgramTitle);
// What the status bar keeps free beside its message, left and right.
constexpr int kStatusTextMargins = 8;

QString FromAscii(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A hotkey field with the caption left of it.
struct HotKeySlot {
  const char* labelName;
  const char* name;
  Slot slot;
};

// CreateControls stores the fields in this order while HotKey and SetHotKey index them by slot
// number, so entry i must hold the slot numbered i + 1.
const std::array<HotKeySlot, 4> kHotKeySlots = {{
    {"Label1", "HotKey1", Slot::InPlace},
    {"Label2", "HotKey2", Slot::IntoEditor},
    {"Label3", "HotKey3", Slot::CopyIntoEditor},
    {"Label6", "HotKey4", Slot::ClipboardOnly},
}};

QString FromUtf16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

// exec() runs its own event loop until the user closes the box, so other events are still handled
// while the caller waits.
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
  // Positions are absolute, so a resized window would not rearrange its controls.
  setFixedSize(kClientWidth, kClientHeight);
  // Lets the skin paint the window's own background.
  setAttribute(Qt::WA_StyledBackground);
  // Set before the controls exist, since AddLabel measures each label in the style's font as it is
  // created.
  setStyleSheet(SkinStyleSheet());
  CreateControls();
  SetTabOrder();
}

void MainWindow::CreateControls() {
  auto* picture = Place(new QLabel(this), "Image1");
  picture->setPixmap(ProgramPicture(ControlLayoutOf("Image1").width, devicePixelRatioF()));

  for (std::size_t i = 0; i < hotKeys_.size(); ++i) {
    const HotKeySlot& slot = kHotKeySlots[i];
    AddLabel(slot.labelName);
    HotKeyEdit* hotKey = Place(new HotKeyEdit(this), slot.name);
    connect(hotKey, &HotKeyEdit::Changed, this, [this, changed = slot.slot] {
      Forward([changed](MainWindowEvents& events) { events.HotKeyChanged(changed); });
    });
    hotKeys_[i] = hotKey;
  }

  // "*", not "*.*": programs on Linux have no extension.
  editName_ = Place(
      new FileNameEdit(
          {.filter = QStringLiteral("All files (*)"), .defaultSuffix = {}, .confirmNewFile = false},
          this),
      "EditName");

  AddLabel("Label4");
  keyName_ = Place(new QLineEdit(this), "KeyName");
  keyName_->setEchoMode(QLineEdit::Password);
  // Qt keeps each typed character in the field's undo history, even in a password field that
  // offers no undo; setting the text anew drops it once the user is done typing.
  connect(keyName_, &QLineEdit::editingFinished, this,
          [this] { keyName_->setText(keyName_->text()); });

  AddLabel("Label5");
  lineValue_ = Place(new QSpinBox(this), "LineValue");
  // The range comes first: setValue clamps to the current one, and a new QSpinBox allows only 0 to
  // 99.
  lineValue_->setRange(kMinLineLength, kMaxLineLength);
  lineValue_->setValue(kInitialLineValue);
  lineValue_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

  AddLabel("Label7");
  clipFileName_ = Place(new FileNameEdit({.filter = QStringLiteral("Data files (*.cl9)"),
                                          .defaultSuffix = QStringLiteral("cl9"),
                                          .confirmNewFile = true},
                                         this),
                        "ClipFileName");

  const auto addButton = [this](const char* name, void (MainWindowEvents::*clicked)()) {
    auto* button = Place(new QPushButton(FromAscii(ControlLayoutOf(name).caption), this), name);
    connect(button, &QPushButton::clicked, this, [this, clicked] { Forward(clicked); });
  };
  addButton("Button2", &MainWindowEvents::LoadClicked);
  addButton("Button1", &MainWindowEvents::SaveClicked);

  delClip_ = Place(new QCheckBox(FromAscii(ControlLayoutOf("DelClip").caption), this), "DelClip");
  delClip_->setChecked(true);

  addButton("Button3", &MainWindowEvents::ClearClicked);

  protected_ =
      Place(new QCheckBox(FromAscii(ControlLayoutOf("Protected").caption), this), "Protected");

  statusBar_ = Place(new QStatusBar(this), "StatusBar1");
  statusBar_->setSizeGripEnabled(false);
}

void MainWindow::SetTabOrder() {
  // setTabOrder puts the second widget right after the first, so the pairs must link up in order:
  // A, B, C gives (A, B), then (B, C).
  for (std::size_t i = 1; i < kMainWindowTabOrder.size(); ++i) {
    setTabOrder(findChild<QWidget*>(FromAscii(kMainWindowTabOrder[i - 1])),
                findChild<QWidget*>(FromAscii(kMainWindowTabOrder[i])));
  }
}

// Only controls with a hint get the event filter that shows it. Returning the control in its own
// type lets callers create and place it in one expression.
template <typename Control>
Control* MainWindow::Place(Control* control, const char* name) {
  const ControlLayout& layout = ControlLayoutOf(name);
  control->setObjectName(QLatin1StringView(name));
  control->setGeometry(layout.x, layout.y, layout.width, layout.height);
  if (!layout.hint.empty()) {
    control->setStatusTip(FromAscii(layout.hint));
    control->installEventFilter(this);
  }
  return control;
}

void MainWindow::AddLabel(const char* name) {
  const ControlLayout& layout = ControlLayoutOf(name);
  auto* label = new QLabel(FromAscii(layout.caption), this);
  label->setObjectName(QLatin1StringView(name));
  // Sized to its text in the skin's font.
  label->ensurePolished();
  label->setGeometry(QRect(QPoint(layout.x, layout.y), label->sizeHint()));
}

// events is kept by address and captured in the formatters, so it must outlive their use.
// SetFormatter redraws at once, which calls HotKeyDisplayText before Attach returns.
void MainWindow::Attach(MainWindowEvents& events) {
  events_ = &events;
  for (HotKeyEdit* hotKey : hotKeys_) {
    hotKey->SetFormatter(
        [&events](std::uint32_t value) { return events.HotKeyDisplayText(value); });
  }
}

void MainWindow::ShowHotKeyCommands() {
  for (std::size_t i = 0; i < hotKeys_.size(); ++i) {
    const QString command =
        QStringLiteral("textmantle --hotkey %1").arg(SlotNumber(kHotKeySlots[i].slot));
    HotKeyEdit* field = hotKeys_[i];
    const QString hint = QStringLiteral("Bind these keys in the desktop to run: ") + command;
    field->setStatusTip(hint);
    field->setToolTip(hint);
    field->setPlaceholderText(command);
  }
}

std::uint32_t MainWindow::HotKey(Slot slot) const {
  // Slot numbers start at 1: number 4 reads index 3, and at() throws for a number outside 1 to 4.
  return hotKeys_.at(SlotNumber(slot) - 1)->Value();
}

void MainWindow::SetHotKey(Slot slot, std::uint32_t value) {
  // SetValue emits no Changed, so a hotkey set from code does not come back as HotKeyChanged.
  hotKeys_.at(SlotNumber(slot) - 1)->SetValue(value);
}

void MainWindow::KeyName(SecretU16String& key) const {
  // text() shares the field's own buffer: the secret is the only copy made.
  const QString text = keyName_->text();
  key.value().assign(reinterpret_cast<const char16_t*>(text.utf16()),
                     static_cast<std::size_t>(text.size()));
}

// Read from the text as typed, so that a number not yet confirmed also counts.
int MainWindow::LineValue() const {
  return LineValueOfText(lineValue_->cleanText().toStdU16String());
}

void MainWindow::SetLineValue(int value) {
  // A value outside the spin box's range is moved to its nearest end.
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

bool MainWindow::ProtectedEnvelope() const {
  return protected_->isChecked();
}

void MainWindow::SetProtectedEnvelope(bool on) {
  protected_->setChecked(on);
}

void MainWindow::ShowStatus(const std::u16string& text) {
  if (onMessage) onMessage(text);
  const QString message = FromUtf16(text);
  // The bar is one line of the window's fixed width: a longer message is elided there, and
  // its whole text is the bar's tooltip.
  const int room = statusBar_->contentsRect().width() - kStatusTextMargins;
  // If the bar is 400 pixels wide inside, 392 are left for the text. A message that fits comes
  // back unchanged, and the comparison below then clears the tooltip.
  const QString shown = statusBar_->fontMetrics().elidedText(message, Qt::ElideRight, room);
  statusBar_->setToolTip(shown == message ? QString() : message);
  statusBar_->showMessage(shown);
}

void MainWindow::ShowWarning(const std::u16string& text) {
  ShowBox(this, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

void MainWindow::ShowError(const std::u16string& text) {
  // Told before the box opens, because ShowBox returns only once the user has closed it.
  if (onMessage) onMessage(text);
  ShowBox(this, QMessageBox::Critical, kTitle, text);
}

int MainWindow::WindowWidth() const {
  // Includes the window's frame, matching move(), which places the frame's corner.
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
  // Qt sends a show event each time the window is shown again, but Shown goes out once. The flag
  // is set first, so a show during the handler does not repeat it.
  if (!shown_) {
    shown_ = true;
    Forward(&MainWindowEvents::Shown);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Runs while the controls still exist, so their values can be read; the window closes even if
  // the handler throws a std::exception.
  Forward(&MainWindowEvents::Closing);
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed by Place on widgets, so the cast holds. A hint overwrites the current
  // status, and leaving clears the bar without bringing that status back.
  if (event->type() == QEvent::Enter) {
    statusBar_->setToolTip(QString());
    statusBar_->showMessage(qobject_cast<QWidget*>(watched)->statusTip());
  } else if (event->type() == QEvent::Leave) {
    statusBar_->clearMessage();
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::Forward(const std::function<void(MainWindowEvents&)>& call) {
  if (events_ == nullptr) return;
  // Qt does not support exceptions thrown through its event delivery, so a std::exception stops
  // here and its text, read as UTF-8, is shown.
  try {
    call(*events_);
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()).toStdU16String());
  }
}

}  // namespace textmantle
