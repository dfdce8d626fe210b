/*
 * Builds the main window from the rows of kMainWindowControls and translates between Win32
 * messages and the window's logic. A row's index ties the parts together: it gives the control's
 * id, its place in controls_, and its kind and hint. Messages run from the loop through
 * PreTranslateMessage to WindowProcedure and HandleMessage, and the user's actions end in Forward,
 * which calls the attached MainWindowEvents. The values live in the controls themselves, which the
 * getters and setters read and write directly. The logic has to be attached before the window is
 * first shown, because Shown is forwarded for the first showing only.
 */
#include "app/win32/MainWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "app/LineValueText.h"
#include "app/win32/ChildWindow.h"
#include "app/win32/HotKeyField.h"
#include "app/win32/ResourceIds.h"
#include "app/win32/WindowText.h"
#include "crypto/SecureWipe.h"
#include "platform/win32/WideText.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

constexpr wchar_t kClassName[] = L"TextmantleMainWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Above IDOK and IDCANCEL, which the dialog keys Enter and Escape send to the window.
constexpr int kFirstControlId = 100;
// These child windows have no row in the table. Their ids must stay clear of the rows' ids, which
// count up from 100, or HandleCommand would open a browse dialog for another control.
constexpr int kEditNameBrowseId = 200;
constexpr int kClipFileNameBrowseId = 201;
constexpr int kUpDownId = 202;
constexpr int kControlFontHeight = 12;
constexpr int kCaptionFontHeight = 13;  // labels and the check box
constexpr int kPictureSize = 128;

// The logic's handler of each control that has one.
struct Action {
  std::string_view name;
  void (*handler)(MainWindowEvents&);
};
// The names must match those of the table's rows, since HandleCommand finds the handler by
// comparing them. An action without a match here is silently ignored.
constexpr Action kActions[] = {
    {"HotKey1", [](MainWindowEvents& events) { events.HotKeyChanged(Slot::InPlace); }},
    {"HotKey2", [](MainWindowEvents& events) { events.HotKeyChanged(Slot::IntoEditor); }},
    {"HotKey3", [](MainWindowEvents& events) { events.HotKeyChanged(Slot::CopyIntoEditor); }},
    {"HotKey4", [](MainWindowEvents& events) { events.HotKeyChanged(Slot::ClipboardOnly); }},
    {"Button1", [](MainWindowEvents& events) { events.SaveClicked(); }},
    {"Button2", [](MainWindowEvents& events) { events.LoadClicked(); }},
    {"Button3", [](MainWindowEvents& events) { events.ClearClicked(); }},
};

// The size of the table stands for "not found". Control turns that into nullptr, but the constants
// below index controls_ directly, so each of their names must be a row of the table.
constexpr std::size_t IndexOfName(std::string_view name) {
  for (std::size_t i = 0; i < kMainWindowControls.size(); ++i) {
    if (kMainWindowControls[i].name == name) return i;
  }
  return kMainWindowControls.size();
}

constexpr std::size_t kEditName = IndexOfName("EditName");
constexpr std::size_t kKeyName = IndexOfName("KeyName");
constexpr std::size_t kLineValue = IndexOfName("LineValue");
constexpr std::size_t kClipFileName = IndexOfName("ClipFileName");
constexpr std::size_t kDelClip = IndexOfName("DelClip");
constexpr std::size_t kProtected = IndexOfName("Protected");

int ControlId(std::size_t index) {
  return kFirstControlId + static_cast<int>(index);
}

