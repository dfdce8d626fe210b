"""Start at login: the program's menu, from the window or from the tray icon, adds the program
to the user's Run key and takes it out again; started with --minimized, as at login, the
program waits in the tray without a window. An unknown argument is refused with a message
box."""

import re

from program import ProgramTestCase
from wine import poll, windows_path

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
# A place in the window's client area outside its fields.
BLANK = (445, 258)
# Wine's own notification area, a window of its own where no desktop offers one; the first
# icon's middle.
WINE_TRAY = "^Wine System Tray$"
FIRST_ICON = (10, 10)
# The menu's first item, in the menu.
FIRST_ITEM = (20, 10)
# A menu opens at once; after a click that did not open it, the click is tried again.
MENU_TIMEOUT = 5
MENU_ATTEMPTS = 5


class StartAtLoginTest(ProgramTestCase):
    def setUp(self):
        self.addCleanup(self.run_windows, "reg", "delete", RUN_KEY, "/v", "Textmantle", "/f")
        # One instance at a time: each test's program ends with it.
        self.addCleanup(self.stop_all)
        self.addCleanup(self.screenshot_on_failure)

    def run_value(self):
        """The data of the program's Run value, as reg prints it; None when there is none."""
        result = self.run_windows("reg", "query", RUN_KEY, "/v", "Textmantle")
        if result.returncode != 0:
            return None
        found = re.search(r"^\s*Textmantle\s+REG_SZ\s+(.*?)\s*$",
                          result.stdout.decode(errors="replace"), re.MULTILINE)
        self.assertIsNotNone(found, result.stdout)
        return found.group(1)

    @classmethod
    def find_menu(cls):
        """The program's open menu: a window of the program without a title."""
        windows = cls.xdotool("search", "--onlyvisible", "--classname", r"^textmantle\.exe$",
                              check=False).split()
        untitled = [window for window in windows
                    if not cls.xdotool("getwindowname", window, check=False).strip()]
        return untitled[-1] if untitled else None

    def choose_start_at_login(self, window, place):
        """Opens the program's menu with a right click on a place of a window and clicks
        "Start at login", its first item."""
        self.activate(window)
        # A program killed by an earlier test may have left its icon in Wine's tray; Wine
        # removes it on the first click, and the next click reaches the icon behind it.
        for _ in range(MENU_ATTEMPTS):
            self.xdotool("mousemove", "--window", window, *place, "click", "3")
            try:
                menu = poll(self.find_menu, "the program's menu", timeout=MENU_TIMEOUT)
                break
            except AssertionError:
                continue
        else:
            self.fail("the program's menu did not open")
        self.xdotool("mousemove", "--window", menu, *FIRST_ITEM, "click", "1")
        poll(lambda: self.find_menu() is None, "the menu to close")

    def toggles_the_run_value(self, window, place):
        executable = windows_path(self.path("program/textmantle.exe"))
        self.assertIsNone(self.run_value())
        self.choose_start_at_login(window, place)
        value = poll(self.run_value, "the Run value")
        # Wine may spell the folders of the program's path in another case.
        self.assertEqual(value.lower(), f'"{executable}" --minimized'.lower())
        self.choose_start_at_login(window, place)
        poll(lambda: self.run_value() is None, "the Run value to go")

    def test_the_window_menu_adds_and_removes_the_run_value(self):
        process = self.start_program()
        self.toggles_the_run_value(self.wait_for_window("^Textmantle$"), BLANK)
        self.assertIsNone(process.poll())

    def test_started_minimized_it_waits_in_the_tray_whose_menu_adds_and_removes_the_value(self):
        process = self.start_program(arguments=["--minimized"])
        tray = self.wait_for_window(WINE_TRAY)
        self.assertIsNone(self.find_window("^Textmantle$"))
        self.toggles_the_run_value(tray, FIRST_ICON)
        self.assertIsNone(process.poll())
        self.assertIsNone(self.find_window("^Textmantle$"))

    def test_an_unknown_argument_is_refused(self):
        process = self.start_program(arguments=["--bogus"], env={"WINEDEBUG": "-all,+msgbox"})
        box = self.wait_for_window("^Textmantle$")
        self.assertIn("Unknown option '--bogus'", self.output("textmantle.exe"))
        self.activate(box)
        self.xdotool("key", "Return")
        self.assertEqual(process.wait(timeout=60), 2)
