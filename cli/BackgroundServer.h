#pragma once

#include <functional>

namespace textmantle::cli {

// Tells the caller that the server is ready; called once.
using ReadySignal = std::function<void()>;

// Runs serve in a child process that leaves the terminal and the caller's standard streams,
// and returns once serve has signalled that it is ready; serve goes on in the background.
// When serve throws before that, its message is thrown here. Call it before anything starts a
// thread or a connection to the display: only the calling thread goes on in the child.
void RunInBackground(const std::function<void(const ReadySignal& ready)>& serve);

}  // namespace textmantle::cli
