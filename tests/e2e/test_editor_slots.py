"""Slots 2 and 3 end to end: the result goes into a text editor that the program starts, or
that an instance already running opens for it."""

from desktop import EDITORS, ProgramTestCase, encrypt


class EditorSlotTest(ProgramTestCase):
    def editor_action(self, slot, target, running, text, expected):
        """Presses slot on text selected in the other editor; the target editor, started or
        handed the request by a running instance, shows expected in the window it opens."""
        source = "mousepad" if target == "featherpad" else "featherpad"
        self.program.set_editor(target)
        if running:
            self.desktop.start_editor(target)
        source_window = self.select_text_in(source, text)
        self.desktop.keys(f"ctrl+{slot}")
        self.desktop.wait_for_clipboard_text(expected)
        self.desktop.wait_until_cleared()
        editor_window = self.desktop.active_window()
        self.assertNotEqual(editor_window, source_window)
        self.assertIn(editor_window, self.desktop.windows("--class", target))
        self.assertEqual(self.desktop.editor_text(editor_window), expected)
        self.assertEqual(self.desktop.editor_text(source_window), text)
        self.desktop.stop_processes(EDITORS)

    def test_slot2_puts_the_envelope_into_a_new_editor(self):
        text = "To the editor, encrypted"
        for target in ("mousepad", "featherpad"):
            for running in (False, True):
                with self.subTest(editor=target, running=running):
                    self.editor_action(2, target, running, text, encrypt(text))

    def test_slot3_copies_the_text_unchanged_into_a_new_editor(self):
        text = "To the editor as it is: Grüße 🙂"
        for target in ("mousepad", "featherpad"):
            for running in (False, True):
                with self.subTest(editor=target, running=running):
                    self.editor_action(3, target, running, text, text)

    def test_slot2_with_an_editor_that_cannot_start_changes_nothing_in_the_source(self):
        text = "Not into the source"
        self.program.set_editor("textmantle-no-such-editor")
        source_window = self.select_text_in("mousepad", text)
        self.desktop.keys("ctrl+2")
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.desktop.wait_until_cleared()
        self.assertEqual(self.desktop.editor_text(source_window), text)
        self.desktop.stop_processes(EDITORS)
