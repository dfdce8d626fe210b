"""Terminals in headless sway, known by the app id that sway's foreign-toplevel management
gives (for an X11 window under XWayland, its class): the program never sends them the Ctrl+C
that would interrupt the program running in them. A native Wayland terminal (foot) copies and
pastes with Ctrl+Shift+C and Ctrl+Shift+V; xterm under XWayland has no such keys, so the
selection is read from the primary selection and the result is left on the clipboard."""

import json
import os
import signal
import stat
import subprocess
import time

import test_slots
from compositor import encrypt, poll
from session import read_text

LINE = "secret words"



class TerminalTestCase(test_slots.SwaySlotTest):
    NEEDS = ("sway", "dbus-daemon", "wtype", "wl-paste", "wl-copy")
    # Bound at the press: with a release binding, foot misses the Ctrl+Shift+C typed while
    # wtype still holds its Ctrl.
    CONFIG = test_slots.PRESS_CONFIG

    def cat_script(self):
        """A script that runs a cat whose input goes to a file; returns the script, the file
        and the file that gets cat's process id."""
        folder = os.path.join(self.session.folder, "terminal")
        os.makedirs(folder)
        os.chmod(folder, 0o777)
        output = os.path.join(folder, "cat.out")
        pid_file = os.path.join(folder, "cat.pid")
        script = os.path.join(folder, "cat.sh")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"#!/bin/sh\necho $$ > '{pid_file}'\nexec cat > '{output}'\n")
        os.chmod(script, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        return script, output, pid_file

    def assert_running(self, pid):
        os.kill(pid, 0)
        state = read_text(f"/proc/{pid}/stat").split(")")[-1].split()[0]
        self.assertNotEqual(state, "Z", "cat was interrupted")

    test_slot1_replaces_the_selection_with_its_envelope_and_back = None
    test_slot4_leaves_the_envelope_on_the_clipboard = None


class FootTest(TerminalTestCase):
    NEEDS = TerminalTestCase.NEEDS + ("foot",)

    def start_cat(self):
        """foot running the cat; returns its input file and its process id."""
        script, output, pid_file = self.cat_script()
        self.editor = self.session.spawn(["foot", script], "foot.log")
        poll(lambda: self.window("foot"), "foot's window")
        self.focus("foot")
        pid = int(poll(lambda: read_text(pid_file), "cat in foot"))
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
        poll(lambda: envelope in read_text(output), "the envelope in cat's input")
        self.assert_running(pid)
        self.assertEqual(read_text(output), f"{LINE}\n{envelope}\n")


class XtermTest(TerminalTestCase):
    NEEDS = TerminalTestCase.NEEDS + ("xterm",)

    def xterm_window(self):
        def nodes(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from nodes(child)
        tree = json.loads(self.swaymsg("-t", "get_tree") or "{}")
        return next((n for n in nodes(tree)
                     if (n.get("window_properties") or {}).get("class") == "XTerm"), None)

    def test_xterm_reads_the_primary_selection_and_leaves_the_result_on_the_clipboard(self):
        script, output, pid_file = self.cat_script()
        # sway starts it on its XWayland display.
        self.swaymsg("exec", f"xterm -e {script}")
        pid = int(poll(lambda: read_text(pid_file), "cat in xterm"))
        self.addCleanup(os.kill, pid, signal.SIGKILL)
        poll(self.xterm_window, "xterm's window")
        self.swaymsg('[class="XTerm"] focus')
        poll(lambda: (self.xterm_window() or {}).get("focused"), "xterm to have the focus")
        # Headless sway has no pointer to select with: the line goes to the primary selection
        # as a selection with the mouse puts it there.
        # wl-copy serves it from the background, holding no pipe of the test's.
        self.session.run(["wl-copy", "--primary", LINE], check=True, capture_output=False,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        envelope = encrypt(LINE)

        self.press(1)
        poll(lambda: self.clipboard_text() == envelope, "the envelope on the clipboard",
             timeout=10)
        # Left for the user to paste: the clear timer keeps it.
        time.sleep((self.DELAY_MS + 1500) / 1000 + 0.5)
        self.assertEqual(self.clipboard_text(), envelope)
        self.assert_running(pid)
        self.assertEqual(read_text(output), "")
