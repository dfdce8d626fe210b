"""Memory of one hotkey action on a large text, measured by hand on a private X desktop.

A source application copies the text when Ctrl+C reaches it; `textmantle --hotkey 4` encrypts
it, then the same with its envelope, which is decrypted. For each: the program's resident
memory before the press, its peak during the action (VmHWM, reset before the press) and what
it holds once it is idle again, which includes the result it serves on the clipboard.

    TEXTMANTLE_PROGRAM=build/rel/app/qt/textmantle TEXTMANTLE_CLI=build/rel/cli/textmantle-cli \\
    TEXTMANTLE_E2E_HELPERS=build/rel/tests/e2e python3 bench/action_memory.py [MB]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from desktop import CLI, DEMO_KEY, PROGRAM, Desktop, helper  # noqa: E402

MB = 1 << 20


def status(pid, field):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise KeyError(field)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_idle(pid, quiet=1.5, timeout=300):
    """Waits until the process has used no processor time for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = cpu_ticks(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    raise TimeoutError("the program did not become idle")


def clipboard_head(desktop, size):
    result = subprocess.run(
        f"xclip -o -selection clipboard -t UTF8_STRING | head -c {size}", shell=True,
        env=desktop.env, capture_output=True, timeout=120, check=False)
    return result.stdout


def measure(desktop, program, path, expected_head):
    """Presses slot 4 over a source that copies the file; returns (before, peak, after)."""
    source = desktop.spawn([helper("e2e-clipboard-source"), "--on-copy",
                            f"text/plain={path}"], "source.log")
    window = desktop.poll(lambda: desktop.find_window("--name", "^Clipboard source$"),
                          "the source application")
    desktop.activate(window)
    pid = program.process.pid
    wait_until_idle(pid)
    before = status(pid, "VmRSS")
    with open(f"/proc/{pid}/clear_refs", "w", encoding="ascii") as f:
        f.write("5")  # resets VmHWM
    subprocess.run([PROGRAM, "--hotkey", "4"], env=desktop.env, check=True)
    time.sleep(1)
    wait_until_idle(pid)
    peak, after = status(pid, "VmHWM"), status(pid, "VmRSS")
    head = clipboard_head(desktop, len(expected_head))
    if head != expected_head:
        raise AssertionError(f"unexpected clipboard start {head[:40]!r}; the program said:\n"
                             f"{program.output()[-2000:]}")
    wait_until_idle(pid)
    source.terminate()
    source.wait()
    return before, peak, after


def main():
    size = int(sys.argv[1]) * MB if len(sys.argv) > 1 else 50 * MB
    desktop = Desktop()
    try:
        line = b"The quick brown fox jumps over the lazy dog, 0123456789.\n"
        text = (line * (size // len(line) + 1))[:size]
        plain = os.path.join(desktop.folder, "plain.txt")
        with open(plain, "wb") as f:
            f.write(text)
        envelope = os.path.join(desktop.folder, "envelope.txt")
        with open(plain, "rb") as f, open(envelope, "wb") as out:
            subprocess.run([CLI, "encrypt", "--line-length", "60"], stdin=f, stdout=out,
                           env={**os.environ, "TEXTMANTLE_KEY": DEMO_KEY}, check=True)
        program = desktop.start_program({"MaxTextMB": 2 * size // MB + 1})
        program.wait_for_window()
        program.type_key()
        print(f"text: {size / MB:.0f} MiB; envelope: {os.path.getsize(envelope) / MB:.0f} MiB; "
              f"bound 4 x text + 64 MiB = {(4 * size + 64 * MB) / MB:.0f} MiB")
        for what, path, head in (("encrypt", plain, b"[v]"), ("decrypt", envelope, text[:20])):
            before, peak, after = measure(desktop, program, path, head)
            print(f"{what}: before {before / MB:.0f} MiB, peak {peak / MB:.0f} MiB "
                  f"(+{(peak - before) / MB:.0f}), after {after / MB:.0f} MiB "
                  f"(+{(after - before) / MB:.0f})")
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
