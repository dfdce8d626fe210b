"""LibreOffice Writer, with its generic X11 plug-in and with its GTK 3 integration: slot 1
encrypts and decrypts in place, again and again. Writer pastes its own copy until it has handled
losing the clipboard (with GTK 3, until it has the new owner's list of targets), and keeps the
list of targets it last read for two seconds; each paste must still bring the program's
result."""

import os
import shutil
import time
import unittest

from desktop import SECRET_HINT, ProgramTestCase

# No tip-of-the-day dialog over the document, and no word completion or autocorrection
# changing what the test types.
_PROFILE_SETTINGS = [
    ("org.openoffice.Office.Common/Misc", "ShowTipOfTheDay"),
    ("org.openoffice.Office.Common/Misc", "FirstRun"),
    ("org.openoffice.Office.Writer/AutoFunction/Completion", "Enable"),
    ("org.openoffice.Office.Writer/AutoFunction/Format/Option", "CapitalStartSentence"),
]


def _profile_settings():
    """The registry file of a new profile that turns each of the settings off."""
    items = "".join(f'<item oor:path="/{path}"><prop oor:name="{name}" oor:op="fuse">'
                    "<value>false</value></prop></item>\n" for path, name in _PROFILE_SETTINGS)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry">\n'
            f"{items}</oor:items>\n")


CYCLES = 5
_PLUGINS = "/usr/lib/libreoffice/program"


class WriterTest(ProgramTestCase):
    PLUGIN = "gen"

    @classmethod
    def setUpClass(cls):
        if shutil.which("soffice") is None:
            raise unittest.SkipTest("LibreOffice Writer (soffice) is not installed")
        if not os.path.exists(os.path.join(_PLUGINS, f"libvclplug_{cls.PLUGIN}lo.so")):
            raise unittest.SkipTest(f"Writer's {cls.PLUGIN} plug-in is not installed")
        super().setUpClass()
        profile = os.path.join(cls.desktop.folder, "writer-profile")
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w",
                  encoding="utf-8") as settings:
            settings.write(_profile_settings())
        cls.desktop.spawn(["soffice", "--writer", "--norestore", "--nologo",
                           "-env:UserInstallation=file://" + profile], "writer.log",
                          env={**cls.desktop.env, "SAL_USE_VCLPLUGIN": cls.PLUGIN})
        cls.writer = cls.desktop.poll(
            lambda: cls.desktop.find_window("--name", "LibreOffice Writer$"), "Writer's window",
            timeout=120)

        # The window shows before the document takes keys.
        def takes_keys():
            cls.focus_document()
            cls.desktop.keys("ctrl+a")
            cls.desktop.xdotool("type", "ready")
            cls.desktop.keys("ctrl+a")
            result = cls.desktop.run(["xclip", "-o", "-selection", "primary"], timeout=5)
            return result.stdout == b"ready"
        cls.desktop.poll(takes_keys, "Writer's document taking keys", timeout=60)

    @classmethod
    def focus_document(cls):
        """Activates Writer and clicks into the page: with the GTK 3 plug-in an activated window
        has no focused document until it is clicked."""
        cls.desktop.activate(cls.writer)
        cls.desktop.xdotool("mousemove", "--window", cls.writer, "600", "400", "click", "1")

    def new_document(self, *keys):
        """Empties the document and types into it: strings as text, the rest as keys."""
        self.focus_document()
        self.desktop.keys("ctrl+a", "Delete")
        for key in keys:
            if isinstance(key, tuple):
                self.desktop.keys(*key)
                # The GTK 3 plug-in runs formatting commands after the keys already queued.
                time.sleep(0.5)
            else:
                self.desktop.xdotool("type", "--delay", "10", key)

    def selected_text(self):
        """The whole document's text, selected and read from PRIMARY: the clipboard, and with
        it what Writer remembers of its own copies, stays as it is."""
        self.desktop.activate(self.writer)
        self.desktop.keys("ctrl+a")

        def primary():
            result = self.desktop.run(["xclip", "-o", "-selection", "primary"], timeout=5)
            return result.returncode == 0 and result.stdout.decode()
        return self.desktop.poll(primary, "Writer's selection", timeout=10)

    def press_in_place(self, expected=None):
        """Ctrl+1 on the whole document: the result (expected, else an envelope) goes onto the
        clipboard, marked secret, and replaces the document's text, also once the clear timer
        has emptied the clipboard."""
        before = self.selected_text()
        self.assertNotEqual(before, expected)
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
        self.assertEqual(self.selected_text(), placed)

    def assert_cycles(self, text):
        """Encrypts and decrypts the document in place CYCLES times in a row."""
        for _ in range(CYCLES):
            self.press_in_place()
            self.press_in_place(text)

    def test_plain_text_in_place_again_and_again(self):
        text = "Plain words in Writer."
        self.new_document(text)
        self.assertEqual(self.selected_text(), text)
        self.assert_cycles(text)

    def test_rich_text_keeps_bold_italic_and_paragraphs(self):
        self.new_document("Some ", ("ctrl+b",), "bold", ("ctrl+b",), " and ", ("ctrl+i",),
                          "italic", ("ctrl+i",), " words.", ("Return",), "Second part.")
        text = "Some bold and italic words.\nSecond part."
        self.assertEqual(self.selected_text(), text)
        self.assert_cycles(text)
        self.desktop.keys("ctrl+c")
        self.desktop.poll(lambda: self.desktop.clipboard("text/rtf"), "Writer's copy")
        rtf = self.desktop.clipboard("text/rtf").decode(errors="replace")
        # Control words end at a character that is no letter or digit: \b, not \b0.
        self.assertRegex(rtf, r"\\b(?![a-z0-9])[^}]*bold")
        self.assertRegex(rtf, r"\\i(?![a-z0-9])[^}]*italic")


class WriterGtk3Test(WriterTest):
    PLUGIN = "gtk3"


if __name__ == "__main__":
    unittest.main()
