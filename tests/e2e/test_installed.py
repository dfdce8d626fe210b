"""The program installed as a Linux user installs it: into ~/.local/bin, with its help page in
~/.local/share/textmantle and its settings in the user's configuration folder. A stand-in
xdg-open records what the program asks the desktop to open."""

import os
import shutil
import time
import unittest

from desktop import PROGRAM, DesktopTestCase

STAND_IN_XDG_OPEN = """#!/bin/sh
printf '%s\\n' "$*" >> "$XDG_OPEN_RECORD"
"""


class InstalledTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        home = cls.desktop.env["HOME"]
        data = os.path.join(home, ".local", "share", "textmantle")
        os.makedirs(data)
        cls.help_page = os.path.join(data, "textmantle.html")
        shutil.copy(os.path.join(os.path.dirname(PROGRAM), "textmantle.html"), cls.help_page)
        stand_ins = os.path.join(cls.desktop.folder, "stand-ins")
        os.makedirs(stand_ins)
        xdg_open = os.path.join(stand_ins, "xdg-open")
        with open(xdg_open, "w", encoding="utf-8") as script:
            script.write(STAND_IN_XDG_OPEN)
        os.chmod(xdg_open, 0o755)
        cls.record = os.path.join(cls.desktop.folder, "xdg-open.record")
        cls.env = {"PATH": stand_ins + os.pathsep + os.environ["PATH"],
                   "XDG_OPEN_RECORD": cls.record}

    def setUp(self):
        # Cleanups run last first: the program goes after the screenshot of a failure.
        self.addCleanup(self.desktop.stop_processes, {"textmantle"})
        super().setUp()
        shutil.rmtree(os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "textmantle"),
                      ignore_errors=True)
        if os.path.exists(self.record):
            os.remove(self.record)

    def start(self):
        program = self.desktop.start_installed_program(env=self.env)
        program.wait_for_window()
        return program

    def choose_from_menu(self, program, key):
        """Opens the program's menu with a right click on the window, outside its fields, and
        chooses an item by its underlined letter."""
        before = self.desktop.windows("--pid", program.process.pid)
        clicked = [0.0]

        def menu():
            # A click that comes while Qt still closes the menu before is lost: click again.
            shown = self.desktop.windows("--pid", program.process.pid) - before
            if not shown and time.monotonic() - clicked[0] > 1:
                self.desktop.activate(program.window)
                self.desktop.xdotool("mousemove", "--window", program.window, "200", "22",
                                     "click", "3")
                clicked[0] = time.monotonic()
            return shown

        menu = self.desktop.poll(menu, "the menu")
        self.desktop.keys(key)
        self.desktop.poll(lambda: not self.desktop.windows("--pid", program.process.pid) & menu,
                          "the menu closed")

    def opened(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record, encoding="utf-8") as record:
            return record.read().splitlines()

    def assert_help_page_opened(self):
        self.desktop.poll(lambda: self.opened(), "xdg-open started by the program")
        self.assertEqual(len(self.opened()), 1, self.opened())
        self.assertTrue(self.opened()[0].endswith(self.help_page), self.opened())

    def test_a_writable_program_folder_gets_no_settings_file(self):
        program = self.start()
        program.set_editor("featherpad")
        self.assertEqual(program.close(), 0, program.output())
        with open(program.settings, encoding="utf-8") as ini:
            self.assertIn("TextEditor=featherpad", ini.read().splitlines())
        self.assertEqual(os.listdir(program.folder), ["textmantle"])

    def test_the_first_start_opens_the_help_page_in_the_browser(self):
        self.start()
        self.assert_help_page_opened()

    def test_the_menu_opens_the_help_page(self):
        # Settings exist: the start opens nothing by itself.
        os.makedirs(os.path.dirname(self.desktop_settings()), exist_ok=True)
        with open(self.desktop_settings(), "w", encoding="utf-8") as ini:
            ini.write("[Mantle]\n")
        program = self.start()
        self.choose_from_menu(program, "h")
        self.assert_help_page_opened()

    def test_a_normal_start_and_close_print_nothing(self):
        program = self.start()
        # The tray icon is made before the window is shown.
        self.assert_help_page_opened()
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.output(), "")

    def test_the_window_is_known_by_the_application_id(self):
        # The desktop entry's StartupWMClass: the desktop matches the window to its menu entry.
        program = self.start()
        result = self.desktop.run(["xprop", "-id", str(program.window), "WM_CLASS"], text=True)
        self.assertIn('"org.textmantle.Textmantle"', result.stdout)

    def test_start_at_login_writes_and_removes_the_autostart_entry(self):
        entry = os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "autostart",
                             "org.textmantle.Textmantle.desktop")
        program = self.start()
        for present in (True, False):
            with self.subTest(present=present):
                self.choose_from_menu(program, "l")
                self.desktop.poll(lambda: os.path.exists(entry) == present,
                                  "the autostart entry " + ("written" if present else "removed"))
                if present:
                    with open(entry, encoding="utf-8") as text:
                        self.assertIn(f'Exec="{program.folder}/textmantle" --minimized\n',
                                      text.read())

    def test_started_minimized_the_window_waits_out_of_sight(self):
        # Without a tray (as here), minimized on the task bar: never unreachable.
        program = self.desktop.start_installed_program(env=self.env, arguments=["--minimized"])
        self.desktop.poll(lambda: self.iconic_window(program), "the program's minimized window")

    def iconic_window(self, program):
        """The program's window when it is minimized (iconic), else None."""
        result = self.desktop.run(["xdotool", "search", "--pid", str(program.process.pid),
                                   "--name", "^Textmantle$"], text=True)
        for window in result.stdout.split():
            state = self.desktop.run(["xprop", "-id", window, "WM_STATE"], text=True).stdout
            if "Iconic" in state:
                return window
        return None

    def desktop_settings(self):
        return os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "textmantle", "textmantle.ini")


if __name__ == "__main__":
    unittest.main()
