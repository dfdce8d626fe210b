// The services of one simulated process: each call goes to the world with the process's id.

#include "platform/sim/SimServices.h"

namespace textmantle::sim {

// --- Windows

WindowHandle SimWindowService::CreateHiddenWindow(WindowProcedure procedure) {
  // The window is recorded under this process, which is how KillProcess finds the windows to
  // remove.
  return state_.CreateWindow(process_, false, {}, std::move(procedure));
}
void SimWindowService::DestroyWindow(WindowHandle window) {
  state_.DestroyWindow(process_, window);
}
// Any process may ask about any window, so no id is passed.
bool SimWindowService::IsWindow(WindowHandle window) {
  return state_.IsWindow(window);
}
WindowProcedure SimWindowService::SetWindowProcedure(WindowHandle window,
                                                     WindowProcedure procedure) {
  return state_.SetWindowProcedure(process_, window, std::move(procedure));
}
// Carries no process id, so a message can go to a window of another process. The handler's answer
// comes back through this call.
std::intptr_t SimWindowService::SendMessage(WindowHandle window, const Message& message) {
  return state_.SendMessage(window, message);
}
// Goes into the one queue of the desktop and is handled when some process pumps it.
bool SimWindowService::PostMessage(WindowHandle window, const Message& message) {
  return state_.PostMessage(window, message);
}
// The simulated system has no default behaviour, so a procedure that passes a message on gets 0.
std::intptr_t SimWindowService::DefWindowProc(WindowHandle, const Message&) {
  return 0;
}
// While windows are hidden the process is told there is no foreground window, but the world still
// has one and DeliverInput keeps sending keys to it.
WindowHandle SimWindowService::GetForegroundWindow() {
  return state_.WindowsHidden() ? kNoWindow : state_.ForegroundWindow();
}
// While windows are hidden this fails without asking the world, so the foreground window stays as
// it is.
bool SimWindowService::SetForegroundWindow(WindowHandle window) {
  return !state_.WindowsHidden() && state_.SetForegroundWindow(window);
}
std::vector<WindowHandle> SimWindowService::TopLevelWindows() {
  return state_.WindowsHidden() ? std::vector<WindowHandle>() : state_.TopLevelWindows();
}
// Lets a caller tell a desktop without windows from one that hides them, since TopLevelWindows
// returns an empty list in both cases.
bool SimWindowService::SeesOtherWindows() {
  return !state_.WindowsHidden();
}
// Unlike the foreground and list queries, this one and WindowClassName answer for a known handle
// even while windows are hidden.
ProcessId SimWindowService::WindowProcess(WindowHandle window) {
  return state_.WindowProcess(window);
}
std::string SimWindowService::WindowClassName(WindowHandle window) {
  return state_.WindowClassName(window);
}
Rect SimWindowService::WorkArea() {
  return state_.WorkArea();
}

// --- Clipboard

bool SimClipboardService::OpenClipboard(WindowHandle owner) {
  return state_.OpenClipboard(process_, owner);
}
bool SimClipboardService::CloseClipboard() {
  return state_.CloseClipboard(process_);
}
bool SimClipboardService::EmptyClipboard() {
  return state_.EmptyClipboard(process_);
}
std::optional<std::vector<std::uint8_t>> SimClipboardService::GetClipboardData(
    ClipboardFormat format) {
  return state_.GetClipboardData(process_, format);
}
// The block is moved on, so the caller's data is not copied at this step.
bool SimClipboardService::SetClipboardData(ClipboardFormat format,
                                           std::vector<std::uint8_t> block) {
  return state_.SetClipboardData(process_, format, std::move(block));
}
void SimClipboardService::MarkContentSecret() {
  state_.MarkContentSecret(process_);
}
// Passes no process id and does not need the clipboard to be open for this process.
std::optional<std::u16string> SimClipboardService::ReadSelectedText() {
  return state_.SelectedText();
}
// Like the count below, this asks without a process id, so it does not depend on who holds the
// clipboard open.
bool SimClipboardService::IsClipboardFormatAvailable(ClipboardFormat format) {
  return state_.IsClipboardFormatAvailable(format);
}
int SimClipboardService::CountClipboardFormats() {
  return state_.CountClipboardFormats();
}
// Set for this process alone; the id keeps it apart from the timeouts of others.
void SimClipboardService::SetReadTimeout(std::uint32_t milliseconds) {
  state_.SetClipboardReadTimeout(process_, milliseconds);
}

// Asks about this process's own reads, which is why the id is passed.
bool SimClipboardService::OwnerDidNotAnswer() const {
  return state_.ClipboardOwnerDidNotAnswer(process_);
}

ClipboardFormat SimClipboardService::EnumClipboardFormats(ClipboardFormat previous) {
  return state_.EnumClipboardFormats(process_, previous);
}
std::string SimClipboardService::GetClipboardFormatName(ClipboardFormat format) {
  return state_.GetClipboardFormatName(format);
}
// Registration is not tied to a process, so two processes that register the same name can exchange
// data under it.
ClipboardFormat SimClipboardService::RegisterClipboardFormat(std::string_view name) {
  return state_.RegisterClipboardFormat(name);
}
WindowHandle SimClipboardService::SetClipboardViewer(WindowHandle viewer) {
  return state_.SetClipboardViewer(process_, viewer);
}
// The world gets both handles but not the caller, unlike in SetClipboardViewer.
bool SimClipboardService::ChangeClipboardChain(WindowHandle remove, WindowHandle next) {
  return state_.ChangeClipboardChain(remove, next);
}

// --- Keyboard

void SimKeyboardService::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode,
                                      unsigned flags) {
  state_.SendKeyEvent(process_, virtualKey, scanCode, flags);
}
std::int16_t SimKeyboardService::VkKeyScan(char character) {
  return state_.VkKeyScan(character);
}
// Uses the layout active at the moment of the call, so the same code can map differently after a
// switch.
unsigned SimKeyboardService::MapVirtualKey(unsigned code, KeyMapping mapping) {
  return state_.MapVirtualKeyEx(code, mapping, state_.ActiveLayout());
}
unsigned SimKeyboardService::MapVirtualKeyEx(unsigned code, KeyMapping mapping,
                                             KeyboardLayout layout) {
  return state_.MapVirtualKeyEx(code, mapping, layout);
}
std::string SimKeyboardService::GetKeyNameText(std::uint32_t lParam) {
  return state_.GetKeyNameText(lParam);
}
KeyboardLayout SimKeyboardService::GetKeyboardLayout() {
  return state_.ActiveLayout();
}
// There is one active layout for the whole desktop, so a switch made here shows in the
// GetKeyboardLayout of other processes too.
KeyboardLayout SimKeyboardService::ActivateKeyboardLayout(KeyboardLayout layout) {
  return state_.ActivateKeyboardLayout(layout);
}
std::vector<KeyboardLayout> SimKeyboardService::GetKeyboardLayoutList() {
  return state_.LoadedLayouts();
}
KeyboardLayout SimKeyboardService::LoadKeyboardLayout(std::string_view name) {
  return state_.LoadKeyboardLayout(name);
}
// Unloading the active layout also changes which one is active, for all processes.
bool SimKeyboardService::UnloadKeyboardLayout(KeyboardLayout layout) {
  return state_.UnloadKeyboardLayout(layout);
}

