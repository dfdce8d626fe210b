"""A stand-in for the desktop's portal service (org.freedesktop.portal.Desktop) on a private
session bus: GlobalShortcuts, RemoteDesktop with its keyboard, and the Clipboard portal, as
their interface descriptions in xdg-desktop-portal specify them, and the host registry of
application ids (org.freedesktop.host.portal.Registry), plus a focused application that copies
its selection at Ctrl+C and pastes the clipboard at Ctrl+V. With --refuse-caller, it refuses
every session as xdg-desktop-portal refuses a caller it cannot look at.

The tests drive it through org.textmantle.test.PortalMock at /org/textmantle/test, and read
what it saw as JSON lines in the log file given on the command line.

    python3 portal_mock.py LOG [--without INTERFACE]... [--consent grant|refuse|never]
                               [--refuse-trigger TRIGGER]... [--shortcuts-version N]
                               [--refuse-caller REASON]
"""

import argparse
import json
import os
import sys
import threading

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REMOTE = "org.freedesktop.portal.RemoteDesktop"
CLIPBOARD = "org.freedesktop.portal.Clipboard"
REGISTRY = "org.freedesktop.host.portal.Registry"
CONTROL = "org.textmantle.test.PortalMock"
PROPERTIES = "org.freedesktop.DBus.Properties"

KEY_CONTROL_L = 0xFFE3
KEY_C = ord("c")
KEY_V = ord("v")
TEXT = "text/plain;charset=utf-8"


def caller(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.method("org.freedesktop.portal.Request")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.bus, path)
        self.portal = portal
        self.path = path

    @dbus.service.method("org.freedesktop.portal.Session")
    def Close(self):
        self.portal.record("session-closed", path=self.path)
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.portal.Session", signature="a{sv}")
    def Closed(self, details):
        pass


class RemoteDesktopSessions(dbus.service.Object):
    """RemoteDesktop.CreateSession: dbus-python finds a method by its name along the class
    hierarchy and takes the first of the called interface, so the GlobalShortcuts method of
    the same name lives in the subclass."""

    @dbus.service.method(REMOTE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender):
        self.refuse_missing(REMOTE)
        self.refuse_caller()
        path = self.new_session(sender, options, "remote")
        self.record("remote-session")
        return self.respond(sender, options, 0, {"session_handle": path})


