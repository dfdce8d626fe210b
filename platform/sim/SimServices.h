/*
 * Gives a simulated process its own view of the shared desktop. SimPlatform bundles one adapter
 * for each service, all built with the same world and process id, and hands them out by reference.
 * The adapters keep no state of their own: windows, clipboard, keys, timers and locks live in
 * SimDesktopState, so what one process changes another can see. The id is passed on where the
 * world has to know the caller, for ownership checks or for records kept by process. The world
 * must outlive these objects.
 */
#pragma once

// The system services as one simulated process sees them: thin adapters that forward every
// call to the world with the id of their process.

#include "platform/Platform.h"
#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

// Windows of all processes are reachable by handle, but creating, destroying and replacing a
// procedure are done in the name of process_. The foreground and list queries also respect the
// world's setting that hides windows.
class SimWindowService final : public WindowService {
 public:
  SimWindowService(SimDesktopState& state, ProcessId process) : state_(state), process_(process) {}
  WindowHandle CreateHiddenWindow(WindowProcedure procedure) override;
  void DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) override;
  std::intptr_t SendMessage(WindowHandle window, const Message& message) override;
  bool PostMessage(WindowHandle window, const Message& message) override;
  std::intptr_t DefWindowProc(WindowHandle window, const Message& message) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  bool SeesOtherWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;
  Rect WorkArea() override;

 private:
  // A reference, not a share in ownership: SimProcessRecord builds the services with the world
  // that holds the record.
  SimDesktopState& state_;
  ProcessId process_;
};

// Opening, reading, writing and closing carry the process id, so the world can tell the holder
// from other processes. Queries such as the format count do without it.
class SimClipboardService final : public ClipboardService {
 public:
  SimClipboardService(SimDesktopState& state, ProcessId process)
      : state_(state), process_(process) {}
  bool OpenClipboard(WindowHandle owner) override;
  bool CloseClipboard() override;
  bool EmptyClipboard() override;
  std::optional<std::vector<std::uint8_t>> GetClipboardData(ClipboardFormat format) override;
  bool SetClipboardData(ClipboardFormat format, std::vector<std::uint8_t> block) override;
  void MarkContentSecret() override;
  void SetReadTimeout(std::uint32_t milliseconds) override;
  bool OwnerDidNotAnswer() const override;
  std::optional<std::u16string> ReadSelectedText() override;
  bool IsClipboardFormatAvailable(ClipboardFormat format) override;
  int CountClipboardFormats() override;
  // The simulation can always count the formats, so the answer is exact: true when there are none.
  bool IsKnownEmpty() override { return CountClipboardFormats() == 0; }
  ClipboardFormat EnumClipboardFormats(ClipboardFormat previous) override;
  std::string GetClipboardFormatName(ClipboardFormat format) override;
  ClipboardFormat RegisterClipboardFormat(std::string_view name) override;
  WindowHandle SetClipboardViewer(WindowHandle viewer) override;
  bool ChangeClipboardChain(WindowHandle remove, WindowHandle next) override;

 private:
  SimDesktopState& state_;
  ProcessId process_;
};

// Sending keys is the one call here that uses process_. Layouts, key names and mappings belong to
// the desktop and are the same for all processes.
class SimKeyboardService final : public KeyboardService {
 public:
  SimKeyboardService(SimDesktopState& state, ProcessId process)
      : state_(state), process_(process) {}
  void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, unsigned flags) override;
  std::int16_t VkKeyScan(char character) override;
  // The variant without a layout takes the active one; MapVirtualKeyEx also accepts handles that
  // are not active.
  unsigned MapVirtualKey(unsigned code, KeyMapping mapping) override;
  unsigned MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) override;
  std::string GetKeyNameText(std::uint32_t lParam) override;
  KeyboardLayout GetKeyboardLayout() override;
  KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout) override;
  std::vector<KeyboardLayout> GetKeyboardLayoutList() override;
  KeyboardLayout LoadKeyboardLayout(std::string_view name) override;
  bool UnloadKeyboardLayout(KeyboardLayout layout) override;

 private:
  SimDesktopState& state_;
  ProcessId process_;
};

// Hotkeys belong to a window of the process and are registered under its id, while atoms are
// shared by the desktop and need no caller.
class SimHotKeyService final : public HotKeyService {
 public:
  SimHotKeyService(SimDesktopState& state, ProcessId process) : state_(state), process_(process) {}
  bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                      unsigned virtualKey) override;
  bool UnregisterHotKey(WindowHandle window, int id) override;
  Atom GlobalAddAtom(std::string_view name) override;
  Atom GlobalDeleteAtom(Atom atom) override;

 private:
  SimDesktopState& state_;
  ProcessId process_;
};

// Starting programs goes through the launcher installed in the world, so nothing real is started.
// Instance locks are recorded under process_ and vanish when it is killed.
class SimProcessService final : public ProcessService {
 public:
  SimProcessService(SimDesktopState& state, ProcessId process) : state_(state), process_(process) {}
  StartResult StartProgramOrDocument(std::string_view target) override;
  bool ProcessRunning(ProcessId process) override;
  // The simulated desktop is a Windows desktop.
  std::string DefaultTextEditor() override { return "notepad.exe"; }
  // The caller owns the lock; destroying it frees the name, and a null result means the name was
  // not acquired.
  std::unique_ptr<InstanceLock> AcquireInstanceLock(std::string_view name) override;

 private:
  SimDesktopState& state_;
  ProcessId process_;
};

// Time is the fake clock of the world, shared by all processes: a wait in one of them moves it for
// the others as well. Timers need a window of this process.
class SimEventLoop final : public EventLoop {
 public:
  SimEventLoop(SimDesktopState& state, ProcessId process) : state_(state), process_(process) {}
  std::uint32_t GetTickCount() override;
  bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) override;
  bool KillTimer(WindowHandle window, std::uintptr_t id) override;
  void ProcessPendingMessages() override;
  // Returns at once when something is queued already; otherwise it jumps the clock instead of
  // sleeping.
  void WaitForMessages(std::uint32_t timeout) override;

 private:
  SimDesktopState& state_;
  ProcessId process_;
};

// Owns the adapters by value. The references it returns stay valid as long as the platform, which
// SimProcessRecord keeps on the heap for the life of the record.
class SimPlatform final : public Platform {
 public:
  // Passes the same world and id to each adapter, so they all speak for one process.
  SimPlatform(SimDesktopState& state, ProcessId process);
  WindowService& Windows() override { return windows_; }
  ClipboardService& Clipboard() override { return clipboard_; }
  KeyboardService& Keyboard() override { return keyboard_; }
  HotKeyService& HotKeys() override { return hotKeys_; }
  ProcessService& Processes() override { return processes_; }
  EventLoop& Loop() override { return loop_; }
  const CodePage& LegacyCodePage() override;
  // Takes effect for the whole desktop, not just for the process behind this platform.
  void SetLegacyCodePage(unsigned number) override;

 private:
  // Used directly for the code page alone; other calls go through the adapters, which hold their
  // own references to the same world.
  SimDesktopState& state_;
  SimWindowService windows_;
  SimClipboardService clipboard_;
  SimKeyboardService keyboard_;
  SimHotKeyService hotKeys_;
  SimProcessService processes_;
  SimEventLoop loop_;
};

}  // namespace textmantle::sim
