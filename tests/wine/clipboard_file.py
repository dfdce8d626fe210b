"""Clipboard files written and read independently of the programs, to give them content and
to see what they saved: the list start 0x01, one entry per format (id, name, size, data), the
end 0x00."""

import struct

CF_TEXT = 1
CF_UNICODETEXT = 13

_INTEGERS = {0x02: "<b", 0x03: "<h", 0x04: "<i"}


def _integer(value):
    for tag, layout in _INTEGERS.items():
        try:
            return bytes([tag]) + struct.pack(layout, value)
        except struct.error:
            continue
    raise ValueError(value)


def _name(name):
    data = name.encode("utf-8")
    if name.isascii():
        return bytes([0x06, len(data)]) + data
    return b"\x14" + struct.pack("<I", len(data)) + data


def write(path, entries):
    """Writes entries, (format id, name, data) each, as a clipboard file."""
    with open(path, "wb") as f:
        f.write(b"\x01")
        for format_id, name, data in entries:
            f.write(_integer(format_id) + _name(name) + _integer(len(data)) + data)
        f.write(b"\x00")


def read(path):
    """The entries of a clipboard file: (format id, name, data) each."""
    with open(path, "rb") as f:
        data = f.read()
    position = 0

    def take(size):
        nonlocal position
        if position + size > len(data):
            raise ValueError(f"{path} ends inside a value")
        position += size
        return data[position - size:position]

    def value():
        tag = take(1)[0]
        if tag in _INTEGERS:
            return struct.unpack(_INTEGERS[tag], take(struct.calcsize(_INTEGERS[tag])))[0]
        if tag == 0x06:
            return take(take(1)[0]).decode("latin-1")
        if tag in (0x0C, 0x14):
            raw = take(struct.unpack("<I", take(4))[0])
            return raw.decode("utf-8" if tag == 0x14 else "latin-1")
        raise ValueError(f"{path}: tag 0x{tag:02X} at byte {position - 1}")

    if take(1) != b"\x01":
        raise ValueError(f"{path} does not start with a list")
    entries = []
    while data[position:position + 1] != b"\x00":
        format_id, name, size = value(), value(), value()
        entries.append((format_id, name, take(size)))
    return entries


def text_of(entries):
    """The Unicode text among entries, with LF line breaks; None when there is none."""
    for format_id, name, data in entries:
        if format_id == CF_UNICODETEXT and not name:
            return unicode_text(data).replace("\r\n", "\n")
    return None


def unicode_text(block):
    """The text of a CF_UNICODETEXT block, up to its terminating zero."""
    return block.decode("utf-16-le").split("\0", 1)[0]


def unicode_block(text):
    return (text + "\0").encode("utf-16-le")
