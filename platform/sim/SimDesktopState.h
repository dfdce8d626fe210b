#pragma once

// The world of the simulated desktop: every process, window, message, timer, the clipboard,
// atoms, hotkeys, layouts and the key state. The services of SimServices.h forward to it with
// the id of the process that calls; SimDesktop exposes it to tests. Each role lives in a file
// of its own (SimProcesses.cpp, SimWindows.cpp, SimEventLoop.cpp, SimClipboard.cpp,
// SimHotKeys.cpp, SimKeyboard.cpp).
//
// Everything runs on one thread. A window procedure may call back into the world, pump
// messages itself or destroy windows, so no member holds an iterator or reference into a
// container while a procedure runs.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/SystemTypes.h"
#include "platform/layouts/KeyTables.h"
#include "platform/layouts/NameTables.h"
#include "platform/sim/SimDesktop.h"
#include "text/CodePage.h"

namespace textmantle::sim {

class SimPlatform;

// Names of atoms and clipboard formats match without regard to ASCII case, as on Windows.

// One process; its services act as this process.
class SimProcessRecord final : public SimProcess {
 public:
  SimProcessRecord(SimDesktopState& state, ProcessId id, std::string name);
  ~SimProcessRecord() override;
  ProcessId Id() const override { return id_; }
  const std::string& Name() const override { return name_; }
  Platform& Services() override;
  bool Alive() const { return alive_; }
  void MarkDead() { alive_ = false; }

 private:
  ProcessId id_;
  std::string name_;
  bool alive_ = true;
  std::unique_ptr<SimPlatform> services_;
};

struct SimWindow {
  ProcessId process = 0;
  bool topLevel = false;
  std::string title;
  std::string className;
  // Shared so that a procedure that replaces or destroys its own window while it runs stays
  // alive until it returns.
  std::shared_ptr<WindowProcedure> procedure;
  bool destroying = false;
};

struct SimTimer {
  WindowHandle window = kNoWindow;
  std::uintptr_t id = 0;
  std::uint32_t interval = 0;
  std::uint64_t due = 0;
  std::uint64_t order = 0;  // ties of due times fire in the order the timers were set
};

// A waiting message or input event. One queue for all processes and input, in order.
struct SimQueued {
  bool isInput = false;
  WindowHandle window = kNoWindow;
  Message message{MessageId::kDestroy};
  SimKeyEvent input{};
};

struct SimClipboardEntry {
  ClipboardFormat format = 0;
  bool memory = true;  // false for the handle formats (bitmap, palette, metafile)
  std::vector<std::uint8_t> block;
};

struct SimLockRecord {
  ProcessId process = 0;
  std::uint64_t serial = 0;
};

class SimDesktopState {
 public:
  explicit SimDesktopState(SimOptions options);
  ~SimDesktopState();
  SimDesktopState(const SimDesktopState&) = delete;
  SimDesktopState& operator=(const SimDesktopState&) = delete;

  // --- Processes, launcher, instance locks (SimProcesses.cpp)
  SimProcess& Program();
  SimProcess& CreateProcess(std::string name);
  void KillProcess(ProcessId process);
  bool ProcessAlive(ProcessId process) const;
  StartResult StartProgramOrDocument(std::string_view target);
  void SetLauncher(SimDesktop::Launcher launcher);
  const std::vector<std::string>& StartedTargets() const { return startedTargets_; }
  std::unique_ptr<InstanceLock> AcquireInstanceLock(ProcessId caller, std::string_view name);
  bool InstanceLockHeld(std::string_view name) const;
  void ReleaseInstanceLock(const std::string& name, std::uint64_t serial);
  const CodePage& LegacyCodePage() const { return codePage_; }
  // Throws std::invalid_argument for a page that CodePage does not support.
  void SetLegacyCodePage(unsigned number) { codePage_ = CodePage(number); }

  // --- Windows and messages (SimWindows.cpp)
  WindowHandle CreateWindow(ProcessId caller, bool topLevel, std::string title,
                            WindowProcedure procedure);
  void DestroyWindow(ProcessId caller, WindowHandle window);
  bool IsWindow(WindowHandle window) const;
  WindowProcedure SetWindowProcedure(ProcessId caller, WindowHandle window,
                                     WindowProcedure procedure);
  std::intptr_t SendMessage(WindowHandle window, const Message& message);
  bool PostMessage(WindowHandle window, const Message& message);
  WindowHandle ForegroundWindow() const;
  bool SetForegroundWindow(WindowHandle window);
  void Activate(WindowHandle window);
  std::vector<WindowHandle> TopLevelWindows() const { return zOrder_; }
  ProcessId WindowProcess(WindowHandle window) const;
  std::string WindowTitle(WindowHandle window) const;
  std::string WindowClassName(WindowHandle window) const;
  void SetWindowClassName(WindowHandle window, std::string className);
  bool WindowOf(ProcessId caller, WindowHandle window) const;
  Rect WorkArea() const { return options_.workArea; }
  const std::vector<WindowHandle>& RaisedWindows() const { return raisedWindows_; }

