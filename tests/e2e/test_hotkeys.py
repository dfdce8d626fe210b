"""Global hotkeys on a real X server: a combination another client holds, lock keys, and a
combination with two modifiers that the user still holds while the program types."""

import os

from desktop import DesktopTestCase, encrypt, helper


class HotKeyTest(DesktopTestCase):
    def start_program(self, settings=None):
        program = self.desktop.start_program(settings)
        self.addCleanup(self.desktop.stop_processes, {"textmantle"})
        return program

    def ready_program(self, settings=None):
        program = self.start_program(settings)
        program.wait_for_window()
        program.type_key()
        return program

    def test_a_combination_held_by_another_client_is_refused_with_a_warning(self):
        log = os.path.join(self.desktop.folder, "grab.log")
        self.desktop.spawn([helper("e2e-grab-key"), "2"], log)
        self.desktop.poll(lambda: "grabbed" in open(log, encoding="utf-8").read(),
                          "the other client's grab of Ctrl+2")
        program = self.start_program()
        # The box's text is not visible to other clients on X11; its title is.
        box = self.desktop.poll(
            lambda: self.desktop.find_window("--pid", program.process.pid, "--name",
                                             "^Warning$"),
            "the warning box")
        self.desktop.activate(box)
        self.desktop.keys("Return")
        program.wait_for_window()
        program.type_key()

        # Ctrl+2 stays the other client's, and the other slots work: had the program taken
        # Ctrl+2, it would have started an editor before it handled Ctrl+1.
        text = "After the warning"
        window = self.select_text_in("featherpad", text)
        self.desktop.keys("ctrl+2", "ctrl+1")
        self.assert_in_place(window, encrypt(text))
        self.assertEqual(self.desktop.windows("--class", "mousepad"), set())

    def test_presses_work_with_num_lock_and_caps_lock_on(self):
        self.ready_program()
        self.desktop.keys("Num_Lock", "Caps_Lock")
        self.addCleanup(self.desktop.keys, "Num_Lock", "Caps_Lock")
        state = self.desktop.run(["xset", "q"]).stdout.decode()
        self.assertRegex(state, r"Caps Lock:\s+on")
        self.assertRegex(state, r"Num Lock:\s+on")
        text = "Locks on"
        window = self.select_text_in("featherpad", text)
        self.desktop.keys("ctrl+1")
        self.assert_in_place(window, encrypt(text))
        self.desktop.keys("ctrl+1")
        self.assert_in_place(window, text)

    def test_ctrl_alt_1_works_while_the_user_still_holds_the_keys(self):
        self.ready_program({"HKey1": "CTRL+ALT+1"})
        text = "Held a moment"
        window = self.select_text_in("featherpad", text)
        # The program's Ctrl+C must wait for the release, or it would reach the editor as
        # Ctrl+Alt+C.
        self.desktop.xdotool("keydown", "ctrl+alt+1", "sleep", "0.3", "keyup", "1", "alt", "ctrl")
        self.assert_in_place(window, encrypt(text))