HICON LoadIconOfSize(int resource, int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                       IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The negative height asks for that height of the characters themselves, without the font's
// internal leading.
HFONT CreateUiFont(int height) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

// The class has no background brush, so HandleMessage paints the background at WM_ERASEBKGND.
// DefWindowProcW serves only until the constructor gives the window its own procedure.
void RegisterWindowClass() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_HOTKEY_CLASS | ICC_UPDOWN_CLASS |
                                                      ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DROPSHADOW | CS_DBLCLKS;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

MainWindow::MainWindow() : dpi_(ScreenDpi()) {
  // The static's initializer runs once per process, so a second MainWindow does not register the
  // class again.
  static const bool registered = (RegisterWindowClass(), true);
  static_cast<void>(registered);

  background_ = CreateSolidBrush(RGB(kBackgroundRed, kBackgroundGreen, kBackgroundBlue));
  controlFont_ = CreateUiFont(Scaled(kControlFontHeight));
  captionFont_ = CreateUiFont(Scaled(kCaptionFontHeight));
  bigIcon_ = LoadIconOfSize(IDI_TEXTMANTLE, GetSystemMetrics(SM_CXICON));
  smallIcon_ = LoadIconOfSize(IDI_TEXTMANTLE, GetSystemMetrics(SM_CXSMICON));
  pictureIcon_ = LoadIconOfSize(IDI_TEXTMANTLE, Scaled(kPictureSize));
  browseIcon_ = LoadIconOfSize(IDI_BROWSE, GetSystemMetrics(SM_CXSMICON));

  // The layout gives the size of the client area; AdjustWindowRectEx adds the caption and borders
  // around it. That moves left and top below zero, so the window's size has to be taken from the
  // differences.
  RECT frame{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  window_ =
      CreateWindowExW(0, kClassName, WideOfAscii(kProgramTitle).c_str(), kStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  // The window procedure is set after creation, so no message reaches a half-made object.
  if (window_ == nullptr) throw std::runtime_error("The main window could not be created");
  // The object is stored before the procedure is switched, so WindowProcedure can find it from its
  // first message on.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  CreateControls();
  SetTabOrder();
}

// The window goes first, because its controls still use the fonts, the brush and the icons.
// DestroyWindow sends its messages to this object while its members are still alive. If the user
// closed the window earlier, WM_NCDESTROY has already set window_ to null.
MainWindow::~MainWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(background_), static_cast<HGDIOBJ>(controlFont_),
                         static_cast<HGDIOBJ>(captionFont_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  for (HICON icon : {bigIcon_, smallIcon_, pictureIcon_, browseIcon_}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
}

// Lengths in the layout are for 96 dpi, and MulDiv rounds to the nearest pixel: a length of 13 at
// 144 dpi is 19.5 and becomes 20.
int MainWindow::Scaled(int length) const {
  return MulDiv(length, dpi_, USER_DEFAULT_SCREEN_DPI);
}

// The edges are scaled, not the width and height, so controls that touch in the layout still touch
// after rounding. At 120 dpi, x 10 with width 10 gives the edges 13 and 25, and a neighbour
// starting at 20 also begins at 25.
RECT MainWindow::Scaled(const ControlLayout& control) const {
  return {Scaled(control.x), Scaled(control.y), Scaled(control.x + control.width),
          Scaled(control.y + control.height)};
}

void MainWindow::CreateControls() {
  for (std::size_t i = 0; i < kControlCount; ++i) CreateControl(i);
}

// Makes the control of one row and records it in controls_ under the same index. The kind selects
// the window class, the styles and the font; a control that could not be made ends the
// construction with an exception.
void MainWindow::CreateControl(std::size_t index) {
  const ControlLayout& layout = kMainWindowControls[index];
  const RECT place = Scaled(layout);
  const int id = ControlId(index);
  const std::wstring caption = WideOfAscii(layout.caption);
  HWND control = nullptr;
  HFONT font = controlFont_;
  switch (layout.kind) {
    case ControlKind::kPicture:
      // Clipped by the captions that overlap its margin.
      control = CreateChildWindow(window_, L"STATIC", L"",
                                  SS_ICON | SS_REALSIZECONTROL | WS_CLIPSIBLINGS, 0, place, id);
      SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(pictureIcon_), 0);
      break;
    case ControlKind::kLabel: {
      // As large as its caption.
      HDC context = GetDC(window_);
      // The text must be measured with the font the label will use, not the context's default one.
      // The previous font goes back before the context is released, so captionFont_ is not left
      // selected in it.
      const HGDIOBJ previous = SelectObject(context, captionFont_);
      SIZE size{};
      GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &size);
      SelectObject(context, previous);
      ReleaseDC(window_, context);
      control =
          CreateChildWindow(window_, L"STATIC", caption.c_str(), SS_LEFT | SS_NOPREFIX, 0,
                            {place.left, place.top, place.left + size.cx, place.top + size.cy}, id);
      font = captionFont_;
      break;
    }
    case ControlKind::kHotKey:
      control = CreateHotKeyField(window_, id, place);
      // The last character of the name gives the element: a name ending in 3 goes to element 2,
      // where HotKey and SetHotKey look for slot number 3. An ending outside 1 to 4 makes at()
      // throw.
      hotKeys_.at(static_cast<std::size_t>(layout.name.back() - '1')) = control;
      break;
    case ControlKind::kFileName: {
      // A file-name row other than ClipFileName becomes editName_. Both rows must exist, since
      // IndexOf uses both fields without a check.
      const bool clipFile = index == kClipFileName;
      BrowseOptions options = clipFile ? BrowseOptions{L"Data files (*.cl9)|*.cl9", L"cl9", true}
                                       : BrowseOptions{L"All files (*.*)|*.*", L"", false};
      auto field = std::make_unique<FileNameField>(
          window_, id, clipFile ? kClipFileNameBrowseId : kEditNameBrowseId, place,
          std::move(options), browseIcon_);
      // Only the edit is entered in controls_, so reading the text, the font and the tab order
      // apply to it. The button is reached through the field object.
      control = field->Edit();
      (clipFile ? clipFileName_ : editName_) = std::move(field);
      break;
    }
    case ControlKind::kEdit:
      // The key string, masked: the only plain edit of the window.
      control = CreateChildWindow(window_, L"EDIT", L"", WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL,
                                  WS_EX_CLIENTEDGE, place, id);
      break;
    case ControlKind::kSpinEdit: {
      // The arrows sit at the right inside the spin edit's place.
      const int arrowsLeft = place.right - GetSystemMetrics(SM_CXVSCROLL);
      control = CreateChildWindow(window_, L"EDIT", L"", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
                                  WS_EX_CLIENTEDGE,
                                  {place.left, place.top, arrowsLeft, place.bottom}, id);
      upDown_ = CreateChildWindow(window_, UPDOWN_CLASSW, L"",
                                  UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_HOTTRACK,
                                  0, {arrowsLeft, place.top, place.right, place.bottom}, kUpDownId);
      SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
      // Taking a buddy may resize the arrows; they keep their place.
      SetWindowPos(upDown_, nullptr, arrowsLeft, place.top, place.right - arrowsLeft,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
      // The range is set before the position, because the arrows limit a position to the range
      // they have at that moment.
      SendMessageW(upDown_, UDM_SETRANGE32, kMinLineLength, kMaxLineLength);
      // With UDS_SETBUDDYINT this also writes the number into the edit, so the buddy has to be
      // attached by now.
      SendMessageW(upDown_, UDM_SETPOS32, 0, kInitialLineValue);
      break;
    }
    case ControlKind::kButton:
      control = CreateChildWindow(window_, L"BUTTON", caption.c_str(), WS_TABSTOP | BS_PUSHBUTTON,
                                  0, place, id);
      break;
    case ControlKind::kCheckBox:
      control = CreateChildWindow(window_, L"BUTTON", caption.c_str(), WS_TABSTOP | BS_AUTOCHECKBOX,
                                  0, place, id);
      if (index == kDelClip) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
      font = captionFont_;
      break;
    case ControlKind::kStatusBar:
      control = CreateChildWindow(window_, STATUSCLASSNAMEW, L"",
                                  CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, place, id);
      // Simple mode shows one text across the whole bar, the one ShowStatus sets through
      // SB_SIMPLEID. The CCS styles above keep the bar at the layout's place, where it would
      // otherwise align and size itself.
      SendMessageW(control, SB_SIMPLE, TRUE, 0);
      statusBar_ = control;
      break;
  }
  if (control == nullptr) {
    throw std::runtime_error("The control " + std::string(layout.name) + " could not be created");
  }
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  controls_[index] = control;
}

// The Tab key follows the order of the windows.
void MainWindow::SetTabOrder() {
  // Each control is put directly behind the one before it: the first goes to the top, the second
  // behind the first, and so on. Windows outside the list end up below the chain.
  HWND previous = HWND_TOP;
  for (const std::string_view name : kMainWindowTabOrder) {
    HWND control = Control(name);
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  }
  // Under the labels that overlap its margin.
  SetWindowPos(Control("Image1"), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND MainWindow::Control(std::string_view name) const {
  const std::size_t index = IndexOfName(name);
  return index < kControlCount ? controls_[index] : nullptr;
}

// The browse buttons and the arrows count as part of their field, so they show its hint and are
// treated like it on a right click. Both file-name fields must have been created before this is
// called.
std::optional<std::size_t> MainWindow::IndexOf(HWND control) const {
  if (control == nullptr) return std::nullopt;
  if (control == editName_->Button()) return kEditName;
  if (control == clipFileName_->Button()) return kClipFileName;
  if (control == upDown_) return kLineValue;
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (controls_[i] == control) return i;
  }
  return std::nullopt;
}

void MainWindow::Attach(MainWindowEvents& events) {
  events_ = &events;
}

void MainWindow::AttachMenu(const ProgramMenu& menu) {
  menu_ = &menu;
}

// An existing tray icon is kept when the window is shown again. ShowWindow delivers WM_SHOWWINDOW
// before it returns, so on the first showing the logic's Shown handler runs inside this call.
void MainWindow::Show(int showCommand) {
  if (!tray_) tray_ = std::make_unique<TrayIcon>(window_, smallIcon_);
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
}

void MainWindow::ShowInTray() {
  if (!tray_) tray_ = std::make_unique<TrayIcon>(window_, smallIcon_);
  // SW_SHOWMINNOACTIVE leaves the active window of another program in front.
  if (!tray_->Shown()) ShowWindow(window_, SW_SHOWMINNOACTIVE);
}

// The hint comes first, because IsDialogMessageW dispatches the messages it handles and the loop
// then skips them. After the window is destroyed window_ is null, and what is left in the queue
// takes the ordinary path.
bool MainWindow::PreTranslateMessage(MSG& message) {
  TrackHint(message);
  return window_ != nullptr && IsDialogMessageW(window_, &message) != FALSE;
}

int MainWindow::RunMessageLoop() {
  MSG message{};
  while (true) {
    // GetMessageW returns 0 for WM_QUIT and -1 for a failure, so its result cannot be tested as a
    // plain true or false. The exit code comes from PostQuitMessage, which WM_DESTROY calls with
    // 0.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    if (PreTranslateMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Shows a control's hint while the mouse is over it, and clears it when the mouse leaves.
void MainWindow::TrackHint(const MSG& message) {
  // Only the first move over a control gets further, as later ones find it in hintControl_. A
  // control without a hint changes nothing here; the old hint goes when the leave message of its
  // own control arrives.
  if (message.message == WM_MOUSEMOVE && message.hwnd != hintControl_) {
    const std::optional<std::size_t> index = IndexOf(message.hwnd);
    if (!index || kMainWindowControls[*index].hint.empty()) return;
    hintControl_ = message.hwnd;
    // Windows sends WM_MOUSELEAVE only on request and once per request, so each newly entered
    // control asks for it.
    TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, hintControl_, 0};
    TrackMouseEvent(&leave);
    ShowStatus(Utf16Of(WideOfAscii(kMainWindowControls[*index].hint)));
  } else if (message.message == WM_MOUSELEAVE && message.hwnd == hintControl_) {
    // If the mouse went straight to another control with a hint, hintControl_ already names that
    // one. The late leave message of the old control then fails the comparison and does not wipe
    // the new hint.
    hintControl_ = nullptr;
    ShowStatus(u"");
  }
}

LRESULT CALLBACK MainWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tray icon sees each message before the window does, and one it handles goes no further.
  if (tray_ && tray_->HandleMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_COMMAND:
      HandleCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      // Labels, the picture and the check box on the window's own background.
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Windows fills the control's background with the returned brush but does not take it over,
      // so the brush must outlive the controls.
      return reinterpret_cast<LRESULT>(background_);
    case WM_ACTIVATE:
      // The focus comes back to the control that had it, as in a dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The focus is remembered only if it is on a control of this window. Before that has
        // happened, activation goes to the first control of the tab order. Returning 0 keeps
        // DefWindowProcW from giving the focus to the window itself.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      } else {
        SetFocus(lastFocus_ != nullptr ? lastFocus_ : Control(kMainWindowTabOrder.front()));
      }
      return 0;
    case WM_CONTEXTMENU:
      // wParam is the window that was clicked. The window's own area, a label, the picture and the
      // status bar bring up the program's menu.
      if (!IsField(reinterpret_cast<HWND>(wParam))) ShowMenu(lParam);
      return 0;
    case WM_SHOWWINDOW:
      if (wParam != FALSE && !shown_) {
        // Set before the call, so a handler that hides and shows the window again, or throws, does
        // not cause a second Shown.
        shown_ = true;
        Forward(&MainWindowEvents::Shown);
      }
      break;
    case WM_CLOSE:
      // The logic is told while the controls still exist, so it can still read their values. If
      // its handler throws, Forward shows the error and the window closes all the same.
      Forward(&MainWindowEvents::Closing);
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // The icon was made with this window's handle, so it is removed while the handle is still
      // valid.
      tray_.reset();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // This is the last message a window gets. Clearing the stored pointer cuts the window off
      // from the object, and the null window_ tells the destructor and PreTranslateMessage that it
      // is gone.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::HandleCommand(WORD id, WORD code) {
  if (code == BN_CLICKED && id == kEditNameBrowseId) {
    editName_->Browse();
    return;
  }
  if (code == BN_CLICKED && id == kClipFileNameBrowseId) {
    clipFileName_->Browse();
    return;
  }
  // An id of 103 means row 3. IDOK and IDCANCEL are 1 and 2 and fall below the range, so they
  // trigger nothing.
  if (id < kFirstControlId || id >= ControlId(kControlCount)) return;
  const ControlLayout& control = kMainWindowControls[id - kFirstControlId];
  // The hotkey control reports a changed combination with EN_CHANGE, as an edit does.
  // Notifications of the edits and check boxes are dropped, because the logic reads those values
  // when it needs them.
  const bool acted = (control.kind == ControlKind::kHotKey && code == EN_CHANGE) ||
                     (control.kind == ControlKind::kButton && code == BN_CLICKED);
  if (!acted) return;
  for (const Action& action : kActions) {
    if (action.name == control.name) Forward(action.handler);
  }
}

// Until logic is attached, actions are dropped. The error box opens after the handler has been
// left, so the handler's local objects are already gone by then.
void MainWindow::Forward(const std::function<void(MainWindowEvents&)>& call) {
  if (events_ == nullptr) return;
  try {
    call(*events_);
  } catch (const std::exception& error) {
    ShowError(Utf8ToUtf16(error.what()));
  }
}

bool MainWindow::IsField(HWND window) const {
  const std::optional<std::size_t> index = IndexOf(window);
  if (!index) return false;
  const ControlKind kind = kMainWindowControls[*index].kind;
  return kind != ControlKind::kLabel && kind != ControlKind::kPicture &&
         kind != ControlKind::kStatusBar;
}

void MainWindow::ShowMenu(LPARAM place) {
  if (menu_ == nullptr) return;
  // The coordinates must be read as signed: a monitor to the left of the primary one has negative
  // positions, and -8 read unsigned would be 65528.
  POINT at{GET_X_LPARAM(place), GET_Y_LPARAM(place)};
  if (at.x == -1 && at.y == -1) {
    at = {0, 0};
    ClientToScreen(window_, &at);
  }
  try {
    menu_->Show(window_, at);
  } catch (const std::exception& error) {
    ShowError(Utf8ToUtf16(error.what()));
  }
}

// Slot numbers count from 1 and the array from 0. The control answers in the low word, flags and
// key together, and HotKeyFieldValue translates that.
std::uint32_t MainWindow::HotKey(Slot slot) const {
  const auto value = SendMessageW(hotKeys_.at(static_cast<std::size_t>(SlotNumber(slot) - 1)),
                                  HKM_GETHOTKEY, 0, 0);
  return HotKeyFieldValue(LOWORD(value));
}

void MainWindow::SetHotKey(Slot slot, std::uint32_t value) {
  SendMessageW(hotKeys_.at(static_cast<std::size_t>(SlotNumber(slot) - 1)), HKM_SETHOTKEY,
               HotKeyControlValue(value), 0);
}

// Copying unit by unit keeps the text intact, since wchar_t is 16 bits wide on Windows. The local
// copy is overwritten over its whole capacity before its memory is freed; the key then stays in
// the caller's object.
void MainWindow::KeyName(SecretU16String& key) const {
  std::wstring text = WindowText(controls_[kKeyName]);
  key.value().assign(text.begin(), text.end());
  SecureZero(text.data(), text.capacity() * sizeof(wchar_t));
}

// Reads the edit's text and not the position of the arrows, so a number typed by hand goes through
// LineValueOfText as it stands.
int MainWindow::LineValue() const {
  return LineValueOfText(Utf16Of(WindowText(controls_[kLineValue])));
}

// Goes through the arrows, which limit the value to their range and write it into the edit.
void MainWindow::SetLineValue(int value) {
  SendMessageW(upDown_, UDM_SETPOS32, 0, value);
}

// Returns the text as it stands, including the quotation marks Browse puts around a path with a
// space.
std::u16string MainWindow::EditName() const {
  return Utf16Of(WindowText(controls_[kEditName]));
}

void MainWindow::SetEditName(const std::u16string& text) {
  SetWindowTextW(controls_[kEditName], WideOf(text).c_str());
}

std::u16string MainWindow::ClipFileName() const {
  return Utf16Of(WindowText(controls_[kClipFileName]));
}

void MainWindow::SetClipFileName(const std::u16string& text) {
  SetWindowTextW(controls_[kClipFileName], WideOf(text).c_str());
}

bool MainWindow::DelClip() const {
  return SendMessageW(controls_[kDelClip], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindow::ProtectedEnvelope() const {
  return SendMessageW(controls_[kProtected], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetProtectedEnvelope(bool on) {
  SendMessageW(controls_[kProtected], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The converted text is a temporary that lasts until SendMessageW returns, which is enough because
// the status bar keeps its own copy.
void MainWindow::ShowStatus(const std::u16string& text) {
  SendMessageW(statusBar_, SB_SETTEXTW, SB_SIMPLEID,
               reinterpret_cast<LPARAM>(WideOf(text).c_str()));
}

// The call returns when the user closes the box. MessageBoxW runs a message loop of its own
// meanwhile, so messages still reach HandleMessage, but PreTranslateMessage is not called and the
// hints do not change.
void MainWindow::ShowWarning(const std::u16string& text) {
  MessageBoxW(window_, WideOf(text).c_str(), L"Warning", MB_OK | MB_ICONWARNING);
}

void MainWindow::ShowError(const std::u16string& text) {
  MessageBoxW(window_, WideOf(text).c_str(), WideOfAscii(kProgramTitle).c_str(),
              MB_OK | MB_ICONERROR);
}

// The outer size with caption and borders, in screen pixels and already scaled, so it fits the
// coordinates MoveWindow takes.
int MainWindow::WindowWidth() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  return frame.right - frame.left;
}

int MainWindow::WindowHeight() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  return frame.bottom - frame.top;
}

// Places the outer top left corner in screen coordinates and leaves the size, the stacking order
// and the active window alone.
void MainWindow::MoveWindow(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace textmantle
