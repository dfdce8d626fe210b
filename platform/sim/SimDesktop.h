#pragma once

// An in-memory model of the Windows desktop with exactly the semantics the program relies
// on: processes and their windows, the clipboard and its viewer chain, global atoms, hotkeys,
// keyboard layouts, synthesized keystrokes, the foreground window, a fake clock and timers.
// Tests drive it as the user and the other applications would, and read what the program
// did from its records. Everything runs on the test's thread; nothing waits for real time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/SystemTypes.h"

namespace textmantle::sim {

class SimDesktopState;

// One simulated process: the program itself, or another application.
class SimProcess {
 public:
  virtual ~SimProcess() = default;
  virtual ProcessId Id() const = 0;
  virtual const std::string& Name() const = 0;
  // The system services as this process sees them.
  virtual Platform& Services() = 0;
};

struct SimKeyEvent {
  ProcessId sender;  // 0 for the user at the keyboard
  std::uint8_t virtualKey;
  std::uint8_t scanCode;
  unsigned flags;  // kKeyEventKeyUp for a key going up
  bool operator==(const SimKeyEvent&) const = default;
};

struct SimClipboardRead {
  ProcessId reader;
  ClipboardFormat format;
  bool operator==(const SimClipboardRead&) const = default;
};

struct SimHotKeyRegistration {
  WindowHandle window;
  int id;
  unsigned modifiers;
  unsigned virtualKey;
};

struct SimOptions {
  // Layouts the user has loaded, by name ("00000409", "00000407"); the first is active. A
  // name without a table in platform/layouts/KeyTables.h makes the constructor throw
  // std::invalid_argument.
  std::vector<std::string> loadedLayouts = {"00000409"};
  unsigned legacyCodePage = 1252;
  Rect workArea = {0, 0, 1920, 1040};
};

class SimDesktop {
 public:
  explicit SimDesktop(SimOptions options = {});
  ~SimDesktop();
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // The program under test: process 1, created with the desktop.
  SimProcess& Program();
  SimProcess& CreateProcess(std::string name);
  // Ends a process at once: its windows vanish without being told (so a clipboard viewer
  // dies without leaving the chain, which stays broken: a change then reaches nobody if it was
  // the head), its hotkeys, timers and instance locks are released, and a clipboard it holds
  // open is closed for it (the head is told when it changed the content meanwhile). Its
  // atoms stay, as global atoms do. Its SimProcess stays valid, but it can no longer make
  // windows, open the clipboard or take a lock.
  void KillProcess(ProcessId process);

  // A visible top-level window of an application; it comes to the front.
  WindowHandle CreateTopLevelWindow(SimProcess& owner, std::string title,
                                    WindowProcedure procedure);
  // The user clicks into a window: it comes to the front.
  void Activate(WindowHandle window);
  std::string WindowTitle(WindowHandle window) const;
  // The class the application gives its window; none by default.
  void SetWindowClassName(WindowHandle window, std::string className);
  // The programs see no other application's windows, as a Wayland client without
  // foreign-toplevel management: no foreground window, no top-level windows, no raising.
  void HideWindowsFromPrograms();
  // The user selects text in an application that keeps its selection apart from the
  // clipboard, as X11 does (PRIMARY); nullopt, the default, is a system without one.
  void SetSelectedText(std::optional<std::u16string> text);

  // The user presses and releases the keys in order (down in order, up in reverse), with the
  // active layout's scan codes. A key-down that completes a registered hotkey is posted to
  // its window as kHotKey instead of reaching the foreground window; every other key event is
  // sent to the foreground window as kKeyDown/kKeyUp. Input is delivered when messages are
  // processed: posted messages and input events of all processes wait in one queue, in the
  // order they came.
  void UserPressKeys(std::vector<std::uint8_t> virtualKeys);
  // Whether a key is down now, as the foreground application sees it while handling input.
  // The generic Shift, Ctrl and Alt are down when either side is.
  bool IsKeyDown(std::uint8_t virtualKey) const;

  // Delivers every waiting message and input event, as the applications' message loops do.
  void RunPending();
  // Lets time pass: timers fire at their due times, with messages delivered as they come.
  // As on Windows, intervals under 10 ms count as 10 ms, a timer waits in the queue at most
  // once, and KillTimer or setting the timer again drops the kTimer it has waiting.
  void Advance(std::uint32_t milliseconds);
  std::uint32_t Now() const;

