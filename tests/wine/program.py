"""The Windows program textmantle.exe under Wine, run from a folder of its own with its
settings file beside it."""

import os
import shutil

from wine import DEMO_KEY, WINDOWS_PROGRAM, WineTestCase

# Places in the window's client area.
KEY_FIELD = (200, 168)
LOAD_BUTTON = (391, 200)


class ProgramTestCase(WineTestCase):
    """Runs textmantle.exe with the class's settings; it ends with the class, or when the test
    stops it."""

    SETTINGS = {}

    @classmethod
    def start_program(cls, settings=None, env=None, arguments=()):
        folder = cls.path("program")
        os.makedirs(folder, exist_ok=True)
        executable = os.path.join(folder, "textmantle.exe")
        shutil.copy2(WINDOWS_PROGRAM, executable)
        values = {**cls.SETTINGS, **(settings or {})}
        with open(os.path.join(folder, "textmantle.ini"), "w", encoding="ascii") as ini:
            ini.write("[Mantle]\r\n" + "".join(f"{key}={value}\r\n"
                                               for key, value in values.items()))
        return cls.start(executable, *arguments, env=env)

    @classmethod
    def click(cls, window, place):
        cls.activate(window)
        cls.xdotool("mousemove", "--window", window, *place, "click", "1")

    @classmethod
    def type_key(cls, window, key=DEMO_KEY):
        """Types the key string into the window's field, as the user does."""
        cls.click(window, KEY_FIELD)
        cls.xdotool("type", "--delay", "20", key)
