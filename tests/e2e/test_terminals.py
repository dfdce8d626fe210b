"""Terminals: the program must never send them Ctrl+C, which would interrupt the program running
in them. A VTE terminal (lxterminal) copies and pastes with Ctrl+Shift+C and Ctrl+Shift+V;
xterm has no such keys, so its selection is read from PRIMARY and the result is left on the
clipboard."""

import os
import stat
import time

from desktop import ProgramTestCase, encrypt
from session import read_text

LINE = "secret words"



class TerminalTest(ProgramTestCase):
    def start_cat(self, command, class_name, name):
        """Starts the terminal with a cat whose input goes to a file; returns its window, the
        file and cat's process id."""
        folder = self.desktop.folder
        output = os.path.join(folder, f"{name}.out")
        pid_file = os.path.join(folder, f"{name}.pid")
        script = os.path.join(folder, f"{name}.sh")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"#!/bin/sh\necho $$ > '{pid_file}'\nexec cat > '{output}'\n")
        os.chmod(script, stat.S_IRWXU)
        before = self.desktop.windows("--classname", f"^{class_name}$")
        process = self.desktop.spawn([*command, script], f"{name}.log")
        self.addCleanup(process.kill)
        window = self.desktop.poll(
            lambda: next(iter(self.desktop.windows("--classname", f"^{class_name}$") - before),
                         None), f"a window of {name}")
        self.desktop.activate(window)
        pid = int(self.desktop.poll(lambda: read_text(pid_file), f"cat in {name}"))
        return window, output, pid

    def type_and_select_first_line(self, window, y):
        """Types the line into cat and selects it on the screen, where the terminal echoed it."""
        self.desktop.xdotool("type", "--delay", "5", LINE)
        self.desktop.keys("Return")
        self.desktop.xdotool("mousemove", "--window", window, 30, y, "click", "--repeat", 3,
                             "--delay", 80, 1)
        def primary():
            text = self.desktop.run(["xclip", "-o", "-selection", "primary"]).stdout.decode()
            return text.startswith(LINE) and text
        return self.desktop.poll(primary, "the selection of the typed line")

    def assert_running(self, pid):
        os.kill(pid, 0)
        state = read_text(f"/proc/{pid}/stat").split(")")[-1].split()[0]
        self.assertNotEqual(state, "Z", "cat was interrupted")

    def test_lxterminal_copies_and_pastes_with_shift(self):
        window, output, pid = self.start_cat(["lxterminal", "--geometry=80x12", "-e"],
                                             "lxterminal", "lxterminal")
        # Below the menu bar.
        selected = self.type_and_select_first_line(window, 35)
        # Line breaks are encrypted as CR LF, as a Windows application hands them over.
        envelope = encrypt(selected.replace("\n", "\r\n"))

        self.desktop.keys("ctrl+1")
        self.desktop.wait_for_clipboard_text(envelope)
        self.desktop.wait_until_cleared()
        # The paste went to cat as typed input; a Return ends its last line.
        self.desktop.keys("Return")
        self.desktop.poll(lambda: envelope in read_text(output), "the envelope in cat's input")
        self.assert_running(pid)
        self.assertEqual(read_text(output), f"{LINE}\n{envelope}\n")

    def test_xterm_reads_primary_and_leaves_the_result_on_the_clipboard(self):
        window, output, pid = self.start_cat(
            ["xterm", "-fa", "Monospace", "-fs", "10", "-geometry", "80x12", "-e"], "xterm",
            "xterm")
        selected = self.type_and_select_first_line(window, 8)
        # Line breaks are encrypted as CR LF, as a Windows application hands them over.
        envelope = encrypt(selected.replace("\n", "\r\n"))

        self.desktop.keys("ctrl+1")
        self.desktop.wait_for_clipboard_text(envelope)
        # Left for the user to paste: the clear timer keeps it.
        time.sleep(self.program.clear_after + 0.5)
        self.assertEqual(self.desktop.clipboard_text(), envelope)
        self.assert_running(pid)
        self.assertEqual(read_text(output), f"{LINE}\n")
