"""Measures, by hand, the time from `textmantle --hotkey 1` to the envelope of the selection on
the clipboard, for a 1 KB and a 100 KB selection in featherpad on the private X desktop (the
X11 figures beside those of tests/wayland/measure_latency.py):

    TEXTMANTLE_PROGRAM=build/dev/app/qt/textmantle TEXTMANTLE_CLI=build/dev/cli/textmantle-cli \\
    TEXTMANTLE_E2E_HELPERS=build/dev/tests/e2e python3 -m unittest -v measure_latency
"""

import subprocess
import time

from desktop import PROGRAM, ProgramTestCase, encrypt


class Latency(ProgramTestCase):
    def test_latency(self):
        for size in (1000, 100_000):
            line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
            text = (line * (size // len(line) + 1))[:size]
            envelope = encrypt(text)
            self.select_text_in("featherpad", text)
            start = time.monotonic()
            subprocess.run([PROGRAM, "--hotkey", "1"], env=self.desktop.env, check=True)
            self.desktop.poll(lambda: self.desktop.clipboard_text() is not None and
                              self.desktop.clipboard_text().replace("\r\n", "\n") == envelope,
                              "the envelope")
            print(f"\n{size} bytes: {1000 * (time.monotonic() - start):.0f} ms to the envelope")
            self.program.wait_out_clear_timer()
            self.desktop.stop_processes({"featherpad"})
