"""A native Wayland terminal (foot) in headless sway: the program knows it by the app id that
sway's foreign-toplevel management gives, so it copies and pastes with Ctrl+Shift+C and
Ctrl+Shift+V and never sends the Ctrl+C that would interrupt the program running in it."""

import os
import stat

import test_slots
from compositor import encrypt, poll

LINE = "secret words"


def read(path):
    """The file's text; empty while it does not exist."""
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class FootTest(test_slots.SwaySlotTest):
    NEEDS = ("sway", "dbus-daemon", "wtype", "wl-paste", "wl-copy", "foot")

    def start_cat(self):
        """foot running a cat whose input goes to a file; returns the file and cat's process
        id."""
        folder = os.path.join(self.session.folder, "foot")
        os.makedirs(folder)
        os.chmod(folder, 0o777)
        output = os.path.join(folder, "cat.out")
        pid_file = os.path.join(folder, "cat.pid")
        script = os.path.join(folder, "cat.sh")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"#!/bin/sh\necho $$ > '{pid_file}'\nexec cat > '{output}'\n")
        os.chmod(script, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        self.editor = self.session.spawn(["foot", script], "foot.log")
        poll(lambda: self.window("foot"), "foot's window")
        self.focus("foot")
        pid = int(poll(lambda: read(pid_file), "cat in foot"))
        return output, pid

    def select_typed_line(self):
        """Types the line into cat and selects it where the terminal echoed it, through foot's
        scrollback search: the match stays selected once the search is committed."""
        self.wtype(LINE)
        self.keys("Return", "ctrl+shift+r")
        self.wtype(LINE)
        self.keys("Return")
        def primary():
            result = self.session.run(["wl-paste", "--primary", "--no-newline"], timeout=10)
            return result.stdout.decode() == LINE
        poll(primary, "the typed line selected")

    def assert_running(self, pid):
        os.kill(pid, 0)
        state = read(f"/proc/{pid}/stat").split(")")[-1].split()[0]
        self.assertNotEqual(state, "Z", "cat was interrupted")

    def test_foot_copies_and_pastes_with_shift(self):
        output, pid = self.start_cat()
        self.select_typed_line()
        envelope = encrypt(LINE)

        self.press(1)
        poll(lambda: self.clipboard_text() == envelope, "the envelope on the clipboard",
             timeout=10)
        poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
        # The paste went to cat as typed input; a Return ends its last line.
        self.keys("Return")
        poll(lambda: envelope in read(output), "the envelope in cat's input")
        self.assert_running(pid)
        self.assertEqual(read(output), f"{LINE}\n{envelope}\n")

    test_slot1_replaces_the_selection_with_its_envelope_and_back = None
    test_slot4_leaves_the_envelope_on_the_clipboard = None
