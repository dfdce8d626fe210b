"""Measures, by hand, what Ctrl+1 costs over a plain Ctrl+C in mousepad on the private X desktop,
for selections of 1 KB, 100 KB and 1 MB: from the keys to the copy on the clipboard (Ctrl+C),
and to the envelope on the clipboard (Ctrl+1, which copies, encrypts and puts the envelope; its
paste follows at once, as a Ctrl+V of the copy would). The times are those at which a client of
the desktop hears of each change of the clipboard's owner; best and median of several runs.

    TEXTMANTLE_PROGRAM=build/rel/app/qt/textmantle TEXTMANTLE_CLI=build/rel/cli/textmantle-cli \\
    TEXTMANTLE_E2E_HELPERS=build/rel/tests/e2e python3 -m unittest -v measure_latency
"""

import select
import statistics
import subprocess
import time

from desktop import ProgramTestCase, encrypt, helper

RUNS = 7


class Latency(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.watch = subprocess.Popen([helper("e2e-clipboard-watch")], env=self.desktop.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(self.watch.wait)
        self.addCleanup(self.watch.terminate)
        self.assertEqual(self.watch.stdout.readline(), b"watching\n")

    def changes_after(self, keys, count):
        """Milliseconds from sending keys to the count-th change of the clipboard's owner."""
        # The changes of earlier steps, until they have been quiet for a while.
        while select.select([self.watch.stdout], [], [], 0.3)[0]:
            self.watch.stdout.readline()
        start = time.monotonic_ns()
        self.desktop.keys(keys)
        times = []
        while len(times) < count:
            ready = select.select([self.watch.stdout], [], [], 30)[0]
            self.assertTrue(ready, f"{keys}: {len(times)} of {count} clipboard changes")
            heard = int(self.watch.stdout.readline().split()[1])
            if heard > start:
                times.append(heard)
        return (times[-1] - start) / 1e6

    def test_latency(self):
        line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
        for size in (1000, 100_000, 1_000_000):
            text = (line * (size // len(line) + 1))[:size]
            envelope = encrypt(text)
            window = self.select_text_in("mousepad", text)
            copy, action = [], []
            for run in range(RUNS):
                self.desktop.put_clipboard(b"probe")
                self.desktop.activate(window)
                copy.append(self.changes_after("ctrl+c", 1))
                self.desktop.wait_for_clipboard_text(text)
                self.desktop.put_clipboard(b"probe")
                self.desktop.activate(window)
                # The copy, then the envelope.
                action.append(self.changes_after("ctrl+1", 2))
                if run == 0:
                    self.assertEqual(self.desktop.clipboard_text(), envelope)
                # Its clearing would be one more change in the next measurement.
                self.program.wait_out_clear_timer()
                # The paste has replaced the selection: select the text again.
                self.desktop.set_editor_text(window, text)
            print(f"\n{size} bytes: Ctrl+C {min(copy):.1f} ms (median "
                  f"{statistics.median(copy):.1f}), Ctrl+1 {min(action):.1f} ms (median "
                  f"{statistics.median(action):.1f}); overhead {min(action) - min(copy):+.1f} ms "
                  f"(medians {statistics.median(action) - statistics.median(copy):+.1f})")
            self.desktop.stop_processes({"mousepad"})
