"""Measures, by hand, how long users wait on Wayland (Release build, headless sway):

    B=build/rel; TEXTMANTLE_PROGRAM=$B/app/qt/textmantle TEXTMANTLE_CLI=$B/cli/textmantle-cli \\
        TEXTMANTLE_VIRTUAL_KEYS=$B/tests/wayland/wayland-virtual-keys \\
        python3 -m unittest -v measure_latency

test_latency: from `textmantle --hotkey 1` to the envelope of the selection on the clipboard,
for a 1 KB and a 100 KB selection in mousepad (GTK) and featherpad (Qt); the command waits the
300 ms for the keys, since it is not told they are up.

test_against_a_reference_binding: from the key press to the clipboard, slot 1 of the program
in l3afpad (an editor the tests do not use) against a binding that only runs wl-copy, with
sway's release bindings (`bindsym --release`, `--hotkey 1 --released`) and its press bindings
(`bindsym --no-repeat`, where the program waits for the keys to go up), the four alternated in
one run; each press of slot 1 turns the text into its envelope or back. Prints the medians."""

import statistics
import subprocess
import time

import test_slots
from compositor import PROGRAM, encrypt, poll
from test_slots import EDITORS

EDITORS = {**EDITORS, "l3afpad": (["l3afpad"], {"GDK_BACKEND": "wayland"}, "l3afpad")}
REFERENCE = "reference binding"
# Ctrl+digit: the program's slot 1 and the reference, each bound to the release and the press.
BINDINGS = {
    ("program", "release"): ("5", f"bindsym --release Ctrl+5 exec {PROGRAM} --hotkey 1 --released"),
    ("reference", "release"): ("6", f"bindsym --release Ctrl+6 exec wl-copy '{REFERENCE}'"),
    ("program", "press"): ("7", f"bindsym --no-repeat Ctrl+7 exec {PROGRAM} --hotkey 1"),
    ("reference", "press"): ("8", f"bindsym --no-repeat Ctrl+8 exec wl-copy '{REFERENCE}'"),
}
ROUNDS = 5


class Latency(test_slots.SwaySlotTest):
    CONFIG = test_slots.CONFIG + "".join(line + "\n" for _, line in BINDINGS.values())
    NEEDS = test_slots.SwaySlotTest.NEEDS + ("l3afpad",)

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

    def close_editor(self):
        if self.editor is not None:
            app_id = EDITORS[self.EDITOR][2]
            self.editor.kill()
            self.editor.wait(timeout=10)
            self.editor = None
            poll(lambda: self.window(app_id) is None, f"{self.EDITOR}'s window to go")
            time.sleep((self.DELAY_MS + 1500) / 1000 + 0.5)

    def test_latency(self):
        for editor in ("mousepad", "featherpad"):
            for size in (1000, 100_000):
                line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
                text = (line * (size // len(line) + 1))[:size]
                envelope = encrypt(text)
                self.select_in_editor(editor, text)
                start = time.monotonic()
                # The command ends once the action has, after the paste.
                command = self.session.spawn([PROGRAM, "--hotkey", "1"], "command.log",
                                             env=self.session.env)
                poll(lambda: self.clipboard_text() == envelope, "the envelope", interval=0.01)
                elapsed = 1000 * (time.monotonic() - start)
                self.assertEqual(command.wait(timeout=30), 0, self.session.log("command.log"))
                print(f"\n{editor}, {size} bytes: {elapsed:.0f} ms to the envelope")
                self.close_editor()

    def press_and_time(self, digit, expected):
        """ms from the press of Ctrl+digit until the clipboard holds expected."""
        self.session.run(["wl-copy", "--clear"], check=True)
        poll(lambda: not self.clipboard_types(), "an empty clipboard")
        start = time.monotonic()
        self.wtype("-M", "ctrl", digit, "-m", "ctrl")
        try:
            poll(lambda: self.clipboard_text() == expected, f"{expected[:20]!r} on the clipboard",
                 timeout=10, interval=0.005)
        except AssertionError as error:
            raise AssertionError(f"{error}; the clipboard holds {self.clipboard_text()!r:.80}; "
                                 + self.session.log("program.log")) from None
        return 1000 * (time.monotonic() - start)

    def test_against_a_reference_binding(self):
        # A decrypted text comes back without trailing white space: none at its end.
        line = "The quick brown fox jumps over the lazy dog. " * 2 + "\n"
        text = (line * 11)[:999] + "."
        forms = [encrypt(text), text]  # what each press of slot 1 makes of the selection
        self.select_in_editor("l3afpad", text)
        times = {key: [] for key in BINDINGS}
        presses = 0
        for _ in range(ROUNDS):
            for mode in ("release", "press"):
                for subject in ("program", "reference"):
                    digit = BINDINGS[(subject, mode)][0]
                    if subject == "reference":
                        times[(subject, mode)].append(self.press_and_time(digit, REFERENCE))
                        continue
                    self.focus("l3afpad")
                    self.keys("ctrl+a")
                    times[(subject, mode)].append(
                        self.press_and_time(digit, forms[presses % 2]))
                    presses += 1
                    # The paste, then the clear timer.
                    time.sleep((self.DELAY_MS + 1500) / 1000 + 0.5)
        print(f"\n1 KB in l3afpad, medians of {ROUNDS} (ms from the press to the clipboard):")
        print("| binding | slot 1 | wl-copy | difference | all slot 1 | all wl-copy |")
        print("|---|---:|---:|---:|---|---|")
        for mode in ("release", "press"):
            program = statistics.median(times[("program", mode)])
            reference = statistics.median(times[("reference", mode)])
            print(f"| {mode} | {program:.0f} | {reference:.0f} | {program - reference:+.0f} | "
                  f"{' '.join(f'{t:.0f}' for t in times[('program', mode)])} | "
                  f"{' '.join(f'{t:.0f}' for t in times[('reference', mode)])} |")

    test_slot1_replaces_the_selection_with_its_envelope_and_back = None
    test_slot4_leaves_the_envelope_on_the_clipboard = None
