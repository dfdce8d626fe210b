/*
 * Drives the real Win32 main window with window messages and reads its controls back. FakeEvents
 * takes the place of the program's logic and records the calls the window makes, so tests compare
 * user actions with the recorded names. Messages go through the window's own PreTranslateMessage,
 * where Tab and hover hints are handled. Message boxes block their caller, so a timer finds and
 * closes them. Places are compared in units of 96 dots per inch, whatever the screen's setting.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/win32/MainWindow.h"
#include "app/win32/WindowText.h"
#include "tests/qt/FakeEvents.h"

namespace textmantle {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// The title and text of the next message box the thread shows, which it then closes with OK.
struct MessageBoxSeen {
  std::wstring title;
  std::wstring text;
};
// Global because a timer callback gets no pointer of the caller's through which to hand back the
// result.
MessageBoxSeen seenBox;

// Called for each top-level window of the thread: TRUE goes on to the next, FALSE ends the search.
// The class name is that of standard dialogs, and a box not yet visible is left for the next timer
// tick.
BOOL CALLBACK CloseMessageBox(HWND window, LPARAM /*unused*/) {
  wchar_t className[16]{};
  GetClassNameW(window, className, 16);
  if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  seenBox = {WindowText(window), WindowText(GetDlgItem(window, 0xFFFF))};
  // Posted rather than sent, so the box closes from its own message loop after this callback has
  // returned.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK LookForMessageBox(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  // The enumeration returns FALSE once CloseMessageBox has stopped it, and the timer ends there,
  // so a second box would not be closed.
  if (!EnumThreadWindows(GetCurrentThreadId(), CloseMessageBox, 0)) KillTimer(nullptr, timer);
}

// Runs action, which is to show one message box, and closes that box.
template <class Action>
MessageBoxSeen WhileClosingMessageBox(Action action) {
  seenBox = {};
  // Set before action, which doesn't return while the box is open. The box's modal loop dispatches
  // the timer, which tries again each 50 ms until the box is there.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookForMessageBox);
  action();
  // Needed when action showed no box, as the timer would otherwise run on into later tests;
  // seenBox is then still empty.
  KillTimer(nullptr, timer);
  return seenBox;
}

class MainWindowTest : public testing::Test {
 protected:
  MainWindowTest() { window.Attach(events); }

  // Leaves the window in front with an empty record, so that a test sees only the calls it causes
  // itself.
  void Show() {
    window.Show(SW_SHOWNORMAL);
    SetForegroundWindow(window.Handle());
    Pump();
    events.calls.clear();
  }

  // Delivers what is waiting, through the window's own loop step.
  void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A message PreTranslateMessage has taken must not be dispatched as well, or its key would
      // act twice.
      if (message.message == WM_QUIT || window.PreTranslateMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // A control's place in client coordinates, at 96 dots per inch.
  RECT PlaceOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    // Converts the rectangle as two points, from screen to client coordinates.
    MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&place), 2);
    for (LONG* edge : {&place.left, &place.top, &place.right, &place.bottom}) {
      *edge = AtStandardDpi(*edge);
    }
    return place;
  }

  // MulDiv rounds to the nearest unit: at 144 dots per inch a length of 195 becomes 130.
  static LONG AtStandardDpi(LONG length) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return MulDiv(length, USER_DEFAULT_SCREEN_DPI, dpi);
  }

  // The place of a control together with the parts beside it (a browse button, up-down).
  RECT PlaceWithPart(const char* name) {
    HWND control = window.Control(name);
    RECT place = PlaceOf(control);
    for (HWND part = GetWindow(window.Handle(), GW_CHILD); part != nullptr;
         part = GetWindow(part, GW_HWNDNEXT)) {
      const RECT partPlace = PlaceOf(part);
      // A part has the same top edge, starts at most 2 units right of the control and is no tab
      // stop, which keeps out the separate buttons. The right edge grows with each part found, so
      // the next part is measured from there.
      if (partPlace.top == place.top && partPlace.left >= place.right &&
          partPlace.left <= place.right + 2 &&
          (GetWindowLongW(part, GWL_STYLE) & WS_TABSTOP) == 0) {
        place.right = partPlace.right;
        place.bottom = std::max(place.bottom, partPlace.bottom);
      }
    }
    return place;
  }

  std::wstring ClassOf(HWND control) {
    wchar_t name[64]{};
    GetClassNameW(control, name, 64);
    return name;
  }

  std::wstring Status() {
    HWND bar = window.Control("StatusBar1");
    std::wstring text(512, L'\0');
    SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    // Going through c_str cuts the 512-character buffer at the terminating NUL; returned whole, it
    // would equal no expected text.
    return text.c_str();
  }

  // The mouse moving over a control, as the message loop sees it.
  void HoverOver(HWND control) {
    // Passed straight to the window's loop step, so the hint doesn't depend on where the real
    // pointer is.
    MSG move{control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), 0, {}};
    window.PreTranslateMessage(move);
  }

  // Declared before window, so it is destroyed after it and can still take calls while the window
  // goes away.
  FakeEvents events;
  MainWindow window;
};

