"""The program as a whole: one instance, closing, its settings file, and the sessions it
cannot serve fully."""

import os
import subprocess

from desktop import DEMO_KEY, PROGRAM, DesktopTestCase

WAYLAND_NOTE = "Wayland session: hotkeys work only while an X11 application has the focus"


class ProgramTest(DesktopTestCase):
    def tearDown(self):
        self.desktop.stop_processes({"textmantle"})

    def test_a_second_start_ends_silently_and_leaves_the_first_running(self):
        first = self.desktop.start_program()
        first.wait_for_window()
        second = self.desktop.start_program()
        self.assertEqual(second.process.wait(timeout=30), 0)
        self.assertEqual(second.output(), "")
        self.assertIsNone(first.process.poll())
        self.assertEqual(self.desktop.windows("--name", "^Textmantle$"), {first.window})

    def test_closing_the_window_ends_the_program_and_saves_the_settings_without_the_key(self):
        program = self.desktop.start_program({"LineLength": 72})
        program.wait_for_window()
        program.type_key()
        program.set_editor("featherpad")
        self.assertEqual(program.close(), 0, program.output())
        with open(program.settings, encoding="utf-8") as ini:
            settings = ini.read()
        for line in ("HKey1=Ctrl+1", "HKey4=Ctrl+4", "TextEditor=featherpad", "LineLength=72",
                     "Delay=300", "FileName="):
            self.assertIn(line, settings.splitlines())
        self.assertNotIn(DEMO_KEY, settings)

    def test_the_fixed_size_window_cannot_be_maximized(self):
        program = self.desktop.start_program()
        program.wait_for_window()
        result = self.desktop.run(["xprop", "-id", str(program.window), "_MOTIF_WM_HINTS",
                                   "_NET_WM_ALLOWED_ACTIONS"], text=True)
        motif, actions = result.stdout.splitlines()
        functions = int(motif.split("=")[1].split(",")[1], 16)
        self.assertFalse(functions & 0x10, "the window asks for a maximize function")
        self.assertNotIn("MAXIMIZE", actions)

    def test_a_wayland_session_on_x11_is_told_what_works(self):
        program = self.desktop.start_program(
            env={"WAYLAND_DISPLAY": "wayland-e2e", "TEXTMANTLE_PLATFORM": "x11"})
        program.wait_for_window()
        self.desktop.poll(lambda: WAYLAND_NOTE in program.output(), "the note on standard error")

    def test_without_a_display_the_program_says_so(self):
        env = {name: value for name, value in self.desktop.env.items() if name != "DISPLAY"}
        result = subprocess.run([PROGRAM], env=env, capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no X11 display", result.stderr)
