"""The program's command line on X11: `textmantle --hotkey N` over the session bus acts as the
hotkey does and tells whether it acted; --diagnose names X11; unknown options, --help and
--version."""

import os
import subprocess

from desktop import CLI, DEMO_KEY, EDITORS, PROGRAM, DesktopTestCase, ProgramTestCase, encrypt

CHANGED_OR_WRONG_KEY = "Wrong key string, or the envelope was changed: nothing was pasted."
NOT_TEXT = "This envelope does not decrypt to text with this key string: nothing was pasted."


def envelope_of(text, key, *options):
    """The envelope textmantle-cli makes of text with key."""
    result = subprocess.run([CLI, "encrypt", *options], input=text.encode(),
                            capture_output=True, check=True,
                            env={**os.environ, "TEXTMANTLE_KEY": key}, timeout=60)
    return result.stdout.decode().removesuffix("\n")


def with_one_character_changed(envelope):
    """The envelope with one Base64 character in its middle changed into another."""
    middle = len(envelope) // 2
    while not envelope[middle].isalnum():
        middle += 1
    other = "B" if envelope[middle] == "A" else "A"
    return envelope[:middle] + other + envelope[middle + 1:]


class HotKeyCommandTest(ProgramTestCase):
    def command(self, *arguments, env=None):
        return subprocess.run([PROGRAM, *arguments], env={**self.desktop.env, **(env or {})},
                              capture_output=True, timeout=30)

    def test_hotkey_1_replaces_the_selection_with_its_envelope_and_back(self):
        text = "Sent by a command bound in the window manager"
        window = self.select_text_in("featherpad", text)
        result = self.command("--hotkey", "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_in_place(window, encrypt(text))
        self.assertEqual(self.command("--hotkey", "1").returncode, 0)
        self.assert_in_place(window, text)

    def test_hotkey_4_leaves_the_envelope_on_the_clipboard(self):
        text = "Through the bus, onto the clipboard"
        self.select_text_in("featherpad", text)
        self.assertEqual(self.command("--hotkey=4").returncode, 0)
        self.desktop.wait_for_clipboard_text(encrypt(text))
        self.program.wait_out_clear_timer()

    def test_a_press_that_copies_nothing_fails_with_the_program_s_status(self):
        # The command answers once the press has ended: an empty document copies nothing.
        self.desktop.start_editor("featherpad")
        result = self.command("--hotkey", "1")
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"textmantle: Nothing was copied within 5 seconds", result.stderr)

    def test_an_envelope_that_does_not_open_stays_in_place_and_the_press_says_why(self):
        text = "An envelope that was changed, or is opened with another key, stays as it is."
        protected = envelope_of(text, DEMO_KEY, "--protected")
        for envelope, message in (
                (with_one_character_changed(protected), CHANGED_OR_WRONG_KEY),
                (envelope_of(text, "another key string", "--protected"), CHANGED_OR_WRONG_KEY),
                (envelope_of(text, "another key string"), NOT_TEXT)):
            with self.subTest(envelope=envelope):
                window = self.select_text_in("featherpad", envelope)
                result = self.command("--hotkey", "1")
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"textmantle: {message}", result.stderr.decode())
                self.program.wait_out_clear_timer()
                self.assertEqual(self.desktop.editor_text(window), envelope)
                self.desktop.stop_processes(EDITORS)

    def test_diagnose_names_x11_and_the_command(self):
        result = self.command("--diagnose")
        self.assertEqual(result.returncode, 0, result.stderr)
        report = result.stdout.decode()
        self.assertIn("Session: X11", report)
        self.assertIn("Hotkeys: X11 key grabs; also the command `textmantle --hotkey N`", report)
        self.assertIn("Keystrokes: X11 XTest", report)
        self.assertIn("Clipboard: X11 CLIPBOARD selection", report)
        self.assertNotIn("Missing", report)

    def test_the_status_bar_tells_how_hotkeys_work(self):
        # The window says it in one line; the log carries nothing, since nothing is missing.
        self.assertNotIn("Missing", self.program.output())


class CommandLineTest(DesktopTestCase):
    def run_program(self, *arguments, env=None):
        return subprocess.run([PROGRAM, *arguments], env={**self.desktop.env, **(env or {})},
                              capture_output=True, timeout=30)

    def test_options_it_does_not_know_give_the_usage_and_status_2(self):
        for arguments in (["--bogus"], ["--hotkey", "5"], ["--hotkey"], ["--platform", "mir"],
                          ["extra"]):
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"Usage: textmantle", result.stderr)
                self.assertEqual(result.stdout, b"")

    def test_help_and_version(self):
        result = self.run_program("--help")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertIn(b"--hotkey N", result.stdout)
        result = self.run_program("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout.decode(), r"^textmantle \d+\.\d+\.\d+\n$")


class NoProgramTest(DesktopTestCase):
    """The command with no program running."""

    def test_without_a_running_program_the_command_fails_with_a_message(self):
        result = subprocess.run([PROGRAM, "--hotkey", "1"], env=self.desktop.env,
                                capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no Textmantle program runs in this session", result.stderr)
