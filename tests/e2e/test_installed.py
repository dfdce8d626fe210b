"""The program installed as a Linux user installs it: into ~/.local/bin, with its settings in
the user's configuration folder."""

import os
import unittest

from desktop import DesktopTestCase


class InstalledTest(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.desktop.stop_processes, {"textmantle"})

    def test_a_writable_program_folder_gets_no_settings_file(self):
        program = self.desktop.start_installed_program()
        program.wait_for_window()
        program.set_editor("featherpad")
        self.assertEqual(program.close(), 0, program.output())
        with open(program.settings, encoding="utf-8") as ini:
            self.assertIn("TextEditor=featherpad", ini.read().splitlines())
        self.assertEqual(os.listdir(program.folder), ["textmantle"])

    def test_a_normal_start_and_close_print_nothing(self):
        program = self.desktop.start_installed_program()
        program.wait_for_window()
        self.assertEqual(program.close(), 0)
        self.assertEqual(program.output(), "")

    def test_the_window_is_known_by_the_application_id(self):
        # The desktop entry's StartupWMClass: the desktop matches the window to its menu entry.
        program = self.desktop.start_installed_program()
        program.wait_for_window()
        result = self.desktop.run(["xprop", "-id", str(program.window), "WM_CLASS"], text=True)
        self.assertIn('"org.textmantle.Textmantle"', result.stdout)


if __name__ == "__main__":
    unittest.main()
