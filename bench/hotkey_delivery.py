"""How long `textmantle --hotkey N` takes to deliver its call, beside `dbus-send` making the same
call, on a private session bus. Measured by hand:

    python3 bench/hotkey_delivery.py build/rel/app/qt/textmantle

No program running: both calls fail (no owner of org.textmantle.Textmantle), best of 5 and of
10. Then a stand-in that owns the name and answers PressHotKey at once, as the program does
for a refused press, best of 10: the difference is the command's own cost."""

import os
import subprocess
import sys
import tempfile
import time

NAME = "org.textmantle.Textmantle"
PATH = "/org/textmantle/Textmantle"
STAND_IN = f"""
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
class Program(dbus.service.Object):
    @dbus.service.method("{NAME}", in_signature="ub", out_signature="bs")
    def PressHotKey(self, slot, released):
        return False, "Busy: the previous action has not finished."
name = dbus.service.BusName("{NAME}", dbus.SessionBus())
Program(dbus.SessionBus(), "{PATH}")
print("ready", flush=True)
GLib.MainLoop().run()
"""


def best_ms(command, env, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(1000 * (time.perf_counter() - start))
    return min(times)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                f"--address=unix:path={folder}/bus"], stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        env = {**os.environ, "DBUS_SESSION_BUS_ADDRESS": address}
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        ours = [program, "--hotkey", "1"]
        theirs = ["dbus-send", "--session", "--print-reply", f"--dest={NAME}", PATH,
                  f"{NAME}.PressHotKey", "uint32:1", "boolean:false"]
        try:
            print("| call | textmantle --hotkey 1 | dbus-send | difference |")
            print("|---|---:|---:|---:|")
            for runs in (5, 10):
                mine, reference = best_ms(ours, env, runs), best_ms(theirs, env, runs)
                print(f"| no program, best of {runs} | {mine:.1f} ms | {reference:.1f} ms | "
                      f"{mine - reference:+.1f} ms |")
            # Debian's Python has the dbus module the stand-in uses.
            stand_in = subprocess.Popen(["/usr/bin/python3", "-c", STAND_IN], env=env,
                                        stdout=subprocess.PIPE)
            try:
                if stand_in.stdout.readline() != b"ready\n":
                    raise RuntimeError("the stand-in did not start")
                mine, reference = best_ms(ours, env, 10), best_ms(theirs, env, 10)
                print(f"| answered at once, best of 10 | {mine:.1f} ms | {reference:.1f} ms | "
                      f"{mine - reference:+.1f} ms |")
            finally:
                stand_in.kill()
                stand_in.wait()
        finally:
            bus.kill()
            bus.wait()


if __name__ == "__main__":
    main()