  // --- Clock, timers and the queue (SimEventLoop.cpp)
  std::uint64_t Now() const { return now_; }
  bool SetTimer(ProcessId caller, WindowHandle window, std::uintptr_t id, std::uint32_t interval);
  bool KillTimer(ProcessId caller, WindowHandle window, std::uintptr_t id);
  // Delivers everything waiting, including what is queued meanwhile, until nothing is left.
  void DeliverPending();
  void WaitForMessages(std::uint32_t timeout);
  void Advance(std::uint32_t milliseconds);
  void QueueInput(const SimKeyEvent& event);

  // --- Clipboard and viewer chain (SimClipboard.cpp)
  bool OpenClipboard(ProcessId caller, WindowHandle owner);
  bool CloseClipboard(ProcessId caller);
  bool EmptyClipboard(ProcessId caller);
  std::optional<std::vector<std::uint8_t>> GetClipboardData(ProcessId caller,
                                                            ClipboardFormat format);
  bool SetClipboardData(ProcessId caller, ClipboardFormat format, std::vector<std::uint8_t> block);
  void MarkContentSecret(ProcessId caller);
  void SetClipboardReadTimeout(ProcessId caller, std::uint32_t milliseconds);
  bool ClipboardOwnerDidNotAnswer(ProcessId caller) const;
  void SilenceClipboardOwner(ProcessId process) { silentProcesses_.push_back(process); }
  bool WindowsHidden() const { return windowsHidden_; }
  void HideWindowsFromPrograms() { windowsHidden_ = true; }
  const std::optional<std::u16string>& SelectedText() const { return selectedText_; }
  void SetSelectedText(std::optional<std::u16string> text) { selectedText_ = std::move(text); }
  bool IsClipboardFormatAvailable(ClipboardFormat format) const;
  int CountClipboardFormats() const;
  ClipboardFormat EnumClipboardFormats(ProcessId caller, ClipboardFormat previous);
  std::string GetClipboardFormatName(ClipboardFormat format) const;
  ClipboardFormat RegisterClipboardFormat(std::string_view name);
  WindowHandle SetClipboardViewer(ProcessId caller, WindowHandle viewer);
  bool ChangeClipboardChain(WindowHandle remove, WindowHandle next);
  std::vector<ClipboardFormat> ClipboardFormats() const;
  std::optional<std::vector<std::uint8_t>> ClipboardBlock(ClipboardFormat format) const;
  bool ClipboardIsOpen() const { return clipboardHolder_ != 0; }
  ProcessId ClipboardHolder() const { return clipboardHolder_; }
  std::uint32_t ClipboardSequence() const { return clipboardSequence_; }
  bool ClipboardMarkedSecret() const { return clipboardSecret_; }
  const std::vector<SimClipboardRead>& ClipboardReads() const { return clipboardReads_; }
  int ClipboardEnumerations() const { return clipboardEnumerations_; }
  void SetBlockSlack(std::size_t bytes) { blockSlack_ = bytes; }
  WindowHandle ClipboardViewerHead() const { return viewerHead_; }

  // --- Atoms and hotkeys (SimHotKeys.cpp)
  bool RegisterHotKey(ProcessId caller, WindowHandle window, int id, unsigned modifiers,
                      unsigned virtualKey);
  bool UnregisterHotKey(ProcessId caller, WindowHandle window, int id);
  Atom GlobalAddAtom(std::string_view name);
  Atom GlobalDeleteAtom(Atom atom);
  int AtomReferences(std::string_view name) const;
  int AtomCount() const { return atoms_.Count(); }
  std::vector<SimHotKeyRegistration> HotKeyRegistrations() const { return hotKeys_; }
  // The registration that a key-down of virtualKey completes with the modifiers held.
  std::optional<SimHotKeyRegistration> MatchHotKey(unsigned modifiers, unsigned virtualKey) const;