  // What the program did, for tests to read.
  const std::vector<SimKeyEvent>& SentKeyEvents() const;
  void ClearSentKeyEvents();
  // Windows brought to the front by SetForegroundWindow, in order.
  const std::vector<WindowHandle>& RaisedWindows() const;
  // Targets passed to StartProgramOrDocument, in order.
  const std::vector<std::string>& StartedTargets() const;

  // How StartProgramOrDocument answers; by default every start fails with code 2 (file not
  // found). A test installs a launcher that makes the window of a simulated editor.
  using Launcher = std::function<StartResult(std::string_view target)>;
  void SetLauncher(Launcher launcher);

  // The clipboard as the system holds it.
  std::vector<ClipboardFormat> ClipboardFormats() const;  // in the system's order
  std::optional<std::vector<std::uint8_t>> ClipboardBlock(ClipboardFormat format) const;
  bool ClipboardIsOpen() const;
  ProcessId ClipboardHolder() const;  // 0 when closed
  // Counts content changes (each close after an empty or a put).
  std::uint32_t ClipboardSequence() const;
  bool ClipboardMarkedSecret() const;
  // Content that the process puts on the clipboard from now on lists its formats but is
  // never rendered, as by an owner that hangs: a read waits as long as the reader allows (the
  // system's own 30 s at most), handling messages meanwhile, and gets nothing.
  void SilenceClipboardOwner(ProcessId process);
  // Every GetClipboardData, by whom and of which format, in order; and how many
  // EnumClipboardFormats calls were made.
  const std::vector<SimClipboardRead>& ClipboardReads() const;
  int ClipboardEnumerations() const;
  // Blocks placed from now on report this many zero bytes more than were placed, as
  // allocation granularity does. Synthesized text blocks stay exact.
  void SetBlockSlack(std::size_t bytes);
  WindowHandle ClipboardViewerHead() const;

  // Atoms and hotkeys as the system holds them.
  int AtomReferences(std::string_view name) const;  // 0 when the atom does not exist
  int AtomCount() const;
  std::vector<SimHotKeyRegistration> HotKeyRegistrations() const;

  // Keyboard layouts: the layouts loaded, and the one the program's thread has active.
  std::vector<KeyboardLayout> LoadedLayouts() const;
  // Loads the layout when needed; throws std::invalid_argument when it has no table.
  void SetActiveLayout(std::string_view layoutName);

  // Single-instance locks held, by name.
  bool InstanceLockHeld(std::string_view name) const;

  SimDesktopState& State();  // for the backend's own classes

 private:
  std::unique_ptr<SimDesktopState> state_;
};

// A simulated text editor in its own process and window: text with a selection and a
// caret. Ctrl+C copies the selection (CF_UNICODETEXT, and "Rich Text Format" when rich text
// is set), Ctrl+V replaces the selection with the clipboard's text, Ctrl+Home moves the caret
// to the start. Key events reach it only while its window is in front.
//
// It opens the clipboard with its own window; when another process holds the clipboard, the
// key does nothing. Ctrl+C copies an empty selection as an empty text. Ctrl+V without text on
// the clipboard changes nothing and is not counted. Destroying the SimEditor ends its process
// (see KillProcess); it must not outlive its desktop.
class SimEditor {
 public:
  SimEditor(SimDesktop& desktop, std::string processName, std::u16string text = {});
  ~SimEditor();

  WindowHandle Window() const;
  SimProcess& Process();
  const std::u16string& Text() const;
  void SetText(std::u16string text);
  void Select(std::size_t start, std::size_t length);
  void SelectAll();
  std::u16string SelectedText() const;
  std::size_t Caret() const;
  // Rich-text source that Ctrl+C puts beside the plain text; empty for none.
  void SetRichText(std::string rtf);
  // A registered format that Ctrl+C puts beside the plain text, its block as given (such as
  // "HTML Format"); an empty block for none.
  void SetCopiedFormat(std::string name, std::string block);
  // Counts the copies it made and the pastes it received.
  int Copies() const;
  int Pastes() const;
  // It behaves as a terminal: Ctrl+Shift+C copies and Ctrl+Shift+V pastes; Ctrl+C interrupts
  // the program running in it (counted) and Ctrl+V does nothing.
  void UseTerminalKeys();
  int Interrupts() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace textmantle::sim
