"""HTML in the protected envelope end to end: a copy with HTML and no RTF, as browsers make
on Linux, is sealed as HTML (content type 3), which the independent model opens to the HTML
exactly; the opened envelope comes back as text/html beside its plain text, so a browser's
editor keeps the formatting."""

import os
import shutil
import tempfile
import urllib.parse

import protected_envelope_model as model
from desktop import DEMO_KEY, ProgramTestCase, helper

HTML = "<meta charset='utf-8'><span>Plain and </span><b>bold</b> &amp; more \u00e4".encode()
PLAIN = "Plain and bold & more \u00e4"


class HtmlTest(ProgramTestCase):
    SETTINGS = {"ProtectedEnvelope": 1}

    def open_envelope(self, envelope):
        content_type, content = model.open_envelope(envelope, DEMO_KEY)
        return content_type, content

    def test_html_is_sealed_as_html_and_comes_back_as_html_and_its_text(self):
        files = {}
        for name, data in (("html", HTML), ("txt", PLAIN.encode())):
            files[name] = os.path.join(self.desktop.folder, f"copy.{name}")
            with open(files[name], "wb") as f:
                f.write(data)
        # A browser's copy: HTML and the plain text, no RTF.
        self.desktop.spawn([helper("e2e-clipboard-source"), "--on-copy",
                            f"text/html={files['html']}", f"text/plain={files['txt']}"],
                           "source.log")
        window = self.desktop.poll(lambda: self.desktop.find_window("--name", "^Clipboard source$"),
                                   "the HTML application")
        self.desktop.activate(window)
        self.desktop.keys("ctrl+4")
        envelope = self.desktop.poll(
            lambda: (self.desktop.clipboard_text() or "").startswith("[v2]") and
            self.desktop.clipboard_text(), "the envelope on the clipboard")
        self.assertEqual(self.open_envelope(envelope), (model.HTML, HTML))
        self.program.wait_out_clear_timer()

        editor = self.select_text_in("featherpad", envelope)
        self.desktop.keys("ctrl+4")
        self.desktop.poll(lambda: self.desktop.clipboard("text/html") == HTML,
                          "the opened HTML on the clipboard")
        self.assertEqual(self.desktop.clipboard_text(), PLAIN)
        self.program.wait_out_clear_timer()
        self.assertEqual(self.desktop.editor_text(editor), envelope)

    def test_bold_survives_a_round_trip_in_chromium(self):
        chromium = shutil.which("chromium")
        if chromium is None:
            self.skipTest("chromium is not installed")
        page = ("<div id=e contenteditable>Plain and <b>bold</b> text</div>"
                "<script>e.focus(); document.execCommand('selectAll')</script>")
        profile = tempfile.mkdtemp(dir=self.desktop.folder)
        # Its sandbox needs an ordinary user; these tests may run as root.
        sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
        self.desktop.spawn([chromium, *sandbox, f"--user-data-dir={profile}", "--no-first-run",
                            "--disable-gpu", "--password-store=basic",
                            "--app=data:text/html," + urllib.parse.quote(page)],
                           "chromium.log")
        window = self.desktop.poll(lambda: self.desktop.find_window("--class", "chromium"),
                                   "chromium's window")
        self.desktop.activate(window)

        def copy_of_page(what):
            # A page that has only just shown may miss the first keys, as editors do.
            self.desktop.put_clipboard(b"textmantle e2e probe")
            for _ in range(5):
                self.desktop.activate(window)
                self.desktop.keys("ctrl+a", "ctrl+c")
                try:
                    return self.desktop.poll(
                        lambda: self.desktop.clipboard_text() != "textmantle e2e probe" and
                        self.desktop.clipboard_text(), what, timeout=3)
                except AssertionError:
                    continue
            raise AssertionError(f"no {what}")

        self.assertEqual(copy_of_page("chromium's copy"), "Plain and bold text")
        self.assertRegex(self.desktop.clipboard("text/html").decode(), r"<(b|strong)\b")
        self.desktop.keys("ctrl+1")
        envelope = self.desktop.poll(
            lambda: (self.desktop.clipboard_text() or "").startswith("[v2]") and
            self.desktop.clipboard_text(), "the envelope on the clipboard")
        content_type, content = self.open_envelope(envelope)
        self.assertEqual(content_type, model.HTML)
        self.assertRegex(content.decode(), r"<(b|strong)\b[^>]*>bold</(b|strong)>")
        self.desktop.wait_until_cleared()
        # The page keeps the envelope's lines as it likes; readers skip white space.
        self.desktop.poll(lambda: copy_of_page("the envelope in the page").split() ==
                          envelope.split(), "the envelope in the page")

        self.desktop.keys("ctrl+a", "ctrl+1")
        self.desktop.poll(lambda: self.desktop.clipboard("text/html") == content,
                          "the opened HTML on the clipboard")
        self.desktop.wait_until_cleared()
        self.desktop.poll(lambda: copy_of_page("the page's text") == "Plain and bold text",
                          "the text back in the page")
        self.assertRegex(self.desktop.clipboard("text/html").decode(),
                         r"<(b|strong)\b[^>]*>bold</(b|strong)>")
