#include "tests/support/XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace textmantle::test {
namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 120;
constexpr auto kStartTimeout = std::chrono::seconds(10);

// Starts a program with its output discarded; descriptor 3 is readyPipe when one is given.
pid_t Spawn(std::vector<std::string> command, int readyPipe = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (readyPipe >= 0) posix_spawn_file_actions_adddup2(&actions, readyPipe, 3);
  std::vector<char*> arguments;
  for (std::string& argument : command) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command.front());
  return pid;
}

// The line written to descriptor, without its newline; empty when it closes or time runs out.
std::string ReadLine(int descriptor, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  char next = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{descriptor, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    if (read(descriptor, &next, 1) != 1) return {};
    if (next == '\n') return line;
    line += next;
  }
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A connection of the fixture's own to the server, to watch the window manager.
class Watcher {
 public:
  explicit Watcher(const std::string& display)
      : connection_(xcb_connect(display.c_str(), nullptr), xcb_disconnect) {
    if (xcb_connection_has_error(connection_.get()) != 0) {
      throw std::runtime_error("cannot connect to " + display);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
  }

  // Whether a window manager has put up its EWMH check window.
  bool WindowManagerAnnounced() {
    const auto property = Property(root_, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (!property || xcb_get_property_value_length(property.get()) != 4) return false;
    const xcb_window_t check = *static_cast<xcb_window_t*>(xcb_get_property_value(property.get()));
    return Reply<xcb_get_window_attributes_reply_t>(
               xcb_get_window_attributes_reply(
                   connection_.get(), xcb_get_window_attributes(connection_.get(), check), nullptr),
               &std::free) != nullptr;
  }

  // Whether the window manager takes a new window under its care (gives it WM_STATE) before
  // the deadline. It announces itself before it does, and may drop the requests that come
  // meanwhile: the probe asks again until it is taken.
  bool ManagesNewWindows(std::chrono::steady_clock::time_point deadline) {
    xcb_connection_t* connection = connection_.get();
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t state = Atom("WM_STATE");
    bool managed = false;
    while (!managed && std::chrono::steady_clock::now() < deadline) {
      xcb_map_window(connection, probe);
      managed = Property(probe, state, XCB_GET_PROPERTY_TYPE_ANY) != nullptr;
      if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    return managed;
  }

 private:
  xcb_atom_t Atom(const std::string& name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection_.get(),
            xcb_intern_atom(connection_.get(), 0, static_cast<std::uint16_t>(name.size()),
                            name.c_str()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The property, or nullptr when the window has none.
  Reply<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t property,
                                           xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_.get(),
                               xcb_get_property(connection_.get(), 0, window, property, type, 0, 1),
                               nullptr),
        &std::free);
    if (reply && reply->type == XCB_ATOM_NONE) reply.reset();
    return reply;
  }

  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace

XvfbSession::XvfbSession(bool windowManager) {
  for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
    if (TryServer(number)) break;
  }
  if (server_ < 0) throw std::runtime_error("no X server could be started");
  setenv("DISPLAY", display_.c_str(), 1);
  try {
    if (windowManager) StartWindowManager();
  } catch (...) {
    Stop(windowManager_);
    Stop(server_);
    throw;
  }
}

XvfbSession::~XvfbSession() {
  Stop(windowManager_);
  Stop(server_);
}

bool XvfbSession::TryServer(int number) {
  // The server writes its display number here once it takes connections, or ends first
  // when another one has taken the number meanwhile.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string display = ":" + std::to_string(number);
  pid_t pid = -1;
  try {
    // Without -noreset the server starts anew whenever its last client leaves, dropping
    // whoever is connecting just then.
    pid = Spawn({"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
                 "-displayfd", "3"},
                ready[1]);
  } catch (...) {
    close(ready[0]);
    close(ready[1]);
    throw;
  }
  close(ready[1]);
  // The whole line: the server ends when it cannot write all of it.
  const bool started = ReadLine(ready[0], kStartTimeout) == std::to_string(number);
  close(ready[0]);
  if (!started) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  server_ = pid;
  display_ = display;
  return true;
}

void XvfbSession::StartWindowManager() {
  if (windowManager_ > 0) return;
  windowManager_ = Spawn({"openbox", "--sm-disable"});
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  Watcher watcher(display_);
  while (!watcher.WindowManagerAnnounced()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the window manager did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!watcher.ManagesNewWindows(deadline)) {
    throw std::runtime_error("the window manager does not manage windows");
  }
}

void XvfbSession::StopWindowManager() {
  Stop(windowManager_);
  // Its check window goes when the server has seen it go.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  Watcher watcher(display_);
  while (watcher.WindowManagerAnnounced()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the window manager did not stop");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace textmantle::test
