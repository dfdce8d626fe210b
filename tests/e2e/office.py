"""LibreOffice on the tests' desktop: a fresh profile without the dialogs and the automatic
changes that would get in the way of typed text, started with one of its X11 plug-ins."""

import os
import shutil
import unittest

PLUGINS = "/usr/lib/libreoffice/program"

# No tip-of-the-day dialog over the document, and no word completion, autocorrection or cell
# completion changing what the tests type.
_PROFILE_SETTINGS = [
    ("org.openoffice.Office.Common/Misc", "ShowTipOfTheDay"),
    ("org.openoffice.Office.Common/Misc", "FirstRun"),
    ("org.openoffice.Office.Writer/AutoFunction/Completion", "Enable"),
    ("org.openoffice.Office.Writer/AutoFunction/Format/Option", "CapitalStartSentence"),
    ("org.openoffice.Office.Calc/Input", "AutoInput"),
]


def _profile_settings():
    """The registry file of a new profile that turns each of the settings off."""
    items = "".join(f'<item oor:path="/{path}"><prop oor:name="{name}" oor:op="fuse">'
                    "<value>false</value></prop></item>\n" for path, name in _PROFILE_SETTINGS)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry">\n'
            f"{items}</oor:items>\n")


def skip_unless_installed(plugin, component):
    """Skips the test class where soffice, the component (a program file such as "libswlo.so"
    for Writer) or the plug-in is missing."""
    if shutil.which("soffice") is None:
        raise unittest.SkipTest("LibreOffice (soffice) is not installed")
    for name, what in ((component, "component"), (f"libvclplug_{plugin}lo.so", "plug-in")):
        if not os.path.exists(os.path.join(PLUGINS, name)):
            raise unittest.SkipTest(f"LibreOffice's {what} {name} is not installed")


def start_office(desktop, option, plugin, title):
    """Starts soffice with option ("--writer", "--calc") and the plug-in in a new profile;
    returns its window, whose title matches the regular expression."""
    profile = os.path.join(desktop.folder, f"office-profile{option}")
    os.makedirs(os.path.join(profile, "user"))
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w",
              encoding="utf-8") as settings:
        settings.write(_profile_settings())
    desktop.spawn(["soffice", option, "--norestore", "--nologo",
                   "-env:UserInstallation=file://" + profile], f"office{option}.log",
                  env={**desktop.env, "SAL_USE_VCLPLUGIN": plugin})
    return desktop.poll(lambda: desktop.find_window("--name", title), f"the window {title!r}",
                        timeout=120)