class Portal(RemoteDesktopSessions):
    def __init__(self, bus, options):
        super().__init__(bus, PATH)
        self.bus = bus
        self.options = options
        self.log = open(options.log, "a", encoding="utf-8")
        self.sessions = {}
        self.tokens = set()
        self.shortcuts = {}
        self.serial = 0
        self.selection = "the application's selection"
        self.pasted = []
        self.ctrl = False
        # The clipboard: its owner ("application" or a session's path) and its MIME types.
        self.owner = None
        self.types = []

    def record(self, event, **details):
        self.log.write(json.dumps({"event": event, **details}) + "\n")
        self.log.flush()

    def respond(self, sender, options, code, results):
        path = f"{PATH}/request/{caller(sender)}/{options.get('handle_token', 'untitled')}"
        request = Request(self.bus, path)
        if code is not None:
            GLib.idle_add(lambda: request.Response(dbus.UInt32(code), results) and False)
        return dbus.ObjectPath(path)

    def new_session(self, sender, options, kind):
        path = f"{PATH}/session/{caller(sender)}/{options.get('session_handle_token', 'untitled')}"
        self.sessions[path] = {"kind": kind, "session": Session(self, path), "started": False}
        return path

    # Properties

    def versions(self):
        found = {SHORTCUTS: {"version": dbus.UInt32(self.options.shortcuts_version)},
                 REMOTE: {"version": dbus.UInt32(2), "AvailableDeviceTypes": dbus.UInt32(7)},
                 CLIPBOARD: {"version": dbus.UInt32(1)}}
        return {name: value for name, value in found.items() if name not in self.options.without}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        try:
            return self.versions()[interface][name]
        except KeyError:
            raise dbus.exceptions.DBusException(
                f"No such interface or property {interface}.{name}",
                name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.versions().get(interface, {})

    def refuse_missing(self, interface):
        if interface in self.options.without:
            raise dbus.exceptions.DBusException(
                "No such interface", name="org.freedesktop.DBus.Error.UnknownMethod")

    def refuse_caller(self):
        if self.options.refuse_caller:
            raise dbus.exceptions.DBusException(
                "Portal operation not allowed: " + self.options.refuse_caller,
                name="org.freedesktop.portal.Error.NotAllowed")

    # The host registry: the application id of a program outside any sandbox

    @dbus.service.method(REGISTRY, in_signature="sa{sv}")
    def Register(self, app_id, options):
        self.refuse_missing(REGISTRY)
        self.record("register", app_id=str(app_id))

    # GlobalShortcuts

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender):
        self.refuse_missing(SHORTCUTS)
        self.refuse_caller()
        path = self.new_session(sender, options, "shortcuts")
        self.record("shortcuts-session")
        return self.respond(sender, options, 0, {"session_handle": path})

    def assigned(self):
        return dbus.Array(
            [(name, {"description": entry["description"],
                     "trigger_description": entry["trigger"]})
             for name, entry in self.shortcuts.items()], signature="(sa{sv})")

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender):
        self.shortcuts = {}
        for name, properties in shortcuts:
            wanted = str(properties.get("preferred_trigger", ""))
            refused = wanted in self.options.refuse_trigger
            self.shortcuts[str(name)] = {"description": str(properties.get("description", "")),
                                         "trigger": "" if refused else wanted}
        self.record("bind", shortcuts=[[str(name), str(props.get("description", "")),
                                        str(props.get("preferred_trigger", ""))]
                                       for name, props in shortcuts])
        return self.respond(sender, options, 0, {"shortcuts": self.assigned()})

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def ListShortcuts(self, session, options, sender):
        self.record("list", held=len(self.shortcuts))
        return self.respond(sender, options, 0, {"shortcuts": self.assigned()})

    @dbus.service.method(SHORTCUTS, in_signature="osa{sv}")
    def ConfigureShortcuts(self, session, parent, options):
        self.record("configure")

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    def shortcuts_session(self):
        # The newest: a program that ended leaves its session behind here.
        return [path for path, s in self.sessions.items() if s["kind"] == "shortcuts"][-1]

    # RemoteDesktop

    @dbus.service.method(REMOTE, in_signature="oa{sv}", out_signature="o", sender_keyword="sender")
    def SelectDevices(self, session, options, sender):
        self.record("select-devices", types=int(options.get("types", 0)),
                    persist_mode=int(options.get("persist_mode", 0)),
                    restore_token=str(options.get("restore_token", "")))
        self.sessions[str(session)]["restore"] = str(options.get("restore_token", ""))
        return self.respond(sender, options, 0, {})

    @dbus.service.method(REMOTE, in_signature="osa{sv}", out_signature="o", sender_keyword="sender")
    def Start(self, session, parent, options, sender):
        state = self.sessions[str(session)]
        if state.get("restore") in self.tokens:
            self.tokens.discard(state["restore"])
            self.record("consent-restored")
            code = 0
        else:
            self.record("consent-asked", answer=self.options.consent)
            code = {"grant": 0, "refuse": 1, "never": None}[self.options.consent]
        results = {}
        if code == 0:
            state["started"] = True
            token = f"token{len(self.tokens) + 1}-{os.getpid()}"
            self.tokens.add(token)
            results = {"devices": dbus.UInt32(1), "restore_token": token,
                       "clipboard_enabled": dbus.Boolean(state.get("clipboard", False))}
        return self.respond(sender, options, code, results)

    @dbus.service.method(REMOTE, in_signature="oa{sv}iu")
    def NotifyKeyboardKeysym(self, session, options, keysym, state):
        self.record("keysym", keysym=int(keysym), pressed=bool(state))
        if keysym == KEY_CONTROL_L:
            self.ctrl = bool(state)
        elif state and self.ctrl and keysym == KEY_C:
            self.application_copies()
        elif state and self.ctrl and keysym == KEY_V:
            self.application_pastes()

    @dbus.service.method(REMOTE, in_signature="oa{sv}iu")
    def NotifyKeyboardKeycode(self, session, options, keycode, state):
        self.record("keycode", keycode=int(keycode), pressed=bool(state))

    # Clipboard

    @dbus.service.method(CLIPBOARD, in_signature="oa{sv}")
    def RequestClipboard(self, session, options):
        self.refuse_missing(CLIPBOARD)
        self.record("request-clipboard", started=self.sessions[str(session)]["started"])
        self.sessions[str(session)]["clipboard"] = True

    def clipboard_sessions(self):
        return [p for p, s in self.sessions.items() if s.get("clipboard") and s["started"]]

    def announce(self):
        for path in self.clipboard_sessions():
            self.SelectionOwnerChanged(dbus.ObjectPath(path), {
                "mime_types": dbus.Array(self.types, signature="s"),
                "session_is_owner": dbus.Boolean(self.owner == path)})

    @dbus.service.method(CLIPBOARD, in_signature="oa{sv}")
    def SetSelection(self, session, options):
        self.owner = str(session)
        self.types = [str(t) for t in options.get("mime_types", [])]
        self.record("set-selection", mime_types=self.types)
        self.announce()

    @dbus.service.method(CLIPBOARD, in_signature="ou", out_signature="h")
    def SelectionWrite(self, session, serial):
        read_end, write_end = os.pipe()
        reader = threading.Thread(target=self.receive, args=(read_end, int(serial)), daemon=True)
        reader.start()
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)
        return fd

    def receive(self, fd, serial):
        with os.fdopen(fd, "rb") as pipe:
            data = pipe.read()
        GLib.idle_add(lambda: self.received(serial, data) and False)

    def received(self, serial, data):
        self.pasted.append(data.decode("utf-8", "replace"))
        self.record("pasted", serial=serial, text=self.pasted[-1])

    @dbus.service.method(CLIPBOARD, in_signature="oub")
    def SelectionWriteDone(self, session, serial, success):
        self.record("write-done", serial=int(serial), success=bool(success))

    @dbus.service.method(CLIPBOARD, in_signature="os", out_signature="h")
    def SelectionRead(self, session, mime_type):
        self.record("selection-read", mime_type=str(mime_type))
        read_end, write_end = os.pipe()
        data = self.selection.encode() if self.owner == "application" else b""
        threading.Thread(target=self.send, args=(write_end, data), daemon=True).start()
        fd = dbus.types.UnixFd(read_end)
        os.close(read_end)
        return fd

    @staticmethod
    def send(fd, data):
        with os.fdopen(fd, "wb") as pipe:
            pipe.write(data)

    @dbus.service.signal(CLIPBOARD, signature="oa{sv}")
    def SelectionOwnerChanged(self, session, options):
        pass

    @dbus.service.signal(CLIPBOARD, signature="osu")
    def SelectionTransfer(self, session, mime_type, serial):
        pass

    # The focused application

    def application_copies(self):
        self.owner = "application"
        self.types = [TEXT, "text/plain"]
        self.record("copied", text=self.selection)
        self.announce()

    def application_pastes(self):
        if self.owner not in self.sessions:
            self.record("paste-of-nothing")
            return
        self.serial += 1
        self.SelectionTransfer(dbus.ObjectPath(self.owner), TEXT, dbus.UInt32(self.serial))

    # The tests' controls

    @dbus.service.method(CONTROL, in_signature="s")
    def Activate(self, shortcut):
        # A press and, as KDE tells it from kglobalaccel, the release of its keys.
        session = dbus.ObjectPath(self.shortcuts_session())
        self.Activated(session, shortcut, dbus.UInt64(0), {})
        self.Deactivated(session, shortcut, dbus.UInt64(0), {})

    @dbus.service.method(CONTROL, in_signature="s")
    def ChangeShortcuts(self, assigned):
        for name, trigger in json.loads(assigned).items():
            self.shortcuts[name]["trigger"] = trigger
        self.ShortcutsChanged(dbus.ObjectPath(self.shortcuts_session()), self.assigned())

    @dbus.service.method(CONTROL, in_signature="s")
    def Select(self, text):
        self.selection = text

    @dbus.service.method(CONTROL, in_signature="s")
    def SetConsent(self, answer):
        self.options.consent = answer

    @dbus.service.method(CONTROL)
    def CloseRemoteDesktop(self):
        for path, state in list(self.sessions.items()):
            if state["kind"] == "remote":
                self.sessions.pop(path)
                state["session"].Closed({})
                state["session"].remove_from_connection()

    @dbus.service.method(CONTROL, out_signature="as")
    def Pasted(self):
        return self.pasted


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--without", action="append", default=[])
    parser.add_argument("--consent", default="grant", choices=("grant", "refuse", "never"))
    parser.add_argument("--refuse-trigger", action="append", default=[])
    parser.add_argument("--shortcuts-version", type=int, default=1)
    parser.add_argument("--refuse-caller", default="")
    options = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, options)
    name = dbus.service.BusName(PORTAL, bus)
    control = dbus.service.BusName("org.textmantle.test", bus)
    portal.record("ready")
    GLib.MainLoop().run()
    del name, control


if __name__ == "__main__":
    sys.exit(main())
