#!/usr/bin/env python3
"""Makes the help page (HTML) from the help document (RTF), so that Linux users read the same
text in their web browser that Windows users read in their word processor.

It reads the few controls the help document uses (headings by font size, bold, the
fixed-width font, bulleted paragraphs by their indent) and stops at any other one, so that a
change to the document cannot silently get lost on the way.

Usage: rtf_to_html.py DOCUMENT.rtf PAGE.html
"""

import html
import re
import sys

TOKEN = re.compile(rb"\\([a-z]+)(-?\d+)? ?|\\'([0-9a-f]{2})|\\([\\{}])|([{}])|([^\\{}\r\n]+)|[\r\n]+")
# Controls that change nothing on the page.
IGNORED = {b"rtf", b"ansi", b"ansicpg", b"deff", b"viewkind", b"uc", b"sa", b"fi", b"fswiss",
           b"fmodern", b"fcharset"}
# Groups whose text is not shown.
HIDDEN = {b"fonttbl", b"info"}
CHARACTERS = {b"endash": "\u2013", b"emdash": "\u2014", b"tab": "\t"}


class Page:
    def __init__(self):
        self.blocks = []  # (tag, inner html)
        self.runs = []
        self.indent = 0
        self.size = 20

    def text(self, text, state):
        escaped = html.escape(text, quote=False)
        if state["code"]:
            escaped = f"<code>{escaped}</code>"
        if state["bold"]:
            escaped = f"<strong>{escaped}</strong>"
        self.runs.append(escaped)

    def paragraph(self, state):
        inner = "".join(self.runs).replace("</strong><strong>", "").replace("</code><code>", "")
        inner = inner.strip()
        self.runs = []
        if not inner:
            return
        if state["size"] >= 24:
            # A heading is bold by its nature.
            tag = "h1" if state["size"] >= 28 else "h2"
            inner = inner.replace("<strong>", "").replace("</strong>", "")
        elif self.indent > 0:
            tag = "li"
            inner = inner.lstrip("\u2022\t ")
        else:
            tag = "p"
        self.blocks.append((tag, inner))

    def html(self, title):
        lines = []
        in_list = False
        for tag, inner in self.blocks:
            if (tag == "li") != in_list:
                lines.append("<ul>" if tag == "li" else "</ul>")
                in_list = tag == "li"
            lines.append(f"<{tag}>{inner}</{tag}>")
        if in_list:
            lines.append("</ul>")
        body = "\n".join(lines)
        return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{html.escape(title)}</title>
<style>
body {{ font-family: sans-serif; max-width: 44em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }}
code {{ font-family: monospace; }}
li {{ margin-bottom: 0.4em; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def convert(rtf):
    page = Page()
    title = "Textmantle"
    stack = [{"bold": False, "code": False, "size": 20, "hidden": False}]
    position = 0
    while position < len(rtf):
        match = TOKEN.match(rtf, position)
        if not match:
            raise ValueError(f"cannot read the document at byte {position}")
        position = match.end()
        word, parameter, hex_byte, escaped, brace, text = match.groups()
        state = stack[-1]
        if brace == b"{":
            stack.append(dict(state))
        elif brace == b"}":
            stack.pop()
        elif state["hidden"]:
            if word == b"title" or (text and stack[-1].get("title")):
                state["title"] = True
                if text:
                    title = text.decode("cp1252").strip()
        elif word is not None:
            number = int(parameter) if parameter else None
            if word in HIDDEN:
                state["hidden"] = True
            elif word == b"b":
                state["bold"] = number != 0
            elif word == b"f":
                state["code"] = number == 1
            elif word == b"fs":
                state["size"] = number
            elif word == b"pard":
                page.indent = 0
            elif word == b"li":
                page.indent = number
            elif word == b"par":
                page.paragraph(state)
            elif word in CHARACTERS:
                page.text(CHARACTERS[word], state)
            elif word not in IGNORED:
                raise ValueError(f"the help page does not know the control \\{word.decode()}")
        elif hex_byte is not None:
            page.text(bytes([int(hex_byte, 16)]).decode("cp1252"), state)
        elif escaped is not None:
            page.text(escaped.decode(), state)
        elif text is not None:
            page.text(text.decode("cp1252"), state)
    return page.html(title)


def main(source, target):
    with open(source, "rb") as document:
        page = convert(document.read())
    with open(target, "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main(*sys.argv[1:])
