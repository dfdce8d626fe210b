"""The hotkey actions with Wine's notepad as the application: Ctrl+1 replaces the selected
text with the envelope the Linux build makes of it and, pressed again, brings the text back;
the clear timer then empties the clipboard. Ctrl+4 leaves the envelope on the clipboard,
marked for clipboard history and cloud sync to leave out. Wine delivers hotkeys only while a
Wine window has the focus, which notepad has."""

import time

from clipboard_file import text_of
from program import ProgramTestCase
from wine import encrypt, poll, windows_path

DELAY_MS = 300
# Encrypted in their Windows-1252 bytes (the ANSI code page of an English or C locale under
# Wine) and in UTF-8, as on Linux. The first one's envelope is long enough to be broken into
# lines.
TEXTS = {
    "Windows-1252": "Grüße aus dem Café: 50 € für die Karte, die Laterne und den Schlüssel zum "
                    "Bootshaus. Komm allein.",
    "beyond Windows-1252": "Привет, Καλημέρα, 你好 🙂",
}
# The markers that carry data; a clipboard file keeps no empty format, so the third,
# "ExcludeClipboardContentFromMonitorProcessing", is not seen here.
SECRET_FORMATS = ("CanIncludeInClipboardHistory", "CanUploadToCloudClipboard")


class NotepadTest(ProgramTestCase):
    SETTINGS = {"HKey1": "CTRL+1", "HKey2": "CTRL+2", "HKey3": "CTRL+3", "HKey4": "CTRL+4",
                "Delay": DELAY_MS, "LineLength": 60, "TextEditor": "notepad.exe"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.start_program()
        cls.type_key(cls.wait_for_window("^Textmantle$"))

    def setUp(self):
        self.addCleanup(self.screenshot_on_failure)

    def open_in_notepad(self, name, text):
        """Opens text in notepad, all of it selected (xdotool types only what the keyboard
        layout has). Notepad ends with the test."""
        path = self.path(name + ".txt")
        with open(path, "w", encoding="utf-16") as f:
            f.write(text)
        notepad = self.start("notepad", windows_path(path))
        self.addCleanup(self.stop, notepad)
        self.notepad = self.wait_for_window(f"^{name}.txt - Notepad$")
        self.activate(self.notepad)
        self.xdotool("key", "ctrl+a")

    def notepad_text(self):
        """Notepad's whole text, copied through the clipboard; leaves it selected."""
        self.windows_cli("clear-clipboard")
        self.activate(self.notepad)
        self.xdotool("key", "ctrl+a", "ctrl+c")
        return poll(self.windows_clipboard_text, "notepad's copy")

    def press(self, keys):
        """Presses a hotkey in notepad and waits until the action and its clear timer are
        over. The clipboard is left alone meanwhile: the program finding it open would show
        "Cannot open clipboard"."""
        self.activate(self.notepad)
        self.xdotool("key", keys)
        time.sleep((DELAY_MS + 1500) / 1000 + 3)

    def test_slot_1_encrypts_in_place_and_back_then_the_clipboard_is_emptied(self):
        for number, (name, text) in enumerate(TEXTS.items()):
            with self.subTest(name):
                self.open_in_notepad(f"slot1-{number}", text)

                self.press("ctrl+1")
                poll(lambda: self.windows_clipboard() == [], "the clear timer")
                self.assertEqual(self.notepad_text(), encrypt(text))

                self.press("ctrl+1")
                poll(lambda: self.windows_clipboard() == [], "the clear timer")
                self.assertEqual(self.notepad_text(), text)

    def test_slot_4_leaves_the_envelope_on_the_clipboard(self):
        text = "Slot four keeps its result."
        self.open_in_notepad("slot4", text)

        self.press("ctrl+4")
        entries = self.windows_clipboard()
        self.assertEqual(text_of(entries), encrypt(text))
        names = {name: data for _, name, data in entries}
        for name in SECRET_FORMATS:
            self.assertEqual(names.get(name), b"\0\0\0\0", name)
        self.assertEqual(self.notepad_text(), text)
