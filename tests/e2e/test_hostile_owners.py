"""textmantle-cli save-clipboard against clipboard owners that play against it (python3-xlib,
helpers/hostile_owner.py): a list of millions of targets, a text of 500 MB handed over in
increments, junk and an empty clipboard. Each save ends soon with its own message, takes no
more memory than one text may, and leaves the previous file byte for byte."""

import os
import subprocess
import time

from desktop import CLI, DesktopTestCase

# The system's Python, which has python3-xlib.
SYSTEM_PYTHON = "/usr/bin/python3"
OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "helpers", "hostile_owner.py")
PREVIOUS = b"\x01\x02\x0d\x06\x00\x02\x08\x61\x00\x62\x00\x63\x00\x00\x00\x00"
# What one read from another client may take (textmantle-cli's limit), and the program's own
# memory beside it: the bounds that a read of everything an owner hands over breaks.
READ_LIMIT_MB = 64
MEMORY_BOUND_KB = (READ_LIMIT_MB + 64) * 1024
# Far beyond a read's deadline of 2 seconds, far below the half minute of a read that waits for
# a whole hostile answer.
TIME_BOUND = 10.0

TOO_LARGE = f"textmantle-cli: The copied text is larger than {READ_LIMIT_MB} MB: nothing was done."
NOTHING = "textmantle-cli: Nothing was saved: the clipboard holds nothing a clip file keeps."


class HostileOwnerTest(DesktopTestCase):
    def start_owner(self, *arguments):
        owner = subprocess.Popen([SYSTEM_PYTHON, OWNER, *arguments], env=self.desktop.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(owner.stdout.close)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        self.assertEqual(owner.stdout.readline(), b"owning\n")

    def save_over_previous(self):
        """Saves the clipboard over a previous file: (exit status, message, seconds, peak KB),
        after checking that the previous file is as it was."""
        path = os.path.join(self.desktop.folder, "previous.cl9")
        with open(path, "wb") as f:
            f.write(PREVIOUS)
        measured = os.path.join(self.desktop.folder, "measured")
        start = time.monotonic()
        result = self.desktop.run(["/usr/bin/time", "-f", "%M", "-o", measured,
                                   CLI, "save-clipboard", path], timeout=60)
        seconds = time.monotonic() - start
        with open(measured) as f:
            peak_kb = int(f.read().split()[-1])
        print(f"\n  {self.id().rsplit('.', 1)[-1]}: {seconds:.2f} s, peak {peak_kb // 1024} MB",
              end="")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), PREVIOUS)
        self.assertEqual([name for name in os.listdir(self.desktop.folder)
                          if name.startswith("previous.cl9")], ["previous.cl9"])
        return result.returncode, result.stderr.decode().strip(), seconds, peak_kb

    def assert_refused(self, message):
        status, said, seconds, peak_kb = self.save_over_previous()
        self.assertEqual((status, said), (1, message))
        self.assertLess(seconds, TIME_BOUND)
        self.assertLess(peak_kb, MEMORY_BOUND_KB)

    def test_a_list_of_four_million_targets_offers_nothing(self):
        self.start_owner("targets", "4000000")
        self.assert_refused(NOTHING)

    def test_a_text_of_500_mb_in_increments_is_refused_as_too_large(self):
        self.start_owner("text", str(500 << 20))
        self.assert_refused(TOO_LARGE)

    def test_junk_targets_offer_nothing(self):
        self.start_owner("junk")
        self.assert_refused(NOTHING)

    def test_an_empty_clipboard_offers_nothing(self):
        self.desktop.run([CLI, "clear-clipboard"], check=True)
        self.assert_refused(NOTHING)
