/*
 * Tests the main window from outside: its controls are found by object name, driven with synthetic
 * mouse and key events, and compared with fixed places, texts and hints. FakeEvents takes the
 * place of the program logic, so the tests see which handlers the window calls and in what order.
 * Message boxes are modal, so their reply is armed before the action that opens them. Most tests
 * that need a visible window call ShowWindow first, which also empties the list of calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "app/qt/DesktopShortcutFields.h"
#include "app/qt/MainWindow.h"
#include "tests/qt/FakeEvents.h"
#include "tests/qt/ModalDialog.h"

namespace textmantle {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MainWindowTest : public testing::Test {
 protected:
  // Attached before a test can show the window, so that the first show already reaches the events
  // object.
  MainWindowTest() { window.Attach(events); }

  // Searches the window's children at any depth, by type and name. A miss fails the test but still
  // returns null, so a caller that goes on to use the pointer should assert on it first.
  template <typename Control = QWidget>
  Control* Find(const char* name) {
    auto* control = window.findChild<Control*>(QLatin1StringView(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  void ShowWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window records "Shown"; clearing it lets tests list only the calls they cause.
    events.calls.clear();
  }

  QString Status() { return Find<QStatusBar>("StatusBar1")->currentMessage(); }

  // Declared before the window, so it is destroyed after it and the window's reference stays valid
  // throughout.
  FakeEvents events;
  MainWindow window;
};

struct ControlRow {
  const char* name;
  // The class name as Qt's meta-object system knows it, namespace included. A subclass also
  // passes.
  const char* kind;
  QRect geometry;
  const char* text;  // nullptr: not checked
  const char* hint;  // nullptr: none
};

TEST_F(MainWindowTest, EveryControlHasItsPlaceTextAndHint) {
  const char* hotKeyHint = "Enter cursor and press key combination required";
  const ControlRow rows[] = {
      {"Image1", "QLabel", {2, 2, 128, 128}, nullptr, nullptr},
      {"HotKey1", "textmantle::HotKeyEdit", {357, 14, 106, 19}, nullptr, hotKeyHint},
      {"HotKey2", "textmantle::HotKeyEdit", {357, 42, 106, 19}, nullptr, hotKeyHint},
      {"HotKey3", "textmantle::HotKeyEdit", {357, 70, 106, 19}, nullptr, hotKeyHint},
      {"HotKey4", "textmantle::HotKeyEdit", {357, 99, 106, 19}, nullptr, hotKeyHint},
      {"EditName",
       "textmantle::FileNameEdit",
       {124, 127, 341, 21},
       "",
       "Default text editor to use"},
      {"KeyName", "QLineEdit", {85, 158, 252, 21}, "", "Key string for encryption/decryption"},
      {"LineValue", "QSpinBox", {419, 157, 43, 22}, "100", "Encrypted text line length "},
      {"ClipFileName",
       "textmantle::FileNameEdit",
       {85, 190, 272, 21},
       "",
       "File to Load/Save clipboard content"},
      {"Button2", "QPushButton", {369, 188, 45, 25}, "Load", "Load file into clipboard"},
      {"Button1", "QPushButton", {419, 188, 45, 25}, "Save", "Save clipboard to file"},
      {"DelClip",
       "QCheckBox",
       {18, 222, 344, 17},
       "Delete clipboard content after action (recommended)",
       "Clears only for first three hotkey options"},
      {"Button3", "QPushButton", {419, 218, 45, 25}, "Clear", "Clear clipboard content"},
      {"Protected",
       "QCheckBox",
       {18, 248, 400, 17},
       "Protected envelope ([v2]: only this version and later decrypt it)",
       "Encrypt with a salted, slow key and detect any change; \"[v]\" and \"[v2]\" both decrypt"},
      {"StatusBar1", "QStatusBar", {0, 275, 477, 19}, nullptr, nullptr},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* control = Find(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(row.kind)) << control->metaObject()->className();
    EXPECT_EQ(control->geometry(), row.geometry);
    if (row.text != nullptr) {
      // Read as a Qt property, so one check serves labels, edit fields, buttons and the spin box
      // alike.
      EXPECT_EQ(control->property("text").toString(), row.text);
    }
    // A control without a hint must have an empty status tip, so a stray hint fails too.
    EXPECT_EQ(control->statusTip(), row.hint != nullptr ? row.hint : "");
  }
  EXPECT_FALSE(Find<QLabel>("Image1")->pixmap().isNull());
  EXPECT_TRUE(Find<QCheckBox>("DelClip")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Protected")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("KeyName")->echoMode(), QLineEdit::Password);
}

TEST_F(MainWindowTest, CaptionsSitAtTheirPlacesLeftOfTheirFields) {
  struct LabelRow {
    const char* name;
    QPoint place;
    const char* caption;
    int rightLimit;  // the control to the right begins here
  };
  const LabelRow rows[] = {
      {"Label1", {124, 15}, "Copy and encrypt/decrypt in place", 357},
      {"Label2", {124, 43}, "Copy and encrypt/decrypt to editor", 357},
      {"Label3", {124, 71}, "Copy to editor without encrypt/decrypt", 357},
      {"Label6", {124, 99}, "Copy and encrypt/decrypt", 357},
      {"Label4", {18, 160}, "Key string", 85},
      {"Label5", {350, 160}, "Line length", 419},
      {"Label7", {18, 192}, "Clip file", 85},
  };
  for (const LabelRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto* label = Find<QLabel>(row.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), row.place);
    EXPECT_EQ(label->text(), row.caption);
    // Only the left edge is fixed. The caption's width may vary as long as it ends by the field to
    // its right.
    EXPECT_LE(label->geometry().right(), row.rightLimit) << "the caption runs into its field";
  }
}

TEST_F(MainWindowTest, WindowIsFixedWithMinimizeButNoMaximize) {
  EXPECT_EQ(window.windowTitle(), "Textmantle");
  // Equal minimum and maximum sizes are what keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), QSize(477, 294));
  EXPECT_EQ(window.maximumSize(), QSize(477, 294));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  // The point lies below the picture and left of the captions, so it shows the window's
  // background. grab() renders the window even though it is not shown.
  EXPECT_EQ(window.grab().toImage().pixelColor(10, 140), QColor(244, 244, 244));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheirOrder) {
  ShowWindow();
  window.activateWindow();
  // Keyboard focus moves only in an active window, so the walk waits for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Find("HotKey1")->setFocus();
  QStringList visited;
  // There are 13 stops; the 14th entry shows that Tab wraps round to HotKey1.
  for (int i = 0; i < 14; ++i) {
    // The focus may sit in an unnamed inner widget, so the walk climbs to the nearest named
    // parent.
    QWidget* focus = QApplication::focusWidget();
    while (focus != nullptr && focus->objectName().isEmpty()) focus = focus->parentWidget();
    visited << (focus != nullptr ? focus->objectName() : QStringLiteral("(none)"));
    // The key goes to the widget that really has the focus, not to the named parent found above.
    // Plain Tab has to leave a hot key field, although other bare keys are taken there as
    // combinations.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, QStringList({"HotKey1", "HotKey2", "EditName", "KeyName", "LineValue",
                                  "HotKey3", "DelClip", "HotKey4", "Button1", "Button2",
                                  "ClipFileName", "Button3", "Protected", "HotKey1"}));
}

TEST_F(MainWindowTest, KeyStringIsMaskedAndReadBack) {
  auto* keyName = Find<QLineEdit>("KeyName");
  QTest::keyClicks(keyName, "s3cret words");
  SecretU16String key;
  // The key string is written into the caller's object rather than returned. The real text must
  // come back although the field displays only mask characters.
  window.KeyName(key);
  EXPECT_EQ(key.value(), u"s3cret words");
  EXPECT_FALSE(keyName->displayText().contains("s3cret"));
}

TEST_F(MainWindowTest, LineValueIsAlways20To1000) {
  auto* lineValue = Find<QSpinBox>("LineValue");
  EXPECT_EQ(window.LineValue(), 100);

  // One value below the range, one above, one inside and both ends, which must be kept as they
  // are.
  const std::pair<int, int> set[] = {{5, 20}, {5000, 1000}, {250, 250}, {20, 20}, {1000, 1000}};
  for (const auto& [value, expected] : set) {
    window.SetLineValue(value);
    EXPECT_EQ(window.LineValue(), expected) << "set " << value;
  }

  struct Typed {
    const char* text;
    int expected;
  };
  const Typed typed[] = {
      {"5", 20},  // not yet confirmed, already brought into range
      {"", 20},   // not a number
      {"999", 999},
      {"1500", 150},  // the field refuses the digit that would leave the range
  };
  for (const Typed& t : typed) {
    // Empties the field first, so each text is typed from scratch and not added to the previous
    // one.
    lineValue->selectAll();
    QTest::keyClick(lineValue, Qt::Key_Backspace);
    QTest::keyClicks(lineValue, t.text);
    // Nothing confirms the input, so the value is read in the middle of editing. For "1500" the
    // digits 1, 5 and 0 give 150, and the last 0 would make 1500, beyond 1000, so it is dropped.
    EXPECT_EQ(window.LineValue(), t.expected) << "typed \"" << t.text << '"';
  }
}

TEST_F(MainWindowTest, FieldsReadBackWhatIsSet) {
  // The quotes around a name with a space belong to the text and must come back unchanged.
  window.SetEditName(u"\"/usr/bin/my editor\"");
  window.SetClipFileName(u"clip.cl9");
  Find<QCheckBox>("DelClip")->setChecked(false);
  EXPECT_EQ(window.EditName(), u"\"/usr/bin/my editor\"");
  EXPECT_EQ(window.ClipFileName(), u"clip.cl9");
  EXPECT_FALSE(window.DelClip());
}

TEST_F(MainWindowTest, HotKeyFieldsShowTheLogicsNamesAndForwardEachChange) {
  const char* names[] = {"HotKey1", "HotKey2", "HotKey3", "HotKey4"};
  const char* changes[] = {"HotKeyChanged(1)", "HotKeyChanged(2)", "HotKeyChanged(3)",
                           "HotKeyChanged(4)"};
  for (const Slot slot : kSlots) {
    const int number = SlotNumber(slot);
    SCOPED_TRACE(number);
    auto* field = Find<QLineEdit>(names[number - 1]);
    // Slots 1 to 4 get Ctrl+1 to Ctrl+4. Slot 1 holds 0x4031, which is 16433, so the events object
    // names it "key 16433" and the field must show that text.
    window.SetHotKey(slot, 0x4030 + number);
    EXPECT_EQ(window.HotKey(slot), 0x4030u + number);
    EXPECT_EQ(field->text(), QString::fromStdU16String(FakeEvents::DisplayText(0x4030 + number)));
    EXPECT_THAT(events.calls, IsEmpty()) << "setting a field is no change by the user";

    QTest::keyClick(field, Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(window.HotKey(slot), 0xA074u);
    // The whole list is compared, so a second call or one for another slot fails.
    EXPECT_THAT(events.calls, ElementsAre(changes[number - 1]));
    events.calls.clear();
  }
}

TEST_F(MainWindowTest, WithoutKeyGrabsEachHotKeyFieldNamesTheCommandOfItsSlot) {
  window.SetHotKey(Slot::InPlace, 0x4031);
  // Called after a combination was set, to show that the command hints leave it in place. A
  // placeholder appears only in an empty field, so it does not cover that combination.
  window.ShowHotKeyCommands();
  ShowWindow();
  const char* names[] = {"HotKey1", "HotKey2", "HotKey3", "HotKey4"};
  for (const Slot slot : kSlots) {
    const int number = SlotNumber(slot);
    SCOPED_TRACE(number);
    auto* field = Find<QLineEdit>(names[number - 1]);
    const QString command = QStringLiteral("textmantle --hotkey %1").arg(number);
    EXPECT_EQ(field->statusTip(), "Bind these keys in the desktop to run: " + command);
    EXPECT_EQ(field->toolTip(), field->statusTip());
    EXPECT_EQ(field->placeholderText(), command);
    // The enter event is sent directly, so the hint appears without moving the real pointer.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(Status(), field->statusTip());
  }
  // The combination to bind stays in its field.
  EXPECT_EQ(Find<QLineEdit>("HotKey1")->text(),
            QString::fromStdU16String(FakeEvents::DisplayText(0x4031)));
}

TEST_F(MainWindowTest, StatusBarShowsTheHintOfTheControlUnderTheMouse) {
  ShowWindow();
  for (const char* name : {"HotKey2", "KeyName", "LineValue", "DelClip", "Button3"}) {
    SCOPED_TRACE(name);
    QWidget* control = Find(name);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(Status(), control->statusTip());
    // Leaving a control must clear its hint again, or the old text would remain when the mouse is
    // over nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    EXPECT_EQ(Status(), "");
  }
  window.ShowStatus(u"Saved");
  EXPECT_EQ(Status(), "Saved");
}

TEST_F(MainWindowTest, ALongStatusIsElidedWithItsWholeTextAsTheBarsTooltip) {
  ShowWindow();
  auto* bar = Find<QStatusBar>("StatusBar1");
  const std::u16string text =
      u"The editor '/opt/editors/a-text-editor-with-a-long-name --new-window' could not be "
      u"started; the result is on the clipboard.";
  window.ShowStatus(text);
  // The bar has room for only part of the text, so the tooltip carries it whole.
  EXPECT_EQ(bar->toolTip(), QString::fromStdU16String(text));
  // 0x2026 is the single ellipsis character that marks the cut.
  EXPECT_TRUE(Status().endsWith(QChar(0x2026))) << Status().toStdString();
  EXPECT_LE(bar->fontMetrics().horizontalAdvance(Status()), bar->contentsRect().width());

  window.ShowStatus(u"Saved");
  EXPECT_EQ(Status(), "Saved");
  // A status that fits removes the tooltip, so the earlier long text does not linger behind it.
  EXPECT_EQ(bar->toolTip(), "");
}

TEST_F(MainWindowTest, ButtonsForwardTheirClicks) {
  ShowWindow();
  for (const char* name : {"Button1", "Button2", "Button3"}) {
    QTest::mouseClick(Find(name), Qt::LeftButton);
  }
  // Button1 saves, Button2 loads and Button3 clears, so the order of clicks gives this order of
  // calls.
  EXPECT_THAT(events.calls, ElementsAre("SaveClicked", "LoadClicked", "ClearClicked"));
}

TEST_F(MainWindowTest, ShowsOnceAndForwardsTheClose) {
  // Shown directly rather than through ShowWindow, which would erase the "Shown" this test looks
  // for. The second show after hiding must not report it again.
  window.show();
  window.hide();
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_THAT(events.calls, ElementsAre("Shown", "Closing"));
}

TEST_F(MainWindowTest, MoveWindowPlacesTheOuterFrame) {
  ShowWindow();
  window.MoveWindow(100, 60);
  // frameGeometry includes the title bar and borders, so the point given is the corner of the
  // whole frame, not of the contents.
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(100, 60));
  // The outer size includes whatever frame the window system adds, possibly none, so the inner
  // size of 477 by 294 is only a lower limit.
  EXPECT_GE(window.WindowWidth(), 477);
  EXPECT_GE(window.WindowHeight(), 294);
}

// What a message box looked like while it was open, copied out because the box is gone by the time
// the test checks it.
struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Call this before the action that opens the box. The reply writes through a reference, so the
// record must live until the box has closed.
void RecordAndClose(BoxSeen& seen) {
  WhenModal<QMessageBox>([&seen](QMessageBox& box) {
    seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons()};
    // Closes the box and so lets the blocked ShowWarning, ShowError or click return.
    box.accept();
  });
}

TEST_F(MainWindowTest, MessageBoxesHaveTheirTitlesAndIcons) {
  BoxSeen warning;
  RecordAndClose(warning);
  window.ShowWarning(u"Ctrl+1 couldn't be assigned to a hotkey.");
  EXPECT_EQ(warning.title, "Warning");
  EXPECT_EQ(warning.text, "Ctrl+1 couldn't be assigned to a hotkey.");
  EXPECT_EQ(warning.icon, QMessageBox::Warning);
  EXPECT_EQ(warning.buttons, QMessageBox::Ok);

  BoxSeen error;
  RecordAndClose(error);
  window.ShowError(u"Cannot open clipboard");
  EXPECT_EQ(error.title, "Textmantle");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.buttons, QMessageBox::Ok);
}

TEST_F(MainWindowTest, AnErrorInAHandlerEndsInTheErrorBox) {
  ShowWindow();
  // Set only after the window is shown, because the "Shown" handler would throw as well.
  events.failure = "Cannot open clipboard";
  BoxSeen error;
  RecordAndClose(error);
  // The click returns once the box has been closed, so the record is complete for the checks
  // below.
  QTest::mouseClick(Find("Button1"), Qt::LeftButton);
  // The handler notes its call before it throws, so it is listed here.
  EXPECT_THAT(events.calls, ElementsAre("SaveClicked"));
  EXPECT_EQ(error.title, "Textmantle");
  EXPECT_EQ(error.text, "Cannot open clipboard");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, TheDesktopsShortcutSettingsOpenFromAButtonUnderTheHotKeyFields) {
  int opened = 0;
  OfferShortcutSettings(window, [&opened] { ++opened; });
  // A second offer must neither add a button nor replace the action. One click then gives 1, where
  // a replaced action would give 100 and both together 101.
  OfferShortcutSettings(window, [&opened] { opened += 100; });  // one button only
  ShowWindow();
  auto* button = Find<QPushButton>("ShortcutSettings");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Change in system settings");
  // Read after the offer, since the editor field gives up width to make room for the button.
  const QRect editor = Find("EditName")->geometry();
  const QRect hotKey = Find("HotKey4")->geometry();
  // Taken together, the next two checks fix the layout. HotKey4 ends at column 462, so the button
  // ends at 464, where the editor field ended before. A button 150 wide would cover columns 315 to
  // 464 and leave the editor ending at 308, with a gap of 6 between them.
  EXPECT_EQ(button->geometry().right(), editor.right() + button->width() + 6);
  EXPECT_EQ(button->geometry().right(), hotKey.right() + 2);
  EXPECT_EQ(button->y(), editor.y());
  EXPECT_GE(button->y(), hotKey.bottom());
  // The button is at least as wide as its caption asks for, so the text is not cut off.
  EXPECT_GE(button->width(), button->sizeHint().width());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace textmantle
