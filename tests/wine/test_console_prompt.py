"""textmantle-cli.exe asks for the key in a Windows console, while its standard input and
output are files: twice when encrypting, and the envelope is the Linux build's."""

import shutil

from wine import DEMO_KEY, WINDOWS_CLI, WineTestCase, encrypt, poll

TEXT = "Typed at the console prompt"


class ConsolePromptTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Beside the files, so that cmd's command line needs no quotation marks of its own.
        shutil.copy(WINDOWS_CLI, cls.path("textmantle-cli.exe"))

    def setUp(self):
        self.addCleanup(self.screenshot_on_failure)

    def encrypt_at_the_prompt(self, name, keys):
        """Runs encrypt in a new console with the text from a file, types each key at its
        prompt; returns what it wrote to its standard output and error."""
        with open(self.path(name + ".txt"), "w", encoding="utf-8") as text:
            text.write(TEXT)
        command = f"textmantle-cli.exe encrypt < {name}.txt > {name}.out 2> {name}.err"
        console = self.start("wineconsole", "cmd", "/c", command)
        window = poll(lambda: self.xdotool("search", "--onlyvisible", "--name", r"cmd\.exe$",
                                           check=False).split(),
                      "the console window", timeout=60)[-1]
        for key in keys:
            self.activate(window)
            self.xdotool("type", "--delay", "20", key)
            self.xdotool("key", "Return")
        poll(lambda: console.poll() is not None, "the console to close", timeout=60)
        with open(self.path(name + ".out"), encoding="utf-8") as out, \
                open(self.path(name + ".err"), encoding="utf-8") as err:
            return out.read(), err.read()

    def test_the_key_typed_twice_encrypts_as_on_linux(self):
        out, err = self.encrypt_at_the_prompt("same", [DEMO_KEY, DEMO_KEY])
        self.assertEqual(out.rstrip("\r\n"), encrypt(TEXT))
        self.assertNotIn(DEMO_KEY, out + err)

    def test_two_different_keys_encrypt_nothing(self):
        out, err = self.encrypt_at_the_prompt("differ", [DEMO_KEY, DEMO_KEY + "x"])
        self.assertEqual(out, "")
        self.assertIn("the two keys differ", err)
        self.assertNotIn(DEMO_KEY, err)
