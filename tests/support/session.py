"""A private session for the tests that need a desktop: a folder, an environment without the
user's own desktop, a session bus, and an X server (Xvfb, with openbox when asked for).

Everything the session starts carries a marker in its environment, so that closing it ends
every process of the session, also those that went to the background, and nothing else.

As a program, it runs one command on a private X server and returns its exit status, with
openbox on the server when TEXTMANTLE_TEST_WINDOW_MANAGER=openbox (which the command sees too):

    python3 session.py COMMAND [ARGUMENT...]

Listing a GoogleTest program's tests (--gtest_list_tests) needs no X server: that command runs
directly.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 30.0
SCREEN = "1280x800x24"

_MARKER = "TEXTMANTLE_TEST_SESSION"
# What ties a process to the user's own desktop session.
_USER_SESSION = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY",
                 "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP",
                 "SWAYSOCK", "TEXTMANTLE_PLATFORM"}
_PR_SET_PDEATHSIG = 1


def poll(condition, what, timeout=TIMEOUT, interval=0.05, describe=None):
    """Returns the first true value of condition(); fails with what after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            detail = describe() if describe else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def _prepare_child(die_with_parent, user):
    def prepare():
        if die_with_parent:
            # The servers would outlive a test runner that is killed (a CTest timeout).
            ctypes.CDLL("libc.so.6").prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
        if user is not None and os.geteuid() == 0:
            uid, gid = user
            os.setgroups([])
            os.setgid(gid)
            os.setuid(uid)
    return prepare


def read_text(path):
    """A file's whole text; empty while it cannot be read (not written yet, say)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


class Session:
    """The session, up from construction until close(). With user = (uid, gid), its processes
    run as that user (when the tests run as root) in folders that user owns."""

    def __init__(self, prefix, user=None):
        self.user = user
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.display = None
        self._children = []
        if user is not None:
            os.chmod(self.folder, 0o755)
        self.env = self._environment()

    def _environment(self):
        env = {name: value for name, value in os.environ.items() if name not in _USER_SESSION}
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        for path in (home, runtime):
            os.makedirs(path)
            self.own(path, 0o700)
        env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            # No accessibility bus and no dconf: the applications of the tests need neither.
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            _MARKER: self.folder,
        })
        return env

    def own(self, path, mode):
        """Gives a file or folder of the tests to the session's user, with mode."""
        if self.user is not None:
            os.chown(path, *self.user)
        os.chmod(path, mode)

    # Processes

    def spawn(self, command, log, env=None, die_with_parent=False, **options):
        """Starts a process of the session with its output appended to log in the folder."""
        options.setdefault("cwd", self.env["HOME"] if self.user is not None else None)
        with open(os.path.join(self.folder, log), "ab") as output:
            process = subprocess.Popen(
                command, env=env or self.env, stdin=subprocess.DEVNULL, stdout=output,
                stderr=output, start_new_session=True,
                preexec_fn=_prepare_child(die_with_parent, self.user), **options)
        self._children.append(process)
        return process

    def run(self, command, timeout=TIMEOUT, env=None, **options):
        options.setdefault("capture_output", True)
        if self.user is not None:
            options.setdefault("cwd", self.env["HOME"])
            options.setdefault("preexec_fn", _prepare_child(False, self.user))
        return subprocess.run(command, env=env or self.env, timeout=timeout, **options)

    def session_processes(self):
        """(pid, name) of the running processes that this session started, however started."""
        marker = f"{_MARKER}={self.folder}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if marker not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/stat", "rb") as stat:
                    if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                        continue
                with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                    program = cmdline.read().split(b"\0")[0]
                found.append((int(entry), os.path.basename(program).decode(errors="replace")))
            except (OSError, IndexError):
                continue
        return found

    def stop_processes(self, names=None):
        """Ends the session's processes (of the given names only, when given)."""
        def targets():
            return [pid for pid, name in self.session_processes() if names is None or name in names]
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in targets():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            for child in self._children:
                try:
                    child.wait(timeout=0)
                except subprocess.TimeoutExpired:
                    pass
            try:
                poll(lambda: not targets(), "the processes to end", timeout=5)
                return
            except AssertionError:
                continue

    def close(self):
        self.stop_processes()
        for child in self._children:
            if child.poll() is None:
                child.kill()
            child.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    # Servers

    def start_bus(self):
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "bus")
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                    "--address=unix:path=" + socket], "dbus.log", die_with_parent=True)
        poll(lambda: os.path.exists(socket), "the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket

    def start_x_server(self, window_manager=True):
        """Xvfb on a display that it picks itself, then openbox when asked for."""
        read, write = os.pipe()
        try:
            # Without -noreset the server starts anew whenever its last client leaves,
            # dropping whoever is connecting just then.
            self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN,
                        "-nolisten", "tcp", "-noreset"],
                       "xvfb.log", die_with_parent=True, pass_fds=(write,))
            os.close(write)
            write = -1
            number = b""
            deadline = time.monotonic() + TIMEOUT
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not start: " + self.tail("xvfb.log"))
                number += chunk
        finally:
            os.close(read)
            if write >= 0:
                os.close(write)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        if window_manager:
            self.spawn(["openbox", "--sm-disable"], "openbox.log", die_with_parent=True)
            check = ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]
            poll(lambda: b"window id" in self.run(check).stdout, "the window manager")
            self._wait_until_windows_are_managed()

    def _wait_until_windows_are_managed(self):
        """openbox announces itself before it takes care of new windows, and may drop the map
        requests that come meanwhile: a probe window is mapped again until it gets WM_STATE."""
        probe = self.spawn(["xmessage", "-title", "textmantle-probe", "probe"], "probe.log")
        try:
            window = poll(lambda: self.run(["xdotool", "search", "--name",
                                            "^textmantle-probe$"]).stdout.split(),
                          "the probe window")[0]

            def managed():
                if b"WM_STATE" in self.run(["xprop", "-id", window, "WM_STATE"]).stdout:
                    return True
                self.run(["xdotool", "windowunmap", window])
                self.run(["xdotool", "windowmap", window])
                return False
            poll(managed, "the window manager to manage new windows", interval=0.02)
        finally:
            probe.kill()
            probe.wait()

    # Diagnostics

    def log(self, name):
        """The whole of a log in the folder; empty when there is none."""
        return read_text(os.path.join(self.folder, name))

    def tail(self, name, lines=30):
        return "".join(self.log(name).splitlines(keepends=True)[-lines:])


def main(command):
    if not command:
        print("usage: session.py COMMAND [ARGUMENT...]", file=sys.stderr)
        return 2
    manager = os.environ.get("TEXTMANTLE_TEST_WINDOW_MANAGER", "")
    if manager not in ("", "openbox"):
        print(f"session.py: no window manager '{manager}' (only openbox)", file=sys.stderr)
        return 2
    if any(argument.startswith("--gtest_list_tests") for argument in command):
        os.execvp(command[0], command)

    session = Session("textmantle-x-")
    try:
        session.start_x_server(window_manager=manager == "openbox")
        # The command keeps the caller's home and bus: only the display is the session's, and
        # the marker, so that whatever it leaves running ends with the session.
        env = {**os.environ, "DISPLAY": session.display, _MARKER: session.folder}
        status = subprocess.run(command, env=env,
                                preexec_fn=_prepare_child(True, None)).returncode
    except RuntimeError as error:
        print(error, file=sys.stderr)
        status = 1
    finally:
        session.close()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
