"""Key combinations through the RemoteDesktop portal's keyboard, for the tests on desktops whose
compositor offers no virtual keyboard to clients (KDE Plasma): one session, the combinations in
order, each pressed and released.

    python3 portal_keys.py COMBINATION...      e.g. ctrl+a ctrl+c ctrl+alt+e home

A combination is modifiers and one key joined by "+": ctrl, alt, shift; a single character, or
home, end, return, tab.
"""

import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD = 1
KEYSYMS = {"ctrl": 0xFFE3, "alt": 0xFFE9, "shift": 0xFFE1, "home": 0xFF50, "end": 0xFF57,
           "return": 0xFF0D, "tab": 0xFF09}
ANSWER_TIMEOUT_S = 30


def keysym(name):
    return KEYSYMS.get(name.lower(), ord(name) if len(name) == 1 else None)


class RemoteDesktop:
    def __init__(self):
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.bus = dbus.SessionBus()
        self.portal = dbus.Interface(self.bus.get_object(PORTAL, PATH), REMOTE)
        self.loop = GLib.MainLoop()
        self.serial = 0
        created = self.request(self.portal.CreateSession, options={"session_handle_token": "keys"})
        self.session = dbus.ObjectPath(created["session_handle"])
        self.request(self.portal.SelectDevices, self.session,
                     options={"types": dbus.UInt32(KEYBOARD)})
        self.request(self.portal.Start, self.session, "")

    def request(self, method, *arguments, options=None):
        """Calls a method that answers through a Request object and returns its results."""
        self.serial += 1
        token = f"keys{self.serial}"
        sender = self.bus.get_unique_name()[1:].replace(".", "_")
        path = f"{PATH}/request/{sender}/{token}"
        answer = []

        def response(code, results):
            answer.append((int(code), results))
            self.loop.quit()
        match = self.bus.add_signal_receiver(response, "Response", "org.freedesktop.portal.Request",
                                             path=path)
        method(*arguments, {"handle_token": token, **(options or {})})
        if not answer:
            timer = GLib.timeout_add_seconds(ANSWER_TIMEOUT_S, self.loop.quit)
            self.loop.run()
            if answer:
                GLib.source_remove(timer)
        match.remove()
        if not answer or answer[0][0] != 0:
            sys.exit(f"portal_keys: {method._method_name} was not granted: {answer}")
        return answer[0][1]

    def key(self, symbol, pressed):
        # Waiting for each reply: the portal service handles each call in a thread of its own,
        # and may pass on keys sent without waiting in another order.
        self.portal.NotifyKeyboardKeysym(self.session, {}, symbol, dbus.UInt32(pressed))

    def combination(self, text):
        symbols = [keysym(part) for part in text.split("+")]
        if None in symbols:
            sys.exit(f"portal_keys: unknown key in {text}")
        for symbol in symbols:
            self.key(symbol, True)
        for symbol in reversed(symbols):
            self.key(symbol, False)


def main(combinations):
    keyboard = RemoteDesktop()
    for combination in combinations:
        keyboard.combination(combination)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
