"""The program natively in a headless sway, end to end: a native Wayland editor (featherpad on
Qt's wayland platform), the hotkey `textmantle --hotkey N` bound with sway's bindsym and
pressed on wtype's virtual keyboard, the program's own Ctrl+C and Ctrl+V through its virtual
keyboard, the clipboard through data-control.

sway 1.7 gives clients a keyboard only while the seat has one; with no input devices it has
none, so keys typed on a short-lived virtual keyboard (wtype's) reach no client. The program
keeps its virtual keyboard for as long as it runs, so an editor started after it has a
keyboard and receives the keys of both."""

import glob
import json
import os
import shutil
import time

from compositor import DEMO_KEY, PROGRAM, SessionTestCase, encrypt, poll

SECRET_HINT = "x-kde-passwordManagerHint"
CONFIG = "".join(f"bindsym Ctrl+{slot} exec {PROGRAM} --hotkey {slot}\n" for slot in (1, 4))


class SwaySlotTest(SessionTestCase):
    CONFIG = CONFIG
    NEEDS = ("sway", "dbus-daemon", "wtype", "wl-paste", "wl-copy", "featherpad")
    DELAY_MS = 300

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        folder = os.path.join(cls.session.folder, "program")
        os.makedirs(folder)
        shutil.copy2(PROGRAM, os.path.join(folder, "textmantle"))
        settings = os.path.join(folder, "textmantle.ini")
        with open(settings, "w", encoding="utf-8") as ini:
            ini.write(f"[Mantle]\nDelay={cls.DELAY_MS}\nTextEditor=featherpad\nLineLength=60\n")
        os.chmod(folder, 0o777)
        os.chmod(settings, 0o666)
        cls.program = cls.session.spawn([os.path.join(folder, "textmantle")], "program.log")
        poll(lambda: cls.window("textmantle"), "the program's window")
        cls.type_key()

    # sway and its clients

    @classmethod
    def swaymsg(cls, *arguments):
        socket = glob.glob(os.path.join(cls.session.env["XDG_RUNTIME_DIR"], "sway-ipc.*.sock"))
        result = cls.session.run(["swaymsg", "-s", socket[0], *arguments])
        return result.stdout.decode()

    @classmethod
    def window(cls, app_id):
        """sway's node of the client's window, or None."""
        def nodes(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from nodes(child)
        tree = json.loads(cls.swaymsg("-t", "get_tree") or "{}")
        return next((n for n in nodes(tree) if n.get("app_id") == app_id), None)

    @classmethod
    def focus(cls, app_id):
        cls.swaymsg(f'[app_id="{app_id}"] focus')
        poll(lambda: (cls.window(app_id) or {}).get("focused"), f"{app_id} to have the focus")

    @classmethod
    def wtype(cls, *arguments):
        cls.session.run(["wtype", *arguments], check=True)

    @classmethod
    def type_key(cls):
        # The window opens with the focus on the first hotkey field; the key string's field
        # is the fourth in the tab order.
        cls.focus("textmantle")
        cls.wtype("-k", "Tab", "-k", "Tab", "-k", "Tab")
        cls.wtype(DEMO_KEY)

    def clipboard_types(self):
        result = self.session.run(["wl-paste", "--list-types"], timeout=10)
        return result.stdout.decode().split() if result.returncode == 0 else []

    def clipboard_text(self):
        result = self.session.run(["wl-paste", "--no-newline", "--type", "text/plain"], timeout=10)
        return result.stdout.decode().replace("\r\n", "\n") if result.returncode == 0 else None

    def start_editor(self, text):
        """featherpad with text typed into a new document, all of it selected."""
        self.editor = self.session.spawn(["featherpad", "--standalone"], "featherpad.log",
                                         env={**self.session.env, "QT_QPA_PLATFORM": "wayland"})
        poll(lambda: self.window("featherpad"), "featherpad's window")
        self.focus("featherpad")
        time.sleep(0.5)  # the editor's text field takes the keyboard once shown
        self.wtype(text)
        self.wtype("-M", "ctrl", "a", "-m", "ctrl")

    def editor_text(self):
        self.wtype("-M", "ctrl", "a", "-m", "ctrl")
        self.wtype("-M", "ctrl", "c", "-m", "ctrl")
        return poll(self.clipboard_text, "the editor's copy", timeout=5)

    def press(self, slot):
        self.wtype("-M", "ctrl", str(slot), "-m", "ctrl")

    def close_editor(self):
        """Ends the editor and waits out the clear timer of the last action."""
        if self.editor is None:
            return
        self.editor.kill()
        self.editor.wait(timeout=10)
        self.editor = None
        poll(lambda: self.window("featherpad") is None, "featherpad's window to go")
        time.sleep((self.DELAY_MS + 1500) / 1000 + 0.5)

    def setUp(self):
        self.editor = None
        self.addCleanup(self.close_editor)

    # The tests

    def test_slot1_replaces_the_selection_with_its_envelope_and_back(self):
        for text in ["Hello, in-place world", "Grüße — Привет, κόσμε"]:
            with self.subTest(text=text):
                self.start_editor(text)
                envelope = encrypt(text)
                self.press(1)
                poll(lambda: self.clipboard_text() == envelope, "the envelope on the clipboard",
                     timeout=10)
                self.assertIn(SECRET_HINT, self.clipboard_types())
                poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
                self.assertEqual(self.editor_text(), envelope)
                self.press(1)
                poll(lambda: self.clipboard_text() == text, "the text back on the clipboard",
                     timeout=10)
                poll(lambda: not self.clipboard_types(), "the clear timer to empty the clipboard")
                self.assertEqual(self.editor_text(), text)
                self.close_editor()

    def test_slot4_leaves_the_envelope_on_the_clipboard(self):
        text = "Only on the clipboard"
        self.start_editor(text)
        self.press(4)
        poll(lambda: self.clipboard_text() == encrypt(text), "the envelope on the clipboard",
             timeout=10)
