// The desktop as tests drive it: everything forwards to the world.

#include "platform/sim/SimDesktop.h"

#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

// Hands calls from a test to a single SimDesktopState that this object owns, so nothing is cached
// here that could go stale. Options the state rejects make the constructor throw, and no
// half-built desktop remains. Posted messages and user input only wait in the state's queue; a
// test calls RunPending or Advance before it reads what they caused.
SimDesktop::SimDesktop(SimOptions options)
    : state_(std::make_unique<SimDesktopState>(std::move(options))) {}

// Defined here because unique_ptr needs the complete SimDesktopState to delete it, and the header
// only declares that class.
SimDesktop::~SimDesktop() = default;

SimProcess& SimDesktop::Program() {
  return state_->Program();
}
SimProcess& SimDesktop::CreateProcess(std::string name) {
  return state_->CreateProcess(std::move(name));
}
void SimDesktop::KillProcess(ProcessId process) {
  state_->KillProcess(process);
}

// Only the owner's id is passed on, and the program is process 1 in every desktop, so the owner
// must come from this desktop or its id may name another process.
WindowHandle SimDesktop::CreateTopLevelWindow(SimProcess& owner, std::string title,
                                              WindowProcedure procedure) {
  return state_->CreateWindow(owner.Id(), true, std::move(title), std::move(procedure));
}
void SimDesktop::Activate(WindowHandle window) {
  state_->Activate(window);
}
std::string SimDesktop::WindowTitle(WindowHandle window) const {
  return state_->WindowTitle(window);
}
void SimDesktop::SetWindowClassName(WindowHandle window, std::string className) {
  state_->SetWindowClassName(window, std::move(className));
}
// Sets a flag that no call clears; a test that needs visible windows again builds a new desktop.
void SimDesktop::HideWindowsFromPrograms() {
  state_->HideWindowsFromPrograms();
}
// An empty string still means a separate selection exists; only nullopt means there is none.
void SimDesktop::SetSelectedText(std::optional<std::u16string> text) {
  state_->SetSelectedText(std::move(text));
}

// Ctrl and C queue four events: Ctrl down, C down, C up, Ctrl up. Once they are all delivered both
// keys are up again, so IsKeyDown sees them held only from code that runs during delivery.
void SimDesktop::UserPressKeys(std::vector<std::uint8_t> virtualKeys) {
  state_->UserPressKeys(virtualKeys);
}
bool SimDesktop::IsKeyDown(std::uint8_t virtualKey) const {
  return state_->IsKeyDown(virtualKey);
}

// Procedures that keep posting new messages keep this from returning.
void SimDesktop::RunPending() {
  state_->DeliverPending();
}
void SimDesktop::Advance(std::uint32_t milliseconds) {
  state_->Advance(milliseconds);
}
// The 64-bit clock starts at 1000000 and is cut to 32 bits here, so it wraps to 0 after
// 4294967295; compare times by unsigned subtraction.
std::uint32_t SimDesktop::Now() const {
  return static_cast<std::uint32_t>(state_->Now());
}

// Refers to the live record, which grows with later events and is emptied by ClearSentKeyEvents;
// copy it to keep a snapshot.
const std::vector<SimKeyEvent>& SimDesktop::SentKeyEvents() const {
  return state_->SentKeyEvents();
}
void SimDesktop::ClearSentKeyEvents() {
  state_->ClearSentKeyEvents();
}
const std::vector<WindowHandle>& SimDesktop::RaisedWindows() const {
  return state_->RaisedWindows();
}
const std::vector<std::string>& SimDesktop::StartedTargets() const {
  return state_->StartedTargets();
}
void SimDesktop::SetLauncher(Launcher launcher) {
  state_->SetLauncher(std::move(launcher));
}

std::vector<ClipboardFormat> SimDesktop::ClipboardFormats() const {
  return state_->ClipboardFormats();
}
std::optional<std::vector<std::uint8_t>> SimDesktop::ClipboardBlock(ClipboardFormat format) const {
  return state_->ClipboardBlock(format);
}
bool SimDesktop::ClipboardIsOpen() const {
  return state_->ClipboardIsOpen();
}
// Nonzero exactly while ClipboardIsOpen is true, as that tests the same id.
ProcessId SimDesktop::ClipboardHolder() const {
  return state_->ClipboardHolder();
}
std::uint32_t SimDesktop::ClipboardSequence() const {
  return state_->ClipboardSequence();
}
bool SimDesktop::ClipboardMarkedSecret() const {
  return state_->ClipboardMarkedSecret();
}

void SimDesktop::SilenceClipboardOwner(ProcessId process) {
  state_->SilenceClipboardOwner(process);
}

const std::vector<SimClipboardRead>& SimDesktop::ClipboardReads() const {
  return state_->ClipboardReads();
}

int SimDesktop::ClipboardEnumerations() const {
  return state_->ClipboardEnumerations();
}
void SimDesktop::SetBlockSlack(std::size_t bytes) {
  state_->SetBlockSlack(bytes);
}
WindowHandle SimDesktop::ClipboardViewerHead() const {
  return state_->ClipboardViewerHead();
}

int SimDesktop::AtomReferences(std::string_view name) const {
  return state_->AtomReferences(name);
}
int SimDesktop::AtomCount() const {
  return state_->AtomCount();
}
std::vector<SimHotKeyRegistration> SimDesktop::HotKeyRegistrations() const {
  return state_->HotKeyRegistrations();
}

std::vector<KeyboardLayout> SimDesktop::LoadedLayouts() const {
  return state_->LoadedLayouts();
}
void SimDesktop::SetActiveLayout(std::string_view layoutName) {
  state_->SetActiveLayout(layoutName);
}

bool SimDesktop::InstanceLockHeld(std::string_view name) const {
  return state_->InstanceLockHeld(name);
}

// The reference is valid only while this desktop lives.
SimDesktopState& SimDesktop::State() {
  return *state_;
}

}  // namespace textmantle::sim
