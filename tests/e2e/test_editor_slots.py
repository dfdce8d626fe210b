"""Slots 2 and 3 end to end: the result goes into a text editor that the program starts, or
that an instance already running opens for it. Presses during an action start no second one,
and no slot leaves a window of the program behind but its main window."""

import time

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

    def test_slot2_into_a_new_tab_of_the_active_window_comes_without_the_wait_for_a_window(self):
        """gedit hands the new document to the instance already running, which opens it as a
        tab of its window, the active one: no window comes and the focus does not move."""
        text = "Into a new tab of the same window"
        self.program.set_editor("gedit")
        source_window = self.select_text_in("gedit", text)
        pressed = time.monotonic()
        self.desktop.keys("ctrl+2")
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.desktop.wait_until_cleared()
        # The clear timer starts at the paste: after the ten seconds the program gives a window
        # to come, it would fire well after them.
        self.assertLess(time.monotonic() - pressed, 10)
        self.assertEqual(self.desktop.active_window(), source_window)
        self.assertEqual(self.desktop.editor_text(source_window), encrypt(text))
        self.desktop.keys("ctrl+alt+Page_Up")
        self.assertEqual(self.desktop.editor_text(source_window), text)
        self.desktop.stop_processes(EDITORS)

    def test_presses_while_the_action_runs_start_no_second_one(self):
        text = "Pressed three times"
        self.program.set_editor("mousepad")
        source_window = self.select_text_in("featherpad", text)
        self.desktop.keys("ctrl+2", "ctrl+2", "ctrl+2")
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.desktop.wait_until_cleared()
        editors = self.desktop.windows("--class", "mousepad")
        self.assertEqual(len(editors), 1)
        self.assertEqual(self.desktop.editor_text(editors.pop()), encrypt(text))
        self.assertEqual(self.desktop.editor_text(source_window), text)

    def test_after_every_slot_the_program_shows_only_its_main_window(self):
        self.program.set_editor("mousepad")
        for slot in (1, 2, 3, 4):
            with self.subTest(slot=slot):
                text = f"Windows after slot {slot}"
                self.select_text_in("featherpad", text)
                self.desktop.keys(f"ctrl+{slot}")
                if slot in (2, 3):
                    self.desktop.poll(lambda: self.desktop.windows("--class", "mousepad"),
                                      "the editor's window")
                else:
                    self.desktop.wait_for_clipboard_text(encrypt(text))
                self.program.wait_out_clear_timer()
                self.assertEqual(self.own_managed_windows(), [self.program.window])
                self.desktop.stop_processes(EDITORS)
        # A tool that finds the program's windows by their title and maps them (Qt's client
        # leader among them, unmapped and titled alike) adds none to the desktop.
        self.desktop.xdotool("search", "--name", "^Textmantle$", "windowmap", "--sync", "%@")
        self.assertEqual(self.own_managed_windows(), [self.program.window])

    def own_managed_windows(self):
        """The program's managed windows, or nobody's: a window without WM_CLASS tells no
        owner."""
        return [window for window, (wm_class, pid) in self.desktop.managed_windows().items()
                if pid == self.program.process.pid or wm_class is None]

    def test_slot2_with_an_editor_that_cannot_start_changes_nothing_in_the_source(self):
        text = "Not into the source"
        self.program.set_editor("textmantle-no-such-editor")
        source_window = self.select_text_in("mousepad", text)
        self.desktop.keys("ctrl+2")
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.desktop.wait_until_cleared()
        self.assertEqual(self.desktop.editor_text(source_window), text)
        self.desktop.stop_processes(EDITORS)
