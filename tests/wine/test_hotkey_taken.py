"""A hotkey that another Windows program holds is refused at start with the warning box; the
program goes on with its other hotkeys."""

import os
import re

from program import ProgramTestCase
from wine import poll

HOLDER = os.environ["TEXTMANTLE_HOTKEY_HOLDER"]
# The hotkey's text names the modifier as the keyboard layout does: "Ctrl" on Windows,
# "Control" under Wine.
WARNING = r"(Ctrl|Control)\+1 couldn't be assigned to a hotkey\."


class HotKeyTakenTest(ProgramTestCase):
    SETTINGS = {"HKey1": "CTRL+1", "HKey2": "CTRL+2", "HKey3": "CTRL+3", "HKey4": "CTRL+4"}

    def setUp(self):
        self.addCleanup(self.screenshot_on_failure)

    def message_boxes(self):
        """The texts of the message boxes the program showed, from Wine's trace of them."""
        return re.findall(r'MSGBOX_OnInit L"(.*)"', self.output("textmantle.exe"))

    def test_a_hotkey_held_by_another_program_gets_the_warning(self):
        self.start(HOLDER, "Ctrl+1")
        poll(lambda: "holding" in self.output(HOLDER), "the holder to register")

        # Wine traces each message box's text.
        self.start_program(env={"WINEDEBUG": "-all,+msgbox"})
        warning = self.wait_for_window("^Warning$")
        boxes = self.message_boxes()
        self.assertEqual(len(boxes), 1, boxes)
        self.assertRegex(boxes[0], f"^{WARNING}$")

        # Once the box is confirmed, the program goes on: its window appears, no box follows.
        self.activate(warning)
        self.xdotool("key", "Return")
        self.wait_for_window("^Textmantle$")
        self.assertEqual(self.message_boxes(), boxes)
