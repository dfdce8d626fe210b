"""Clipboard files with textmantle-cli and the window's buttons: every format that another
client put comes back byte for byte, and a damaged file changes nothing."""

import os
import stat
import struct
import zlib

from desktop import CLI, DesktopTestCase, helper

TEXT = "Grüße — Привет 🙂\nsecond line".encode()
HTML = "<p><b>Grüße</b> 🙂</p>".encode()


def png_image(width=8, height=8):
    """A small RGB picture as PNG bytes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + b"".join(bytes((x * 32, y * 32, 160)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PNG = png_image()
# What the other client offers, by MIME type, and where each comes back.
CONTENT = {"text/plain": TEXT, "text/html": HTML, "image/png": PNG}
READ_BACK = {"UTF8_STRING": TEXT, "text/html": HTML, "image/png": PNG}


class ClipboardFileTest(DesktopTestCase):
    def path(self, name):
        return os.path.join(self.desktop.folder, name)

    def offer_content(self):
        arguments = []
        for index, (mime_type, data) in enumerate(CONTENT.items()):
            with open(self.path(f"content{index}"), "wb") as f:
                f.write(data)
            arguments.append(f"{mime_type}={self.path(f'content{index}')}")
        self.desktop.spawn([helper("e2e-clipboard-source"), *arguments], "source.log")
        self.desktop.poll(self.holds_content, "the other client's content")

    def holds_content(self):
        return all(self.desktop.clipboard(target) == data for target, data in READ_BACK.items())

    def cli(self, *arguments):
        return self.desktop.run([CLI, *arguments])

    def saved_file(self, name):
        self.offer_content()
        result = self.cli("save-clipboard", self.path(name))
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path(name)

    def loaders(self):
        return [pid for pid, name in self.desktop.session_processes() if name == "textmantle-cli"]

    def test_cli_save_and_load_give_back_text_html_and_png(self):
        saved = self.saved_file("all.cl9")
        self.desktop.put_clipboard(b"something else")
        result = self.cli("load-clipboard", saved)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.holds_content())
        # The content is served from the background until another client takes the clipboard.
        self.assertTrue(self.loaders())
        self.desktop.put_clipboard(b"taken")
        self.desktop.poll(lambda: not self.loaders(), "the loader to end")

    def test_the_tool_says_only_its_own_messages(self):
        # Without a runtime folder Qt warns about it; the tool's user must not see that.
        env = {name: value for name, value in self.desktop.env.items()
               if name != "XDG_RUNTIME_DIR"}
        self.offer_content()
        result = self.desktop.run([CLI, "save-clipboard", self.path("quiet.cl9")], env=env)
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_load_in_the_foreground_serves_until_the_clipboard_is_taken(self):
        saved = self.saved_file("foreground.cl9")
        self.desktop.put_clipboard(b"something else")
        loader = self.desktop.spawn([CLI, "load-clipboard", "--foreground", saved], "loader.log")
        self.desktop.poll(self.holds_content, "the loaded content")
        self.assertIsNone(loader.poll())
        self.desktop.put_clipboard(b"taken")
        self.assertEqual(loader.wait(timeout=30), 0)

    def test_a_damaged_file_changes_nothing(self):
        with open(self.saved_file("whole.cl9"), "rb") as f:
            whole = f.read()
        with open(self.path("damaged.cl9"), "wb") as f:
            f.write(whole[:len(whole) // 2])
        self.desktop.put_clipboard(b"keep me")
        result = self.cli("load-clipboard", self.path("damaged.cl9"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"Clipboard file is damaged at byte", result.stderr)
        self.assertEqual(self.desktop.clipboard(), b"keep me")

        program = self.desktop.start_program()
        self.addCleanup(self.desktop.stop_processes, {"textmantle"})
        program.wait_for_window()
        program.set_clip_file_name(self.path("damaged.cl9"))
        program.click_load()
        # The program handles the click before the keys typed after it.
        program.set_clip_file_name(self.path("whole.cl9"))
        self.assertEqual(self.desktop.clipboard(), b"keep me")
        program.click_load()
        self.desktop.poll(self.holds_content, "the whole file's content")

    def test_window_buttons_save_and_load_every_format(self):
        program = self.desktop.start_program()
        self.addCleanup(self.desktop.stop_processes, {"textmantle"})
        program.wait_for_window()
        self.offer_content()
        saved = self.path("window.cl9")
        program.set_clip_file_name(saved)
        program.click_save()
        self.desktop.poll(lambda: os.path.exists(saved), "the saved file")
        self.desktop.put_clipboard(b"something else")
        program.click_load()
        self.desktop.poll(self.holds_content, "the loaded content")

        result = self.cli("inspect", saved)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b'"text/html"', result.stdout)
        self.assertIn(b'"image/png"', result.stdout)

    def test_a_save_names_the_chosen_file_and_writes_through_no_link(self):
        self.desktop.put_clipboard(b"to be saved")
        missing = self.path(os.path.join("no such folder", "x.cl9"))
        result = self.cli("save-clipboard", missing)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"textmantle-cli: Unable to write to {missing}: "
                      "No such file or directory\n".encode(), result.stderr)
        self.assertNotIn(b"textmantle-saving", result.stderr)

        # A fixed temporary name beside the clip file, where a planted link could lead a save.
        victim = self.path("victim")
        with open(victim, "wb") as f:
            f.write(b"untouched")
        saved = self.path("x.cl9")
        os.symlink(victim, saved + ".textmantle-saving")
        result = self.cli("save-clipboard", saved)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"untouched")
        status = os.lstat(saved)
        self.assertTrue(stat.S_ISREG(status.st_mode))
        self.assertEqual(stat.S_IMODE(status.st_mode), 0o600)
        self.assertEqual([name for name in os.listdir(self.desktop.folder)
                          if name.startswith("x.cl9.")], ["x.cl9.textmantle-saving"])

    def test_clear_clipboard_empties_it(self):
        self.desktop.put_clipboard(b"to be cleared")
        result = self.cli("clear-clipboard")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.desktop.wait_until_cleared()
