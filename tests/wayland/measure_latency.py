"""Measures, by hand, the time from `textmantle --hotkey 1` to the envelope of the selection on
the clipboard, for a 1 KB and a 100 KB selection in featherpad under headless sway:

    TEXTMANTLE_PROGRAM=build/dev/app/qt/textmantle TEXTMANTLE_CLI=build/dev/cli/textmantle-cli \\
        python3 -m unittest -v measure_latency

The paste (Ctrl+V, served by the program) follows after the program's 300 ms release wait."""

import subprocess
import time

from compositor import PROGRAM, encrypt, poll
from test_slots import SwaySlotTest


class Latency(SwaySlotTest):
    def select_in_editor(self, text):
        self.editor = self.session.spawn(["featherpad", "--standalone"], "featherpad.log",
                                         env={**self.session.env, "QT_QPA_PLATFORM": "wayland"})
        poll(lambda: self.window("featherpad"), "featherpad's window")
        self.focus("featherpad")
        time.sleep(0.5)
        self.session.run(["wl-copy"], input=text.encode(), capture_output=False,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: self.clipboard_text() == text, "the text on the clipboard")
        self.wtype("-M", "ctrl", "v", "-m", "ctrl")
        self.wtype("-M", "ctrl", "a", "-m", "ctrl")
        time.sleep(1)

    def test_latency(self):
        for size in (1000, 100_000):
            line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
            text = (line * (size // len(line) + 1))[:size]
            envelope = encrypt(text)
            self.select_in_editor(text)
            start = time.monotonic()
            result = self.session.run([PROGRAM, "--hotkey", "1"])
            self.assertEqual(result.returncode, 0, self.session.log("program.log"))
            poll(lambda: self.clipboard_text() == envelope, "the envelope", interval=0.01)
            print(f"\n{size} bytes: {1000 * (time.monotonic() - start):.0f} ms to the envelope")
            self.close_editor()

    def test_slot1_replaces_the_selection_with_its_envelope_and_back(self):
        pass

    def test_slot4_leaves_the_envelope_on_the_clipboard(self):
        pass
