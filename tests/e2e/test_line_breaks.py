"""Line breaks at the X11 boundary: what the program puts on the clipboard has LF in every text
target, and one visible text copied from a GTK editor gives one envelope, the one of its CR LF
form, whichever target the editor writes it in."""

from desktop import EDITORS, ProgramTestCase, encrypt

TEXT_TARGETS = ("UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8")
TEXT = ("The first line of a text of three lines,\n"
        "a second one a little longer than the first,\n"
        "and the third.")


class LineBreakTest(ProgramTestCase):
    def assert_lf_only_in_every_text_target(self):
        """What a terminal would paste: the bytes of each text target, as od shows them."""
        for target in TEXT_TARGETS:
            dump = self.desktop.run(
                ["sh", "-c", f"xclip -o -selection clipboard -t '{target}' | od -An -c"],
                check=True).stdout.decode()
            self.assertIn("\\n", dump, target)
            self.assertNotIn("\\r", dump, target)

    def test_one_text_gives_one_envelope_in_gtk_editors(self):
        envelope = encrypt(TEXT.replace("\n", "\r\n"))
        self.assertIn("\n", envelope)
        for editor in ("gedit", "mousepad"):
            with self.subTest(editor=editor):
                self.select_text_in(editor, TEXT)
                self.desktop.keys("ctrl+4")
                self.desktop.wait_for_clipboard_text(envelope)
                self.assert_lf_only_in_every_text_target()
                self.program.wait_out_clear_timer()
                self.desktop.stop_processes(EDITORS)

    def test_a_decrypted_text_of_several_lines_is_pasted_with_lf(self):
        window = self.select_text_in("mousepad", encrypt(TEXT.replace("\n", "\r\n")))
        self.desktop.keys("ctrl+1")
        self.desktop.wait_for_clipboard_text(TEXT)
        self.assert_lf_only_in_every_text_target()
        self.desktop.wait_until_cleared()
        self.assertEqual(self.desktop.editor_text(window), TEXT)
