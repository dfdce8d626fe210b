"""Clipboard files across systems: a file saved by the Windows textmantle-cli loads in the
Linux one, and a file saved by the Linux one loads in the Windows program; text, rich text,
HTML and a private format, every byte arriving.

Each side keeps its own clipboard: the Windows one under Wine, the Linux one on a private X
server of its own, so that Wine's bridge to its display's clipboard plays no part. What a side
holds after a load is read back there: on Linux from the X clipboard's targets, on Windows by
saving the clipboard again. On Windows the window's "Load" puts files on the clipboard: under
Wine a clipboard content lasts only as long as the process that put it, and the program stays.
"""

import os

import clipboard_file
from clipboard_file import CF_UNICODETEXT, unicode_block, unicode_text
from program import LOAD_BUTTON, ProgramTestCase
from wine import LINUX_CLI, Desktop, poll, windows_path

TEXT = "Grüße — Привет 🙂\r\nsecond line"
RTF = rb"{\rtf1\ansi{\fonttbl\f0\fswiss Arial;}\f0\pard Gr\'fc\'dfe, {\b bold}\par}"
# Windows' own HTML format carries a header with offsets; Linux applications offer plain HTML.
WINDOWS_HTML = (b"Version:0.9\r\nStartHTML:0000000097\r\nEndHTML:0000000170\r\n"
                b"StartFragment:0000000131\r\nEndFragment:0000000134\r\n"
                b"<html><body>\r\n<!--StartFragment--><b>Gr\xc3\xbc\xc3\x9fe</b><!--EndFragment-->"
                b"\r\n</body>\r\n</html>")
LINUX_HTML = "<p><b>Grüße</b> 🙂</p>".encode()
PRIVATE_NAME = "application/x-textmantle-test"
PRIVATE = bytes(range(256)) * 3


def by_name(path):
    """The entries of a clipboard file by format name, the Unicode text as "text"."""
    entries = {}
    for format_id, name, data in clipboard_file.read(path):
        if format_id == CF_UNICODETEXT and not name:
            entries["text"] = unicode_text(data)
        elif name:
            entries[name] = data
    return entries


class ClipboardFilesAcrossSystemsTest(ProgramTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.linux = Desktop()
        cls.addClassCleanup(cls.linux.close)
        # The file that the window's "Load" puts on the clipboard.
        cls.exchange = cls.path("exchange.cl9")
        cls.start_program({"FileName": windows_path(cls.exchange)})
        cls.window = cls.wait_for_window("^Textmantle$")

    def setUp(self):
        self.addCleanup(self.screenshot_on_failure)

    def load_on_windows(self, expected_names):
        """Loads the exchange file with the window's "Load"; returns the Windows clipboard
        then, saved by the Windows textmantle-cli."""
        self.click(self.window, LOAD_BUTTON)
        saved = self.path("saved-on-windows.cl9")

        def loaded():
            self.save_windows_clipboard(os.path.basename(saved))
            return expected_names <= by_name(saved).keys()
        poll(loaded, "the window's Load")
        return saved

    def linux_cli(self, *arguments):
        result = self.linux.run([LINUX_CLI, *arguments])
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def test_a_file_saved_on_windows_loads_on_linux(self):
        clipboard_file.write(self.exchange, [
            (CF_UNICODETEXT, "", unicode_block(TEXT)),
            (0xC0A0, "Rich Text Format", RTF + b"\0"),
            (0xC0A1, "HTML Format", WINDOWS_HTML),
            (0xC0A2, PRIVATE_NAME, PRIVATE)])
        saved = self.load_on_windows({"text", "Rich Text Format", "HTML Format", PRIVATE_NAME})

        self.linux_cli("load-clipboard", saved)
        # Linux clients get the text with LF line breaks.
        self.assertEqual(self.linux.clipboard_text(), TEXT.replace("\r\n", "\n"))
        self.assertEqual(self.linux.clipboard("text/rtf"), RTF)
        self.assertEqual(self.linux.clipboard("HTML Format"), WINDOWS_HTML)
        self.assertEqual(self.linux.clipboard(PRIVATE_NAME), PRIVATE)

    def test_a_file_saved_on_linux_loads_on_windows(self):
        source = self.path("for-linux.cl9")
        clipboard_file.write(source, [
            (CF_UNICODETEXT, "", unicode_block(TEXT)),
            (0xC0A0, "Rich Text Format", RTF),
            (0xC0A1, "text/html", LINUX_HTML),
            (0xC0A2, PRIVATE_NAME, PRIVATE)])
        self.linux_cli("load-clipboard", source)
        self.assertEqual(self.linux.clipboard("text/html"), LINUX_HTML)
        self.linux_cli("save-clipboard", self.exchange)

        held = by_name(self.load_on_windows({"text", "text/html"}))
        self.assertEqual(held.get("text"), TEXT)
        self.assertEqual(held.get("Rich Text Format", b"").rstrip(b"\0"), RTF)
        self.assertEqual(held.get("text/html"), LINUX_HTML)
        self.assertEqual(held.get(PRIVATE_NAME), PRIVATE)
