"""More native Wayland editors in the headless sway of test_slots, with its binding of
`textmantle --hotkey N` and its keyboards: gedit (GTK 3, the editor most desktops bring), kwrite
(KDE Frameworks on Qt 5) and GNOME Text Editor (GTK 4), each as the editor the text is selected
in; kwrite, gedit and mousepad as the one that slot 2 starts, kwrite for slot 3 too. Envelopes
are held against the model of tests/support/envelope_model.py."""

import os
import shutil
import unittest

import test_slots
from compositor import poll
from test_slots import EDITORS


class GeditSlotTest(test_slots.MousepadSlotTest):
    """Slot 1 in place and back in gedit; slots 2 and 3 into a kwrite that the program starts."""
    NEEDS = test_slots.SwaySlotTest.NEEDS + ("gedit", "kwrite")
    EDITOR = "gedit"
    STARTED_EDITOR = "kwrite"
    # Not the program's own platform, which is "wayland".
    ENVIRONMENT = {"QT_QPA_PLATFORM": "wayland;xcb"}
    test_slot4_leaves_the_envelope_on_the_clipboard = None

    def test_slot3_pastes_the_selection_as_it_is_into_a_started_editor(self):
        text = "Copied as it is — не зашифровано"
        self.start_editor(text)
        self.press(3)
        started = poll(self.started_editor, "the started editor")
        self.addCleanup(self.end_process, started)
        self.assertEqual(self.environment_of(started).get("QT_QPA_PLATFORM"), "wayland;xcb",
                         "the editor runs on the user's Qt platform")
        app_id = EDITORS[self.STARTED_EDITOR][2]
        poll(lambda: (self.window(app_id) or {}).get("focused"), "the started editor's focus")
        poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
        self.assertEqual(self.editor_text(), text)
        self.focus(EDITORS[self.EDITOR][2])
        self.assertEqual(self.editor_text(), text, "the source is left as it was")


class KwriteSlotTest(GeditSlotTest):
    """Selected in kwrite, gedit started."""
    EDITOR = "kwrite"
    STARTED_EDITOR = "gedit"
    test_slot3_pastes_the_selection_as_it_is_into_a_started_editor = None
    # With nothing selected, kwrite's Ctrl+C copies the current line: a press does act there.
    test_a_press_with_nothing_selected_leaves_the_users_copy_alone = None


class TextEditorSlotTest(GeditSlotTest):
    """Selected in GNOME Text Editor, mousepad started."""
    NEEDS = test_slots.SwaySlotTest.NEEDS + ("gnome-text-editor", "mousepad")
    EDITOR = "gnome-text-editor"
    STARTED_EDITOR = "mousepad"
    test_slot3_pastes_the_selection_as_it_is_into_a_started_editor = None

    @classmethod
    def setUpClass(cls):
        # Without the package, the name may be gedit's alternative.
        if os.path.basename(os.path.realpath(shutil.which(EDITORS[cls.EDITOR][0][0]) or "")) \
                != "gnome-text-editor":
            raise unittest.SkipTest("not installed: gnome-text-editor")
        super().setUpClass()

    def start_editor(self, text):
        # It brings back the last document's draft, --ignore-session or not.
        shutil.rmtree(os.path.join(self.session.env["XDG_DATA_HOME"], "org.gnome.TextEditor"),
                      ignore_errors=True)
        super().start_editor(text)