  // --- Keyboard: layouts, key events, key state (SimKeyboard.cpp)
  void SendKeyEvent(ProcessId caller, std::uint8_t virtualKey, std::uint8_t scanCode,
                    unsigned flags);
  void UserPressKeys(const std::vector<std::uint8_t>& virtualKeys);
  bool IsKeyDown(std::uint8_t virtualKey) const;
  std::int16_t VkKeyScan(char character) const;
  unsigned MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) const;
  std::string GetKeyNameText(std::uint32_t lParam) const;
  KeyboardLayout ActiveLayout() const { return activeLayout_; }
  KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout);
  std::vector<KeyboardLayout> LoadedLayouts() const;
  KeyboardLayout LoadKeyboardLayout(std::string_view name);
  bool UnloadKeyboardLayout(KeyboardLayout layout);
  // Throws std::invalid_argument when no table of that name exists; loads it when needed.
  void SetActiveLayout(std::string_view name);
  const std::vector<SimKeyEvent>& SentKeyEvents() const { return sentKeyEvents_; }
  void ClearSentKeyEvents() { sentKeyEvents_.clear(); }
  // Applies one input event: key state, hotkey, or the foreground window's key message.
  void DeliverInput(const SimKeyEvent& event);

 private:
  SimWindow* FindWindow(WindowHandle window);
  const SimWindow* FindWindow(WindowHandle window) const;
  // Takes a window out of the world without telling it.
  void RemoveWindow(WindowHandle window);
  void PostDueTimers();
  std::optional<std::uint64_t> NextTimerDue() const;
  void RemoveQueuedTimer(WindowHandle window, std::uintptr_t id);
  // Ends the caller's access; tells the chain head when the content changed.
  void FinishClipboardAccess();
  // Handles messages until the read timeout has passed: what a read of a hung owner does.
  void WaitForSilentOwner();
  std::vector<ClipboardFormat> AvailableFormats() const;
  const SimClipboardEntry* StoredEntry(ClipboardFormat format) const;
  const KeyboardLayoutTable* LayoutTable(KeyboardLayout layout) const;
  unsigned HeldModifiers(std::uint8_t except) const;

  SimOptions options_;
  CodePage codePage_;

  // Processes. Records stay after a process dies, so references to them remain valid.
  std::map<ProcessId, std::unique_ptr<SimProcessRecord>> processes_;
  ProcessId nextProcess_ = 1;
  SimDesktop::Launcher launcher_;
  std::vector<std::string> startedTargets_;
  std::map<std::string, SimLockRecord, std::less<>> locks_;
  std::uint64_t nextLockSerial_ = 1;
  // Expires with the world; locks handed out check it before releasing.
  std::shared_ptr<SimDesktopState*> self_;

  // Windows, front to back for the top-level ones.
  std::map<WindowHandle, SimWindow> windows_;
  WindowHandle nextWindow_ = 0x10010;
  std::vector<WindowHandle> zOrder_;
  std::vector<WindowHandle> raisedWindows_;

  // Clock, timers, queue.
  std::uint64_t now_ = 1000000;
  std::vector<SimTimer> timers_;
  std::uint64_t nextTimerOrder_ = 0;
  std::deque<SimQueued> queue_;

  // Clipboard.
  std::vector<SimClipboardEntry> clipboard_;
  ProcessId clipboardHolder_ = 0;
  WindowHandle clipboardOpenWindow_ = kNoWindow;
  WindowHandle clipboardOwner_ = kNoWindow;
  bool clipboardChanged_ = false;
  bool clipboardSecret_ = false;
  // The selection that X11 keeps apart from the clipboard; Windows has none.
  std::optional<std::u16string> selectedText_;
  bool windowsHidden_ = false;
  std::uint32_t clipboardSequence_ = 0;
  std::size_t blockSlack_ = 0;
  // The process whose put made the content, and those that never render theirs.
  ProcessId clipboardOwnerProcess_ = 0;
  std::vector<ProcessId> silentProcesses_;
  std::uint32_t clipboardReadTimeout_ = 0;
  bool clipboardOwnerTimedOut_ = false;
  std::vector<SimClipboardRead> clipboardReads_;
  int clipboardEnumerations_ = 0;
  WindowHandle viewerHead_ = kNoWindow;
  ClipboardFormatRegistry formats_;

  // Atoms and hotkeys.
  AtomTable atoms_;
  std::vector<SimHotKeyRegistration> hotKeys_;

  // Keyboard.
  std::vector<const KeyboardLayoutTable*> loadedLayouts_;
  KeyboardLayout activeLayout_ = 0;
  std::array<bool, 256> keyDown_{};
  std::vector<SimKeyEvent> sentKeyEvents_;
};

}  // namespace textmantle::sim
