"""LibreOffice Calc with its GTK 3 integration, a cell in edit mode: the user copies the cell's
text, then slot 1 puts its envelope in place of it and, pressed again, the text; five cycles.
Calc, as Writer, gives the clipboard up before it takes it again with each copy."""

import unittest

from desktop import SECRET_HINT, ProgramTestCase
from office import skip_unless_installed, start_office

CYCLES = 5
# Calc copies it as rich text too: its envelope, of the RTF, has several lines.
TEXT = "Calc cell text."


class CalcGtk3Test(ProgramTestCase):
    PLUGIN = "gtk3"

    @classmethod
    def setUpClass(cls):
        skip_unless_installed(cls.PLUGIN, "libsclo.so")
        super().setUpClass()
        cls.calc = start_office(cls.desktop, "--calc", cls.PLUGIN, "LibreOffice Calc$")

        # The window shows before the sheet takes keys.
        def takes_keys():
            cls.set_first_cell("ready")
            return cls.first_cell() == "ready"
        cls.desktop.poll(takes_keys, "Calc's sheet taking keys", timeout=60)

    @classmethod
    def set_first_cell(cls, text):
        cls.desktop.activate(cls.calc)
        cls.desktop.keys("Escape", "ctrl+Home", "Delete")
        cls.desktop.xdotool("type", "--delay", "10", text)
        cls.desktop.keys("Return")

    @classmethod
    def first_cell(cls):
        """The first cell's text, copied as a cell (this is the user's copy too)."""
        cls.desktop.activate(cls.calc)
        cls.desktop.keys("Escape", "ctrl+Home", "ctrl+c")
        try:
            return cls.desktop.poll(lambda: (cls.desktop.clipboard_text() or "").rstrip("\r\n"),
                                    "the cell's copy", timeout=10)
        except AssertionError:
            return None

    def press_in_the_cell(self, expected=None):
        """The first cell in edit mode, its text selected and copied by the user, then Ctrl+1:
        the result (expected, else an envelope) is on the clipboard, marked secret, and in the
        cell once it is entered."""
        before = self.first_cell()
        self.desktop.keys("F2", "ctrl+shift+Home", "ctrl+c")
        self.desktop.poll(lambda: self.desktop.clipboard_text() == before, "the user's copy")
        self.desktop.keys("ctrl+1")

        def result():
            if SECRET_HINT not in self.desktop.data_targets():
                return None
            text = self.desktop.clipboard_text()
            wanted = text == expected if expected else text.startswith("[v]") and text != before
            return wanted and text
        placed = self.desktop.poll(result, f"the result {expected or 'envelope'!r} on the "
                                   "clipboard")
        self.desktop.wait_until_cleared()
        self.desktop.keys("Return")
        self.assertEqual(self.first_cell(), placed)

    def test_a_cell_in_edit_mode_in_place_again_and_again(self):
        self.set_first_cell(TEXT)
        for _ in range(CYCLES):
            self.press_in_the_cell()
            self.press_in_the_cell(TEXT)


if __name__ == "__main__":
    unittest.main()
