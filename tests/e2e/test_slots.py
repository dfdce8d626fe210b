"""Slots 1 and 4 end to end: the program copies the selection of a real editor, transforms it
and pastes it back in place, or leaves it on the clipboard; the clear timer empties it."""

import os
import time

from desktop import EDITORS, SECRET_HINT, ProgramTestCase, encrypt, helper


class SlotTest(ProgramTestCase):
    def in_place(self, window, expected):
        self.desktop.keys("ctrl+1")
        self.assert_in_place(window, expected)

    def test_slot1_replaces_the_selection_with_its_envelope_and_back(self):
        for text in [
            "Hello, in-place world",
            "Grüße — Привет 🙂, κόσμε",
            "A text long enough for an envelope of several lines. " * 3 + "End.",
        ]:
            with self.subTest(text=text):
                window = self.select_text_in("featherpad", text)
                self.in_place(window, encrypt(text))
                self.in_place(window, text)  # editor_text left the envelope selected
                self.desktop.stop_processes(EDITORS)

    def test_slot1_in_a_gtk_editor_that_pastes_asynchronously(self):
        # GTK asks the clipboard's owner, the program, for the text only after Ctrl+V: the
        # paste must land before the Ctrl+Home that follows it.
        text = "Hello, in-place world"
        window = self.select_text_in("mousepad", text)
        self.in_place(window, encrypt(text))
        self.in_place(window, text)

    def test_a_result_in_the_middle_of_a_line_is_plain_text_with_no_break_added(self):
        window = self.select_text_in("featherpad", "before SECRET after")
        for selected, result in (("SECRET", encrypt("SECRET")), (encrypt("SECRET"), "SECRET")):
            with self.subTest(selected=selected):
                self.desktop.keys("Home", *["Right"] * 7, *["shift+Right"] * len(selected))
                self.desktop.keys("ctrl+1")
                self.assertNotIn("text/rtf", self.desktop.wait_for_clipboard_text(result))
                self.desktop.wait_until_cleared()
                self.assertEqual(self.desktop.editor_text(window), f"before {result} after")

    def test_clear_timer_empties_the_x11_clipboard_after_delay_and_1500_ms(self):
        text = "Cleared after a while"
        window = self.select_text_in("featherpad", text)
        pressed = time.monotonic()
        self.desktop.keys("ctrl+1")
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.assertEqual(self.desktop.clipboard(SECRET_HINT), b"secret")
        self.desktop.wait_until_cleared()
        self.assertGreaterEqual(time.monotonic() - pressed, self.program.clear_after)
        self.assertIn(self.desktop.clipboard_text(), (None, ""))
        self.assertEqual(self.desktop.editor_text(window), encrypt(text))

    def test_slot4_leaves_the_envelope_on_the_clipboard_and_pastes_nothing(self):
        text = "Only on the clipboard"
        window = self.select_text_in("featherpad", text)
        self.desktop.keys("ctrl+4")
        self.assertIn(SECRET_HINT, self.desktop.wait_for_clipboard_text(encrypt(text)))
        # Past the time the clear timer fires, the envelope is still there.
        self.program.wait_out_clear_timer()
        self.assertEqual(self.desktop.clipboard_text(), encrypt(text))
        self.assertEqual(self.desktop.editor_text(window), text)

    def test_rich_text_is_encrypted_as_its_source_and_comes_back_as_rich_text(self):
        rtf = rb"{\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Plain and \b bold\b0  text.\par}"
        source = os.path.join(self.desktop.folder, "rich.rtf")
        plain = os.path.join(self.desktop.folder, "rich.txt")
        with open(source, "wb") as f:
            f.write(rtf)
        with open(plain, "wb") as f:
            f.write(b"Plain and bold text.")
        # A rich-text application: its Ctrl+C puts the RTF source and the plain text.
        self.desktop.spawn([helper("e2e-clipboard-source"), "--on-copy",
                            f"text/rtf={source}", f"text/plain={plain}"], "source.log")
        window = self.desktop.poll(lambda: self.desktop.find_window("--name", "^Clipboard source$"),
                                   "the rich-text application")
        self.desktop.activate(window)
        envelope = encrypt(rtf.decode())
        self.desktop.keys("ctrl+4")
        self.desktop.wait_for_clipboard_text(envelope)
        self.program.wait_out_clear_timer()

        editor = self.select_text_in("featherpad", envelope)
        self.desktop.keys("ctrl+4")
        self.desktop.poll(lambda: self.desktop.clipboard("text/rtf") == rtf,
                          "the decrypted rich text on the clipboard")
        self.program.wait_out_clear_timer()
        self.assertIn("bold", self.desktop.clipboard_text())
        self.assertNotIn("\\b", self.desktop.clipboard_text())
        self.assertEqual(self.desktop.editor_text(editor), envelope)

        # In place, the rich result keeps its rich text; the plain editor takes the plain one.
        self.desktop.keys("ctrl+1")
        self.desktop.poll(lambda: self.desktop.clipboard("text/rtf") == rtf,
                          "the decrypted rich text on the clipboard after Ctrl+1")
        self.desktop.wait_until_cleared()
        self.assertEqual(self.desktop.editor_text(editor), "Plain and bold text.")
