// Processes, the launcher and single-instance locks.

#include <algorithm>

#include "platform/sim/SimDesktopState.h"
#include "platform/sim/SimServices.h"

namespace textmantle::sim {

namespace {

// Releases its name when destroyed. It watches the world through a weak pointer, so a lock that
// outlives the desktop does nothing.
class SimInstanceLock final : public InstanceLock {
 public:
  SimInstanceLock(std::weak_ptr<SimDesktopState*> world, std::string name, std::uint64_t serial)
      : world_(std::move(world)), name_(std::move(name)), serial_(serial) {}
  ~SimInstanceLock() override {
    if (auto world = world_.lock()) (*world)->ReleaseInstanceLock(name_, serial_);
  }
  // Two copies would both try to release the same name.
  SimInstanceLock(const SimInstanceLock&) = delete;
  SimInstanceLock& operator=(const SimInstanceLock&) = delete;

 private:
  std::weak_ptr<SimDesktopState*> world_;
  std::string name_;
  std::uint64_t serial_;
};

}  // namespace

SimProcessRecord::SimProcessRecord(SimDesktopState& state, ProcessId id, std::string name)
    : id_(id), name_(std::move(name)), services_(std::make_unique<SimPlatform>(state, id)) {}

SimProcessRecord::~SimProcessRecord() = default;

Platform& SimProcessRecord::Services() {
  return *services_;
}

// The program is the process with id 1; at throws if there is no such entry.
SimProcess& SimDesktopState::Program() {
  return *processes_.at(1);
}

// The record lives on the heap and KillProcess leaves it in the map, so the returned reference
// stays valid when other processes are added and after this one ends.
SimProcess& SimDesktopState::CreateProcess(std::string name) {
  const ProcessId id = nextProcess_++;
  auto record = std::make_unique<SimProcessRecord>(*this, id, std::move(name));
  SimProcess& process = *record;
  processes_.emplace(id, std::move(record));
  return process;
}

bool SimDesktopState::ProcessAlive(ProcessId process) const {
  auto found = processes_.find(process);
  return found != processes_.end() && found->second->Alive();
}

// Ends a process once; an unknown or dead one is ignored. The process is marked dead before its
// windows and locks go, so ProcessAlive is already false during the cleanup.
void SimDesktopState::KillProcess(ProcessId process) {
  auto found = processes_.find(process);
  if (found == processes_.end() || !found->second->Alive()) return;
  found->second->MarkDead();

  // The handles are gathered first, since removing windows while walking windows_ could invalidate
  // the loop.
  std::vector<WindowHandle> doomed;
  for (const auto& [handle, window] : windows_) {
    if (window.process == process) doomed.push_back(handle);
  }
  for (WindowHandle handle : doomed) RemoveWindow(handle);

  // The lock objects may still exist. Their destructors later find no entry with their serial and
  // change nothing.
  std::erase_if(locks_, [process](const auto& entry) { return entry.second.process == process; });

  // The system closes the clipboard for a process that ends with it open; the viewers learn
  // of a change made meanwhile as on any close.
  if (clipboardHolder_ == process) FinishClipboardAccess();
}

// The target is recorded even when no launcher is installed and the fixed answer {2, 0} is
// returned.
StartResult SimDesktopState::StartProgramOrDocument(std::string_view target) {
  startedTargets_.emplace_back(target);
  if (!launcher_) return {2, 0};
  // A copy: the launcher may install another launcher while it runs.
  SimDesktop::Launcher launcher = launcher_;
  return launcher(target);
}

void SimDesktopState::SetLauncher(SimDesktop::Launcher launcher) {
  launcher_ = std::move(launcher);
}

// Returns null for a dead caller and for a name in use, even one the caller holds itself. The
// caller owns the result and keeps the name by keeping the object.
std::unique_ptr<InstanceLock> SimDesktopState::AcquireInstanceLock(ProcessId caller,
                                                                   std::string_view name) {
  if (!ProcessAlive(caller)) return nullptr;
  if (locks_.find(name) != locks_.end()) return nullptr;
  const std::uint64_t serial = nextLockSerial_++;
  locks_.emplace(std::string(name), SimLockRecord{caller, serial});
  return std::make_unique<SimInstanceLock>(self_, std::string(name), serial);
}

bool SimDesktopState::InstanceLockHeld(std::string_view name) const {
  return locks_.find(name) != locks_.end();
}

void SimDesktopState::ReleaseInstanceLock(const std::string& name, std::uint64_t serial) {
  auto found = locks_.find(name);
  // The serial keeps a stale lock from freeing a newer one. If a process with serial 1 is killed
  // and another takes the name with serial 2, destroying the first lock object leaves the second
  // in force.
  if (found != locks_.end() && found->second.serial == serial) locks_.erase(found);
}

}  // namespace textmantle::sim
