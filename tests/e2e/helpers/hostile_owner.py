"""A clipboard owner that plays against its readers, in python3-xlib: it takes the CLIPBOARD and
answers as a hostile or broken application would, until it is killed. It prints "owning" once
it owns the clipboard.

    hostile_owner.py targets COUNT    TARGETS lists COUNT atom ids (4 bytes each), incrementally
    hostile_owner.py text BYTES       UTF8_STRING is a text of BYTES bytes, incrementally
    hostile_owner.py unannounced BYTES  the same, announced as a text of no size
    hostile_owner.py junk             TARGETS lists only targets that carry nothing, and every
                                      other target is refused

Large answers are made an increment at a time, never held whole.
"""

import itertools
import struct
import sys

from Xlib import X, display
from Xlib.protocol import event

# The largest property a request without BIG-REQUESTS carries, in whole 32-bit items.
INCREMENT = 65536 * 4 - 64


def atom_ids(count):
    """Increments of count atom ids, most of which the server has never seen."""
    ids = (0x10000 + (n * 7919) % 0x7FFF0000 for n in range(count))
    while True:
        chunk = list(itertools.islice(ids, INCREMENT // 4))
        yield struct.pack(f"={len(chunk)}I", *chunk)
        if not chunk:
            return


def text_bytes(size):
    """Increments of a text of size bytes."""
    line = b"0123456789abcdef" * (INCREMENT // 16)
    while size > 0:
        yield line[:size]
        size -= len(line)
    yield b""


class Owner:
    def __init__(self, mode, argument):
        self.display = display.Display()
        self.display.set_error_handler(lambda *_: None)  # a reader that goes is no error
        self.window = self.display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        atom = self.display.intern_atom
        self.clipboard, self.targets, self.incr = atom("CLIPBOARD"), atom("TARGETS"), atom("INCR")
        self.utf8, self.timestamp = atom("UTF8_STRING"), atom("TIMESTAMP")
        self.atom_type = atom("ATOM")
        self.mode, self.argument = mode, argument
        # The incremental transfers under way: (requestor, property) -> (type, format, chunks).
        self.transfers = {}

    def answer(self, target):
        """(type, format, increments or bytes) for target; None to refuse it."""
        if self.mode == "targets" and target == self.targets:
            return self.atom_type, 32, atom_ids(self.argument)
        text = self.mode in ("text", "unannounced")
        if text and target == self.targets:
            return self.atom_type, 32, struct.pack("=2I", self.targets, self.utf8)
        if text and target == self.utf8:
            return self.utf8, 8, text_bytes(self.argument)
        if self.mode == "junk" and target == self.targets:
            return self.atom_type, 32, struct.pack("=2I", self.targets, self.timestamp)
        return None

    def serve(self, request):
        prop = request.property or request.target
        answer = self.answer(request.target)
        if answer is not None:
            kind, fmt, data = answer
            if isinstance(data, bytes):
                self.put(request.requestor, prop, kind, fmt, data)
            else:
                request.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                size = 0 if self.mode == "unannounced" else self.argument * (4 if fmt == 32 else 1)
                request.requestor.change_property(prop, self.incr, 32, [min(size, 0xFFFFFFFF)])
                self.transfers[(request.requestor.id, prop)] = (request.requestor, kind, fmt,
                                                                data)
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=prop if answer is not None else X.NONE)
        request.requestor.send_event(notify)

    def put(self, window, prop, kind, fmt, data):
        window.change_property(prop, kind, fmt,
                               list(struct.unpack(f"={len(data) // 4}I", data)) if fmt == 32
                               else data)

    def next_increment(self, notify):
        key = (notify.window.id, notify.atom)
        if key not in self.transfers:
            return
        window, kind, fmt, chunks = self.transfers[key]
        chunk = next(chunks, b"")
        self.put(window, notify.atom, kind, fmt, chunk)
        if not chunk:
            del self.transfers[key]

    def run(self):
        self.window.set_selection_owner(self.clipboard, X.CurrentTime)
        self.display.sync()
        print("owning", flush=True)
        while True:
            e = self.display.next_event()
            if e.type == X.SelectionRequest:
                self.serve(e)
            elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
                self.next_increment(e)
            self.display.flush()


if __name__ == "__main__":
    Owner(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0).run()
