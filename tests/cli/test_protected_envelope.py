"""textmantle-cli's protected envelope held against the independent model in
tests/support/protected_envelope_model.py, both ways, and the tool's refusals: whatever does not
open exits non-zero and writes nothing. The Linux tool (TEXTMANTLE_CLI), or the Windows one
under Wine (TEXTMANTLE_WIN_CLI), whose decrypt writes CR LF."""

import os
import random
import subprocess
import tempfile
import unittest

import envelope_model
import protected_envelope_model as model

UNDER_WINE = bool(os.environ.get("TEXTMANTLE_WIN_CLI"))
if UNDER_WINE:
    CLI = ["wine64", os.environ["TEXTMANTLE_WIN_CLI"]]
    LINE_BREAK = b"\r\n"
else:
    CLI = [os.environ["TEXTMANTLE_CLI"]]
    LINE_BREAK = b"\n"
# Each start of the Windows tool costs seconds under Wine: there, every fifth content and a
# changed byte in each part of the envelope, unless the whole campaign is asked for
# (scripts/wine-envelope-campaign, a few minutes); the Linux tool, built from the same
# code, takes them all.
REDUCED = UNDER_WINE and not os.environ.get("TEXTMANTLE_ENVELOPE_CAMPAIGN")
CONTENT_STEP = 5 if REDUCED else 1
REFUSED = "Wrong key string, or the envelope was changed: nothing was pasted."
# The model's envelopes take Argon2id's least memory, so that hundreds of them cost little;
# the tool reads the cost from each envelope's header.
FAST = {"passes": 1, "memory_log2": 13}


def contents():
    """About thirty texts of the kinds people encrypt, from a fixed seed."""
    rng = random.Random(23)
    latin = "The quick brown fox jumps over the lazy dog, 12 times; naïve café — déjà vu."
    others = "Привет мир κόσμε 世界 こんにちは שלום مرحبا 🙂🔑"
    texts = [
        "",
        "a",
        "trailing spaces   ",
        "trailing tab and breaks\t\n\n",
        "  leading and trailing  \n",
        "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0 Hello \\b bold\\b0\\par\n}",
        "<p>Hello <b>bold</b> &amp; <i>more</i></p>\n",
        "x" * (1 << 20),
        "line\r\nwindows\r\nline\rold mac\nunix\n",
    ]
    while len(texts) < 30:
        pool = rng.choice([latin, others, latin + others, " \t\n"])
        size = rng.choice([1, 5, 40, 99, 100, 500, 4000])
        texts.append("".join(rng.choice(pool) for _ in range(size)))
    return texts


def keys():
    return ["correct horse 7", "ключ 🔑 鍵", "k" * 300, "ends with a space "]


class ProtectedEnvelopeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def key_file(self, key):
        path = os.path.join(self.folder.name, "key")
        with open(path, "wb") as file:
            file.write(key.encode())
        return path

    def run_cli(self, arguments, data, key):
        environment = {name: value for name, value in os.environ.items()
                       if not name.startswith("TEXTMANTLE_KEY")}
        return subprocess.run([*CLI, *arguments, "--key-file", self.key_file(key)], input=data,
                              capture_output=True, timeout=120, env=environment)

    def test_our_envelopes_open_in_the_model_and_the_models_in_ours(self):
        rng = random.Random(7)
        for number, text in list(enumerate(contents()))[::CONTENT_STEP]:
            key = keys()[number % len(keys())]
            line_length = rng.choice([20, 21, 60, 64, 76, 1000])
            with self.subTest(number=number, size=len(text), line_length=line_length):
                result = self.run_cli(["encrypt", "--protected", "--line-length",
                                       str(line_length)], text.encode(), key)
                self.assertEqual(result.returncode, 0, result.stderr)
                ours = result.stdout.decode()
                self.assertTrue(ours.endswith("\n"))
                ours = ours[:-1]
                lines = ours.split("\n")
                if len(ours) >= 100:
                    self.assertTrue(all(len(line) == line_length for line in lines[:-1]))
                    self.assertLessEqual(len(lines[-1]), line_length)
                else:
                    self.assertEqual(len(lines), 1)
                content_type, content = model.open_envelope(ours, key)
                self.assertEqual(content_type, model.TEXT)
                self.assertEqual(content, model.crlf(text).encode())

                theirs = model.envelope(text, key, line_length, **FAST)
                result = self.run_cli(["decrypt"], theirs.encode(), key)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout,
                                 model.crlf(text).encode().replace(b"\r\n", LINE_BREAK))

    def test_rich_text_types_come_back_as_their_source(self):
        for content_type, source in [(model.RTF, b"{\\rtf1 \\b bold\\b0\\par}\r\n"),
                                     (model.HTML, "<b>fett</b> \u00e4\r\n".encode())]:
            theirs = model.envelope_of_bytes(model.seal_bytes(content_type, source, "k", **FAST))
            result = self.run_cli(["decrypt"], theirs.encode(), "k")
            self.assertEqual((result.returncode, result.stdout), (0, source))

    def test_two_envelopes_of_one_text_differ_and_the_first_envelope_is_unchanged(self):
        first = self.run_cli(["encrypt", "--protected"], b"same text", "k").stdout
        second = self.run_cli(["encrypt", "--protected"], b"same text", "k").stdout
        self.assertNotEqual(first, second)
        plain = self.run_cli(["encrypt"], b"same text", "k").stdout.decode()
        self.assertEqual(plain, envelope_model.envelope("same text", "k") + "\n")

    def assert_refused(self, envelope_text, key="k"):
        result = self.run_cli(["decrypt"], envelope_text.encode(), key)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertIn(REFUSED, result.stderr.decode())

    def test_every_changed_byte_a_cut_and_a_wrong_key_are_refused(self):
        data = model.seal_bytes(model.TEXT, b"pay Bob 100", "k", **FAST)
        # Format, passes, memory, salt, nonce, content type, text, tag.
        parts = [0, 1, 2, 3, 19, 43, 47, len(data) - 1]
        for at in parts if REDUCED else range(len(data)):
            changed = bytearray(data)
            changed[at] ^= 1 << (at % 8)
            with self.subTest(byte=at):
                self.assert_refused(model.envelope_of_bytes(bytes(changed)))
        whole = model.envelope_of_bytes(data)
        for size in (len(data) - 1, len(data) - 16, 44, 43, 10, 0):
            with self.subTest(size=size):
                self.assert_refused(model.envelope_of_bytes(data[:size]))
        self.assert_refused(whole[:-4])
        self.assert_refused(whole, key="K")
        self.assert_refused(whole, key="")

    def test_an_empty_key_file_is_refused_for_encrypt_but_opens_what_it_made(self):
        for arguments in (["encrypt"], ["encrypt", "--protected"]):
            result = self.run_cli(arguments, b"text", "")
            self.assertEqual((result.returncode, result.stdout), (1, b""))
            self.assertIn("Type a key string first: nothing was encrypted.",
                          result.stderr.decode())
        made = model.envelope("text", "", **FAST)
        self.assertEqual(self.run_cli(["decrypt"], made.encode(), "").stdout, b"text")

    def test_the_first_envelope_says_when_it_is_cut_or_not_text(self):
        text = "The quick brown fox jumps over the lazy dog and runs far away."
        whole = envelope_model.envelope(text, "right")
        cut = self.run_cli(["decrypt"], whole[:30].encode(), "right")
        self.assertEqual((cut.returncode, cut.stdout), (1, b""))
        self.assertIn("This envelope is incomplete: nothing was pasted.", cut.stderr.decode())
        wrong = self.run_cli(["decrypt"], whole.encode(), "wrong")
        self.assertEqual(wrong.returncode, 3)
        self.assertNotEqual(wrong.stdout, b"")
        self.assertIn("This envelope does not decrypt to text with this key string",
                      wrong.stderr.decode())
        right = self.run_cli(["decrypt"], whole.encode(), "right")
        self.assertEqual((right.returncode, right.stdout), (0, text.encode() + LINE_BREAK))


if __name__ == "__main__":
    unittest.main()