// --- Hotkeys and atoms

bool SimHotKeyService::RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                                      unsigned virtualKey) {
  return state_.RegisterHotKey(process_, window, id, modifiers, virtualKey);
}
bool SimHotKeyService::UnregisterHotKey(WindowHandle window, int id) {
  return state_.UnregisterHotKey(process_, window, id);
}
// The references are counted for the desktop, not for the process, so each add needs its own
// delete.
Atom SimHotKeyService::GlobalAddAtom(std::string_view name) {
  return state_.GlobalAddAtom(name);
}
Atom SimHotKeyService::GlobalDeleteAtom(Atom atom) {
  return state_.GlobalDeleteAtom(atom);
}

// --- Processes

StartResult SimProcessService::StartProgramOrDocument(std::string_view target) {
  return state_.StartProgramOrDocument(target);
}
bool SimProcessService::ProcessRunning(ProcessId process) {
  return state_.ProcessAlive(process);
}
// The lock is tied to this process and ends with it, even if the returned object lives longer.
std::unique_ptr<InstanceLock> SimProcessService::AcquireInstanceLock(std::string_view name) {
  return state_.AcquireInstanceLock(process_, name);
}

// --- Event loop

std::uint32_t SimEventLoop::GetTickCount() {
  return static_cast<std::uint32_t>(state_.Now());
}
bool SimEventLoop::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) {
  return state_.SetTimer(process_, window, id, interval);
}
bool SimEventLoop::KillTimer(WindowHandle window, std::uintptr_t id) {
  return state_.KillTimer(process_, window, id);
}
// Delivers the queue of the whole desktop, so handlers of other processes run inside this call as
// well.
void SimEventLoop::ProcessPendingMessages() {
  state_.DeliverPending();
}
// At most moves the clock and queues ticks; they are handled by a following
// ProcessPendingMessages.
void SimEventLoop::WaitForMessages(std::uint32_t timeout) {
  state_.WaitForMessages(timeout);
}

// --- All of them

SimPlatform::SimPlatform(SimDesktopState& state, ProcessId process)
    : state_(state),
      windows_(state, process),
      clipboard_(state, process),
      keyboard_(state, process),
      hotKeys_(state, process),
      processes_(state, process),
      loop_(state, process) {}

// The code page is a setting of the desktop, so all processes share it. A change also affects the
// bytes GetKeyNameText returns.
const CodePage& SimPlatform::LegacyCodePage() {
  return state_.LegacyCodePage();
}
void SimPlatform::SetLegacyCodePage(unsigned number) {
  state_.SetLegacyCodePage(number);
}

}  // namespace textmantle::sim
