"""textmantle-cli.exe saving the clipboard where it cannot: the message names the chosen file
as a full path, with Windows' own reason, and never the temporary file."""

import os

import clipboard_file
from wine import WINDOWS_CLI, WineTestCase, windows_path


class CliSaveTest(WineTestCase):
    def test_a_save_into_a_missing_folder_names_the_chosen_file(self):
        # Something to save: an empty clipboard is refused before any file is written.
        source = self.path("source.cl9")
        clipboard_file.write(source, [(clipboard_file.CF_UNICODETEXT, "",
                                       clipboard_file.unicode_block("saved text"))])
        self.windows_cli("load-clipboard", windows_path(source))
        chosen = windows_path(self.path(os.path.join("no such folder", "x.cl9")))
        result = self.run_windows(WINDOWS_CLI, "save-clipboard", chosen)
        self.assertEqual(result.returncode, 1, result.stderr)
        message = result.stderr.decode(errors="replace")
        self.assertIn(f"textmantle-cli: Unable to write to {chosen}: ", message)
        self.assertNotIn("x.cl9.", message)
