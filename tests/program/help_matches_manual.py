"""--help and the manual page name the same options and commands.

Usage: help_matches_manual.py PROGRAM MANUAL.scd [COMMAND...]
The COMMANDs (words without dashes) must appear in both as well.
"""

import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z-]*)")


def main(program, manual, *commands):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30,
                               check=True).stdout
    with open(manual, encoding="utf-8") as source:
        manual_text = source.read()
    # The manual's options section and synopsis; the help's whole text.
    help_options = set(OPTION.findall(help_text))
    manual_options = set(OPTION.findall(manual_text))
    failures = []
    if help_options != manual_options:
        failures.append(f"only in --help: {sorted(help_options - manual_options)}; "
                        f"only in the manual: {sorted(manual_options - help_options)}")
    for command in commands:
        for name, text in (("--help", help_text), ("the manual", manual_text)):
            if not re.search(rf"(?<![\w-]){re.escape(command)}(?![\w-])", text):
                failures.append(f"{name} does not name the command {command}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
