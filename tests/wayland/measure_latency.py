"""Measures, by hand, the time from `textmantle --hotkey 1` to the envelope of the selection on
the clipboard (the paste follows at once), for a 1 KB and a 100 KB selection in mousepad (GTK)
and featherpad (Qt) under headless sway:

    B=build/rel; TEXTMANTLE_PROGRAM=$B/app/qt/textmantle TEXTMANTLE_CLI=$B/cli/textmantle-cli \\
        TEXTMANTLE_VIRTUAL_KEYS=$B/tests/wayland/wayland-virtual-keys \\
        python3 -m unittest -v measure_latency

300 ms of it is the program's wait for the user to let go of the shortcut's keys."""

import subprocess
import time

import test_slots
from compositor import PROGRAM, encrypt, poll
from test_slots import EDITORS


class Latency(test_slots.SwaySlotTest):
    def select_in_editor(self, editor, text):
        command, environment, app_id = EDITORS[editor]
        self.editor = self.session.spawn(command, f"{editor}.log",
                                         env={**self.session.env, **environment})
        self.EDITOR = editor
        poll(lambda: self.window(app_id), f"{editor}'s window")
        self.focus(app_id)
        time.sleep(0.5)
        self.session.run(["wl-copy"], input=text.encode(), capture_output=False,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: self.clipboard_text() == text, "the text on the clipboard")
        self.keys("ctrl+v", "ctrl+a")
        self.session.run(["wl-copy", "--clear"], check=True)
        time.sleep(2)  # a large paste takes a while to show

    def test_latency(self):
        for editor in ("mousepad", "featherpad"):
            for size in (1000, 100_000):
                line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
                text = (line * (size // len(line) + 1))[:size]
                envelope = encrypt(text)
                self.select_in_editor(editor, text)
                start = time.monotonic()
                result = self.session.run([PROGRAM, "--hotkey", "1"])
                self.assertEqual(result.returncode, 0, self.session.log("program.log"))
                poll(lambda: self.clipboard_text() == envelope, "the envelope", interval=0.01)
                elapsed = 1000 * (time.monotonic() - start)
                print(f"\n{editor}, {size} bytes: {elapsed:.0f} ms to the envelope")
                self.close_editor()

    test_slot1_replaces_the_selection_with_its_envelope_and_back = None
    test_slot4_leaves_the_envelope_on_the_clipboard = None
