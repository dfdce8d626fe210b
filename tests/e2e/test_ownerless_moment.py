"""Slot 1 in an application that gives the clipboard up before it takes it again with its copy,
as LibreOffice does on X11 (helpers/regrabbing_owner.py): the moment in which no one owns the
clipboard is not the copy; the program waits for the copy behind it."""

import os
import subprocess

from desktop import ProgramTestCase, encrypt

# The system's Python, which has python3-xlib.
SYSTEM_PYTHON = "/usr/bin/python3"
OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "helpers",
                     "regrabbing_owner.py")


def read(path):
    """The file's text; None while it does not exist."""
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return None


class OwnerlessMomentTest(ProgramTestCase):
    def test_slot1_encrypts_the_copy_behind_an_ownerless_moment_and_back(self):
        text = "Behind a moment without an owner"
        pasted = os.path.join(self.desktop.folder, "pasted.txt")
        owner = subprocess.Popen([SYSTEM_PYTHON, OWNER, text, pasted], env=self.desktop.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(owner.stdout.close)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        window = owner.stdout.readline().split()[-1].decode()
        self.desktop.poll(lambda: self.desktop.find_window("--name", "^Regrabbing owner$"),
                          "the application's window")
        for expected in (encrypt(text), text):
            with self.subTest(expected=expected):
                self.desktop.activate(window)
                self.desktop.keys("ctrl+1")
                self.desktop.poll(lambda: read(pasted) == expected,
                                  f"the application to be pasted {expected!r}")
                self.desktop.wait_until_cleared()