struct ControlRow {
  const char* name;
  const wchar_t* className;
  RECT place;           // with a file-name field's button and a spin edit's up-down
  const wchar_t* text;  // nullptr: not checked
  const wchar_t* hint;  // nullptr: none
};

// Checks the state the window starts in, before it is shown: the layout, the default texts, and
// which of the two check boxes is ticked.
TEST_F(MainWindowTest, EveryControlHasItsKindPlaceTextAndHint) {
  const wchar_t* hotKeyHint = L"Enter cursor and press key combination required";
  const ControlRow rows[] = {
      {"Image1", L"Static", {2, 2, 130, 130}, nullptr, nullptr},
      {"HotKey1", L"msctls_hotkey32", {357, 14, 463, 33}, nullptr, hotKeyHint},
      {"HotKey2", L"msctls_hotkey32", {357, 42, 463, 61}, nullptr, hotKeyHint},
      {"HotKey3", L"msctls_hotkey32", {357, 70, 463, 89}, nullptr, hotKeyHint},
      {"HotKey4", L"msctls_hotkey32", {357, 99, 463, 118}, nullptr, hotKeyHint},
      {"EditName", L"Edit", {124, 127, 465, 148}, L"", L"Default text editor to use"},
      {"KeyName", L"Edit", {85, 158, 337, 179}, L"", L"Key string for encryption/decryption"},
      {"LineValue", L"Edit", {419, 157, 462, 179}, L"100", L"Encrypted text line length "},
      {"ClipFileName", L"Edit", {85, 190, 357, 211}, L"", L"File to Load/Save clipboard content"},
      {"Button2", L"Button", {369, 188, 414, 213}, L"Load", L"Load file into clipboard"},
      {"Button1", L"Button", {419, 188, 464, 213}, L"Save", L"Save clipboard to file"},
      {"DelClip",
       L"Button",
       {18, 222, 362, 239},
       L"Delete clipboard content after action (recommended)",
       L"Clears only for first three hotkey options"},
      {"Button3", L"Button", {419, 218, 464, 243}, L"Clear", L"Clear clipboard content"},
      {"Protected",
       L"Button",
       {18, 248, 418, 265},
       L"Protected envelope ([v2]: only this version and later decrypt it)",
       L"Encrypt with a salted, slow key and detect any change; \"[v]\" and \"[v2]\" both "
       L"decrypt"},
      {"StatusBar1", L"msctls_statusbar32", {0, 275, 477, 294}, nullptr, nullptr},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    HWND control = window.Control(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassOf(control), row.className);
    const RECT place = PlaceWithPart(row.name);
    EXPECT_THAT((std::vector<LONG>{place.left, place.top, place.right, place.bottom}),
                ElementsAre(row.place.left, row.place.top, row.place.right, row.place.bottom));
    if (row.text != nullptr) {
      EXPECT_EQ(WindowText(control), row.text);
    }
    // Puts a known text in the status bar first: a control with a hint must replace it, and one
    // without must leave it alone.
    window.ShowStatus(u"before");
    HoverOver(control);
    EXPECT_EQ(Status(), row.hint != nullptr ? row.hint : L"before");
  }
  EXPECT_EQ(SendMessageW(window.Control("DelClip"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(window.Control("Protected"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_NE(SendMessageW(window.Control("Image1"), STM_GETICON, 0, 0), 0);
  EXPECT_EQ(WindowText(window.Handle()), L"Textmantle");
  RECT client{};
  GetClientRect(window.Handle(), &client);
  EXPECT_EQ(AtStandardDpi(client.right), 477);
  EXPECT_EQ(AtStandardDpi(client.bottom), 294);
}

TEST_F(MainWindowTest, CaptionsSitAtTheirPlaces) {
  struct LabelRow {
    const char* name;
    POINT place;
    const wchar_t* caption;
  };
  const LabelRow rows[] = {
      {"Label1", {124, 15}, L"Copy and encrypt/decrypt in place"},
      {"Label2", {124, 43}, L"Copy and encrypt/decrypt to editor"},
      {"Label3", {124, 71}, L"Copy to editor without encrypt/decrypt"},
      {"Label6", {124, 99}, L"Copy and encrypt/decrypt"},
      {"Label4", {18, 160}, L"Key string"},
      {"Label5", {350, 160}, L"Line length"},
      {"Label7", {18, 192}, L"Clip file"},
  };
  for (const LabelRow& row : rows) {
    SCOPED_TRACE(row.name);
    const RECT place = PlaceOf(window.Control(row.name));
    // Only the left and top edges are compared, so a caption's width is not fixed by this test.
    EXPECT_EQ(place.left, row.place.x);
    EXPECT_EQ(place.top, row.place.y);
    EXPECT_EQ(WindowText(window.Control(row.name)), row.caption);
  }
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheirOrderAndComesRound) {
  Show();
  // The order is not that of the hot keys' numbers: HotKey3 comes after LineValue. HotKey1 stands
  // at both ends to show that Tab comes round.
  const std::vector<std::string> order = {
      "HotKey1", "HotKey2", "EditName", "KeyName",      "LineValue", "HotKey3",   "DelClip",
      "HotKey4", "Button1", "Button2",  "ClipFileName", "Button3",   "Protected", "HotKey1"};
  SetFocus(window.Control("HotKey1"));
  std::vector<std::string> visited = {"HotKey1"};
  for (std::size_t i = 1; i < order.size(); ++i) {
    MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // True means the window used the key for moving the focus, so it needs no dispatching.
    ASSERT_TRUE(window.PreTranslateMessage(tab));
    // Finds the name of the control now in focus. If the focus lands on a control not listed,
    // nothing is added and the comparison below fails.
    for (const std::string& name : order) {
      if (window.Control(name) == GetFocus()) {
        visited.push_back(name);
        // Without this, HotKey1 would be added twice, as it is in the list twice.
        break;
      }
    }
  }
  EXPECT_THAT(visited, ElementsAreArray(order));
}

// A hot key value has the virtual key in its low byte and the modifiers above it: 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt. 0xA074 is thus Shift and Alt with 0x74, F5. The control keeps its own
// flags in the high byte instead. Home and Delete also get the extended flag there, which is
// dropped again on reading, so the value comes back unchanged.
TEST_F(MainWindowTest, HotKeyValuesMapToTheControlsFlagsAndBack) {
  struct Row {
    std::uint32_t value;
    WORD control;  // HKM_GETHOTKEY after SetHotKey
  };
  const Row rows[] = {
      {0, 0},
      {0x4031, MAKEWORD('1', HOTKEYF_CONTROL)},                // Ctrl+1
      {0xA074, MAKEWORD(VK_F5, HOTKEYF_SHIFT | HOTKEYF_ALT)},  // Shift+Alt+F5
      {0xE041, MAKEWORD('A', HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)},
      {0x4024, MAKEWORD(VK_HOME, HOTKEYF_CONTROL | HOTKEYF_EXT)},  // named Home, not Num 7
      {0x802E, MAKEWORD(VK_DELETE, HOTKEYF_ALT | HOTKEYF_EXT)},
      {0x4000, MAKEWORD(0, HOTKEYF_CONTROL)},  // Ctrl held, no key yet
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    window.SetHotKey(Slot::IntoEditor, row.value);
    EXPECT_EQ(LOWORD(SendMessageW(window.Control("HotKey2"), HKM_GETHOTKEY, 0, 0)), row.control);
    EXPECT_EQ(window.HotKey(Slot::IntoEditor), row.value);
  }
  EXPECT_TRUE(events.calls.empty()) << "setting a field is no change by the user";

  // A key the control holds without a modifier reads with Ctrl.
  SendMessageW(window.Control("HotKey2"), HKM_SETHOTKEY, 'Q', 0);
  // 'Q' is 0x51, and the added Ctrl bit 0x4000 makes 0x4051.
  EXPECT_EQ(window.HotKey(Slot::IntoEditor), 0x4051u);
}

TEST_F(MainWindowTest, AKeyPressedInAHotKeyFieldIsTakenWithCtrlAndReported) {
  Show();
  HWND field = window.Control("HotKey3");
  SetFocus(field);
  // The last argument carries a repeat count of 1 and the scan code, as a real key press does; the
  // release below also sets the two top bits.
  SendMessageW(field, WM_KEYDOWN, '7', 0x00080001);
  SendMessageW(field, WM_KEYUP, '7', 0xC0080001);
  EXPECT_EQ(window.HotKey(Slot::CopyIntoEditor), 0x4037u);
  EXPECT_THAT(events.calls, testing::Contains("HotKeyChanged(3)"));
  // With the line above: at least one report came and none of another kind, while the number of
  // reports is left open.
  EXPECT_THAT(events.calls, testing::Each("HotKeyChanged(3)"));
}

// The range is 20 to 1000, applied on reading whatever the field shows: 5 gives 20 and 5000 gives
// 1000. An empty field counts as 20, and 99999999999, too large for 32 bits, still gives 1000
// instead of wrapping round.
TEST_F(MainWindowTest, LineValueIsAlwaysWithinItsRange) {
  HWND edit = window.Control("LineValue");
  struct Row {
    const wchar_t* typed;
    int value;
  };
  const Row rows[] = {{L"64", 64}, {L"5", 20},  {L"5000", 1000}, {L"99999999999", 1000},
                      {L"", 20},   {L"20", 20}, {L"1000", 1000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.typed)));
    SetWindowTextW(edit, row.typed);
    EXPECT_EQ(window.LineValue(), row.value);
  }
  window.SetLineValue(300);
  EXPECT_EQ(WindowText(edit), L"300");
  EXPECT_EQ(window.LineValue(), 300);
}

// The masking concerns only what is displayed: the key comes back in full, with its accented and
// Cyrillic letters. It is written into an object of the caller's, not returned as a plain string.
TEST_F(MainWindowTest, KeyStringIsMaskedAndReadWhole) {
  HWND edit = window.Control("KeyName");
  EXPECT_NE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD, 0);
  EXPECT_NE(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
  SetWindowTextW(edit, L"s\u00e9cr\u00eat \u043a\u043b\u044e\u0447");
  SecretU16String key;
  window.KeyName(key);
  EXPECT_EQ(key.value(), u"s\u00e9cr\u00eat \u043a\u043b\u044e\u0447");
}

// Text passes through unchanged, including the quotes around a path with spaces and characters
// outside the system's code page.
TEST_F(MainWindowTest, TextFieldsAndCheckBoxPassTheirValues) {
  window.SetEditName(u"\"C:\\Program Files\\Editor\\\u00e9dit.exe\"");
  EXPECT_EQ(window.EditName(), u"\"C:\\Program Files\\Editor\\\u00e9dit.exe\"");
  window.SetClipFileName(u"D:\\clips\\\u65e5\u672c.cl9");
  EXPECT_EQ(window.ClipFileName(), u"D:\\clips\\\u65e5\u672c.cl9");
  EXPECT_TRUE(window.DelClip());
  SendMessageW(window.Control("DelClip"), BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_FALSE(window.DelClip());
  window.SetProtectedEnvelope(true);
  EXPECT_TRUE(window.ProtectedEnvelope());
  window.SetProtectedEnvelope(false);
  EXPECT_FALSE(window.ProtectedEnvelope());
}

TEST_F(MainWindowTest, ButtonsShowAndCloseReachTheLogic) {
  // Calls the window's Show directly, as the fixture's Show would clear the "Shown" call that is
  // checked here.
  window.Show(SW_SHOWNORMAL);
  Pump();
  EXPECT_THAT(events.calls, ElementsAre("Shown"));
  events.calls.clear();
  for (const char* button : {"Button1", "Button2", "Button3"}) {
    SendMessageW(window.Control(button), BM_CLICK, 0, 0);
  }
  // Closing reports to the logic and then destroys the window, after which Handle gives null;
  // nothing may use the controls from here on.
  SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  EXPECT_THAT(events.calls, ElementsAre("SaveClicked", "LoadClicked", "ClearClicked", "Closing"));
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST_F(MainWindowTest, ErrorsOfTheLogicEndInTheErrorBoxAndWarningsInTheirOwn) {
  Show();
  // The text the fake's next call fails with; the window has to catch it at the button click and
  // show it in a box under the program's name.
  events.failure = "Cannot open clipboard";
  const MessageBoxSeen error =
      WhileClosingMessageBox([&] { SendMessageW(window.Control("Button3"), BM_CLICK, 0, 0); });
  EXPECT_EQ(error.title, L"Textmantle");
  EXPECT_EQ(error.text, L"Cannot open clipboard");

  const MessageBoxSeen warning = WhileClosingMessageBox(
      [&] { window.ShowWarning(u"Ctrl+\u00c4 couldn't be assigned to a hotkey."); });
  EXPECT_EQ(warning.title, L"Warning");
  EXPECT_EQ(warning.text, L"Ctrl+\u00c4 couldn't be assigned to a hotkey.");
}

TEST_F(MainWindowTest, MinimizingHidesTheWindowWhileTheTrayIconIsThere) {
  Show();
  // An assertion that ends the test, since the tray icon is dereferenced below.
  ASSERT_NE(window.Tray(), nullptr);
  ShowWindow(window.Handle(), SW_MINIMIZE);
  Pump();
  // Without a notification area the window stays on the task bar.
  EXPECT_EQ(IsWindowVisible(window.Handle()) == FALSE, window.Tray()->Shown());
  // Acts as a double click on the tray icon by sending the window the icon's callback message. The
  // window must then be visible and no longer minimized, whether or not it had been hidden.
  SendMessageW(window.Handle(), TrayIcon::kCallbackMessage, 0, WM_LBUTTONDBLCLK);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window.Handle()));
  EXPECT_FALSE(IsIconic(window.Handle()));
}

}  // namespace
}  // namespace textmantle
