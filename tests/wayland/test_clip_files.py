"""textmantle-cli's clipboard commands in a headless sway, through data-control: a clip file of
text, HTML and a PNG picture loaded and saved byte for byte, with wl-copy and wl-paste as the
other clients; the loaded content marked secret for clipboard histories; clearing."""

import os
import sys

from compositor import CLI, SessionTestCase, poll

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "wine"))
import clipboard_file  # noqa: E402  (shared with the Wine tests)
from clipboard_file import CF_UNICODETEXT, unicode_block  # noqa: E402

TEXT = "Grüße — Привет 🙂\nsecond line"
HTML = "<p><b>Grüße</b> 🙂</p>".encode()
# The signature of a PNG file, then every byte value: nothing may be lost or changed on the way.
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 16
SECRET_HINT = "x-kde-passwordManagerHint"
# Registered names have ids from 0xC000 on; the loader gives them ids of its own.
ENTRIES = [(CF_UNICODETEXT, "", unicode_block(TEXT.replace("\n", "\r\n"))),
           (0xC001, "text/html", HTML),
           (0xC002, "image/png", PNG)]


class ClipboardFileTest(SessionTestCase):
    NEEDS = ("sway", "dbus-daemon", "wl-copy", "wl-paste")

    def setUp(self):
        self.folder = os.path.join(self.session.folder, f"files-{self.id().split('.')[-1]}")
        os.makedirs(self.folder)
        self.session.own(self.folder, 0o700)

    def path(self, name):
        return os.path.join(self.folder, name)

    def cli(self, *arguments):
        return self.session.run([CLI, *arguments])

    def paste(self, mime_type):
        result = self.session.run(["wl-paste", "--no-newline", "--type", mime_type], timeout=10)
        return result.stdout if result.returncode == 0 else None

    def types(self):
        result = self.session.run(["wl-paste", "--list-types"], timeout=10)
        return result.stdout.decode().split() if result.returncode == 0 else []

    def copy(self, data, mime_type="text/plain"):
        self.session.run(["wl-copy", "--type", mime_type], input=data, capture_output=False)
        poll(lambda: self.paste(mime_type) == data, "wl-copy's content")

    def loaders(self):
        def is_loader(pid):
            try:
                with open(f"/proc/{pid}/comm", encoding="utf-8") as comm:
                    return comm.read().strip() == "textmantle-cli"
            except OSError:
                return False
        return [pid for pid, _ in self.session.session_processes() if is_loader(pid)]

    def load(self, entries):
        clipboard_file.write(self.path("loaded.cl9"), entries)
        self.session.own(self.path("loaded.cl9"), 0o600)
        result = self.cli("load-clipboard", self.path("loaded.cl9"))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_load_offers_every_format_byte_for_byte_and_marks_it_secret(self):
        self.load(ENTRIES)
        self.assertEqual(self.paste("text/plain;charset=utf-8"), TEXT.encode())
        self.assertEqual(self.paste("text/plain"), TEXT.encode())
        self.assertEqual(self.paste("text/html"), HTML)
        self.assertEqual(self.paste("image/png"), PNG)
        self.assertIn(SECRET_HINT, self.types())

        # Served from the background until another client takes the clipboard.
        self.assertTrue(self.loaders())
        self.copy(b"taken")
        poll(lambda: not self.loaders(), "the loader to end")

    def test_save_gives_back_what_was_loaded(self):
        self.load(ENTRIES)
        result = self.cli("save-clipboard", self.path("saved.cl9"))
        self.assertEqual(result.returncode, 0, result.stderr)
        saved = {name: data for _, name, data in clipboard_file.read(self.path("saved.cl9"))}
        self.assertEqual(clipboard_file.text_of(clipboard_file.read(self.path("saved.cl9"))),
                         TEXT)
        self.assertEqual(saved["text/html"], HTML)
        self.assertEqual(saved["image/png"], PNG)
        self.copy(b"taken")

    def test_save_takes_another_clients_picture_and_text(self):
        for mime_type, data in [("image/png", PNG), ("text/plain", TEXT.encode())]:
            with self.subTest(mime_type=mime_type):
                self.copy(data, mime_type)
                result = self.cli("save-clipboard", self.path("other.cl9"))
                self.assertEqual(result.returncode, 0, result.stderr)
                entries = clipboard_file.read(self.path("other.cl9"))
                if mime_type == "image/png":
                    self.assertIn(("image/png", PNG), [(n, d) for _, n, d in entries])
                else:
                    self.assertEqual(clipboard_file.text_of(entries), TEXT)

    def test_clear_empties_the_clipboard(self):
        self.copy(b"to be cleared")
        result = self.cli("clear-clipboard")
        self.assertEqual(result.returncode, 0, result.stderr)
        poll(lambda: not self.types(), "an empty clipboard")
