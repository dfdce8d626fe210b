"""`textmantle --diagnose` and the program's start in headless compositors: sway, which has
data-control and the virtual keyboard, and weston, which has neither."""

import glob
import os
import shutil

from compositor import APP_ID, CLI, PROGRAM, SessionTestCase, poll


def start_program(session, name):
    """Starts a copy of the program in a folder of its own, with a settings file beside it (so
    that no help page opens), its output in name.log."""
    folder = os.path.join(session.folder, name)
    os.makedirs(folder)
    shutil.copy2(PROGRAM, os.path.join(folder, "textmantle"))
    with open(os.path.join(folder, "textmantle.ini"), "w", encoding="utf-8") as ini:
        ini.write("[Mantle]\nDelay=300\n")
    os.chmod(folder, 0o777)
    os.chmod(os.path.join(folder, "textmantle.ini"), 0o666)
    return session.spawn([os.path.join(folder, "textmantle")], name + ".log")


class SwayDiagnoseTest(SessionTestCase):
    def test_names_data_control_the_virtual_keyboard_and_the_hotkey_command(self):
        result = self.session.run([PROGRAM, "--diagnose"])
        self.assertEqual(result.returncode, 0, result.stderr)
        report = result.stdout.decode()
        self.assertIn("Session: Wayland (wayland-", report)
        self.assertIn("Clipboard: data-control (", report)
        self.assertIn("Keystrokes: the virtual keyboard (zwp_virtual_keyboard_v1)", report)
        self.assertIn("Hotkeys: the command `textmantle --hotkey N` over the session bus", report)
        self.assertNotIn("Missing", report)

    def test_the_program_starts_quietly_with_its_application_id(self):
        # No StatusNotifier host here: Qt's fallback tray is X11's, which Wayland cannot reach.
        program = start_program(self.session, "quiet")
        socket = glob.glob(os.path.join(self.session.env["XDG_RUNTIME_DIR"], "sway-ipc.*.sock"))

        def window():
            tree = self.session.run(["swaymsg", "-s", socket[0], "-t", "get_tree"]).stdout
            return f'"app_id": "{APP_ID}"'.encode() in tree
        poll(window, "the program's window, known by the application id")
        program.terminate()
        program.wait(timeout=30)
        self.assertEqual(self.session.tail("quiet.log"), "")

    def test_asked_for_x11_without_xwayland_it_says_what_is_missing(self):
        result = self.session.run([PROGRAM, "--diagnose", "--platform", "x11"])
        self.assertEqual(result.returncode, 0)
        self.assertIn("Missing: no X11 display can be reached", result.stdout.decode())


class WestonTest(SessionTestCase):
    COMPOSITOR = "weston"
    NEEDS = ("weston", "dbus-daemon")

    def test_diagnose_names_what_is_missing_and_what_to_do(self):
        result = self.session.run([PROGRAM, "--diagnose"])
        self.assertEqual(result.returncode, 0, result.stderr)
        report = result.stdout.decode()
        self.assertIn("Clipboard: none", report)
        self.assertIn("Keystrokes: none", report)
        self.assertIn("Missing: This compositor offers no clipboard access for background "
                      "programs (data-control): run the program under XWayland with "
                      "--platform x11", report)
        self.assertIn("virtual-keyboard-unstable-v1", report)

    def test_the_clipboard_commands_say_what_is_missing(self):
        result = self.session.run([CLI, "clear-clipboard"])
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         "textmantle-cli: this Wayland compositor offers no clipboard access for "
                         "background programs (data-control): set TEXTMANTLE_PLATFORM=x11 to use "
                         "XWayland's clipboard\n")

    def test_the_program_starts_and_says_what_is_missing(self):
        process = start_program(self.session, "program")
        poll(lambda: "data-control" in self.session.log("program.log"),
             "the program's note of what is missing")
        self.assertIsNone(process.poll(), self.session.log("program.log"))
        self.assertIn("virtual-keyboard-unstable-v1", self.session.log("program.log"))
        process.terminate()
        process.wait(timeout=10)
