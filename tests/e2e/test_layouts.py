"""Copy and paste under keyboard layouts other than US English: the program's Ctrl+C and
Ctrl+V must reach the editor whatever the keys type in the active group."""

from desktop import ProgramTestCase, encrypt


class LayoutTest(ProgramTestCase):
    def round_trip(self, text):
        window = self.select_text_in("featherpad", text)
        for expected in (encrypt(text), text):
            self.desktop.keys("ctrl+1")
            self.assert_in_place(window, expected)

    def test_copy_and_paste_work_under_each_layout(self):
        self.addCleanup(self.desktop.set_layout, "us")
        for name, layout, group in [
            ("German", ["de"], 0),
            ("US and Russian, Russian active", ["-layout", "us,ru"], 1),
            ("Russian only", ["ru"], 0),
        ]:
            with self.subTest(layout=name):
                self.desktop.set_layout(*layout)
                self.desktop.lock_group(group)
                self.round_trip(f"Layout: {name}")
                # Nothing switched the group back while the program typed.
                state = self.desktop.run(["xset", "q"]).stdout.decode()
                self.assertRegex(state, r"Group 2:\s+" + ("on" if group else "off"))
                self.desktop.set_layout("us")
                self.desktop.stop_processes({"featherpad"})
