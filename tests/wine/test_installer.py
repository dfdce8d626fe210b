"""The MSI under Wine's msiexec: it installs both programs, the help document beside the
program, a Start-menu entry and an entry in Add/Remove Programs, and removes them again, with
the settings file that the program wrote beside itself; a rebuild of the same version replaces
the installation."""

import filecmp
import glob
import os
import re
import shutil
import subprocess
import uuid

from wine import WINDOWS_CLI, WINDOWS_PROGRAM, WineTestCase, windows_path

MSI = os.environ["TEXTMANTLE_MSI"]
HELP_DOCUMENT = os.environ["TEXTMANTLE_HELP_DOCUMENT"]
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class InstallerTest(WineTestCase):
    def setUp(self):
        self.addCleanup(self.screenshot_on_failure)
        drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        self.folder_installed = os.path.join(drive_c, "Program Files", "Textmantle")
        # All users' Start menu, or the user's own, where Wine puts a machine-wide entry.
        self.start_menu_entries = [
            os.path.join(drive_c, folder, "Microsoft", "Windows", "Start Menu", "Programs",
                         "Textmantle.lnk")
            for folder in ("ProgramData", os.path.join("users", "*", "AppData", "Roaming"))]

    def msiexec(self, action, msi=MSI):
        result = self.run_windows("msiexec", action, windows_path(msi), "/qn")
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def installed(self, name):
        return os.path.join(self.folder_installed, name)

    def shortcuts(self):
        return [found for pattern in self.start_menu_entries for found in glob.glob(pattern)]

    def rebuilt_msi(self):
        """The same version built again: a package with product and package codes of its own,
        as every build of the MSI has."""
        rebuilt = self.path("rebuilt.msi")
        shutil.copyfile(MSI, rebuilt)
        product_code = "{%s}" % str(uuid.uuid4()).upper()
        subprocess.run(["msibuild", rebuilt, "-q", "UPDATE `Property` SET `Value` = '%s' "
                        "WHERE `Property` = 'ProductCode'" % product_code], check=True)
        subprocess.run(["msibuild", rebuilt, "-s", "Textmantle", "Textmantle", "x64;1033",
                        "{%s}" % str(uuid.uuid4()).upper()], check=True)
        return rebuilt

    def removal_entries(self):
        """Add/Remove Programs' entries, as reg prints them."""
        result = self.run_windows("reg", "query", UNINSTALL_KEY, "/s")
        return result.stdout.decode(errors="replace").replace("\r\n", "\n")

    def test_installs_and_uninstalls(self):
        self.msiexec("/i")
        self.addCleanup(self.run_windows, "msiexec", "/x", windows_path(MSI), "/qn")

        for built, name in ((WINDOWS_PROGRAM, "textmantle.exe"),
                            (WINDOWS_CLI, "textmantle-cli.exe"),
                            (HELP_DOCUMENT, "textmantle.rtf")):
            self.assertTrue(filecmp.cmp(built, self.installed(name), shallow=False), name)
        shortcuts = self.shortcuts()
        self.assertEqual(len(shortcuts), 1, shortcuts)
        with open(shortcuts[0], "rb") as link:
            target = link.read()
        self.assertTrue(b"textmantle.exe" in target or "textmantle.exe".encode("utf-16-le")
                        in target, "the Start-menu entry does not start textmantle.exe")

        version = self.run_windows(self.installed("textmantle-cli.exe"), "--version")
        self.assertEqual(version.returncode, 0, version.stderr)
        program, number = version.stdout.decode().split()
        self.assertEqual(program, "textmantle-cli")
        entries = self.removal_entries()
        self.assertRegex(entries, r"DisplayName\s+REG_SZ\s+Textmantle\n")
        self.assertRegex(entries, rf"DisplayVersion\s+REG_SZ\s+{number}\n")
        self.assertRegex(entries, r"UninstallString\s+REG_EXPAND_SZ\s+MsiExec.exe /X\{")

        # Run with the rights to, the program keeps its settings beside itself.
        with open(self.installed("textmantle.ini"), "w") as settings:
            settings.write("[Mantle]\nHKey1=Ctrl+1\n")
        self.msiexec("/x")
        self.assertFalse(os.path.exists(self.folder_installed))
        self.assertEqual(self.shortcuts(), [])
        self.assertNotRegex(self.removal_entries(), r"DisplayName\s+REG_SZ\s+Textmantle\n")

    def test_a_rebuild_of_the_same_version_replaces_the_installation(self):
        self.msiexec("/i")
        rebuilt = self.rebuilt_msi()
        self.msiexec("/i", rebuilt)
        self.addCleanup(self.run_windows, "msiexec", "/x", windows_path(rebuilt), "/qn")
        entries = self.removal_entries()
        self.assertEqual(len(re.findall(r"DisplayName\s+REG_SZ\s+Textmantle\n", entries)), 1,
                         entries)
        self.assertEqual(len(self.shortcuts()), 1)
        self.assertTrue(os.path.exists(self.installed("textmantle.exe")))
