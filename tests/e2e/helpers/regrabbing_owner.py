"""An application window, in python3-xlib, that copies as LibreOffice does on X11: at Ctrl+C it
first gives the clipboard up (no owner at all for a moment), then takes it again with its
text. At Ctrl+V its text becomes what the clipboard holds, which it writes to a file. It prints
"window ID" once its window is up, and runs until it is killed.

    regrabbing_owner.py TEXT FILE
"""

import sys
import time

from Xlib import X, XK, Xatom, display
from Xlib.protocol import event, request

# Longer than LibreOffice's few milliseconds, so that a reader that takes the ownerless moment
# for the copy is caught every time.
GAP_SECONDS = 0.05


class RegrabbingOwner:
    def __init__(self, text, path):
        self.text = text.encode()
        self.path = path
        self.display = display.Display()
        screen = self.display.screen()
        self.window = screen.root.create_window(
            0, 0, 300, 100, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=screen.white_pixel,
            event_mask=X.KeyPressMask | X.StructureNotifyMask | X.PropertyChangeMask)
        self.window.set_wm_name("Regrabbing owner")
        self.window.set_wm_hints(flags=1, input=1)  # InputHint: it takes the keyboard focus
        atom = self.display.intern_atom
        self.clipboard, self.targets = atom("CLIPBOARD"), atom("TARGETS")
        self.utf8, self.pasted = atom("UTF8_STRING"), atom("REGRABBING_OWNER_PASTE")
        self.window.map()
        self.display.sync()

    def key(self, pressed):
        keysym = self.display.keycode_to_keysym(pressed.detail, 0)
        if not pressed.state & X.ControlMask:
            return
        if keysym == XK.XK_c:
            request.SetSelectionOwner(display=self.display.display, window=X.NONE,
                                      selection=self.clipboard, time=X.CurrentTime)
            self.display.sync()
            time.sleep(GAP_SECONDS)
            self.window.set_selection_owner(self.clipboard, X.CurrentTime)
            self.display.sync()
        elif keysym == XK.XK_v:
            self.window.convert_selection(self.clipboard, self.utf8, self.pasted, X.CurrentTime)
            self.display.flush()

    def answer(self, request):
        if request.target == self.targets:
            request.requestor.change_property(request.property, Xatom.ATOM, 32,
                                              [self.targets, self.utf8])
            answered = request.property
        elif request.target == self.utf8:
            request.requestor.change_property(request.property, self.utf8, 8, self.text)
            answered = request.property
        else:
            answered = X.NONE
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=answered))
        self.display.flush()

    def paste(self, notified):
        if notified.property == X.NONE:
            return
        value = self.window.get_full_property(self.pasted, X.AnyPropertyType)
        self.window.delete_property(self.pasted)
        self.text = bytes(value.value) if value else b""
        with open(self.path, "wb") as f:
            f.write(self.text)

    def run(self):
        print("window", self.window.id, flush=True)
        while True:
            received = self.display.next_event()
            if received.type == X.KeyPress:
                self.key(received)
            elif received.type == X.SelectionRequest:
                self.answer(received)
            elif received.type == X.SelectionNotify:
                self.paste(received)


if __name__ == "__main__":
    RegrabbingOwner(sys.argv[1], sys.argv[2]).run()
