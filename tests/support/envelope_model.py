"""The envelope of a text, built on the openssl command and Python's own hashlib and base64,
without any of the program's code: what the tests hold the program's results against.

The key is the SHA-1 digest of the key string with four zero bytes (AES-192), the initial
vector the AES encryption of a zero block under that key, the cipher AES in 8-bit cipher
feedback; the envelope is "[v]" and the Base64 text of the ciphertext, cut into lines of
line_length characters when it has 100 or more. The text is encrypted as the program takes it
from the clipboard: line breaks as CR LF, in Windows-1252 where that holds it, else in UTF-8
(the key string likewise).
"""

import base64
import hashlib
import subprocess

MARKER = "[v]"


def _openssl(arguments, data):
    return subprocess.run(["openssl", "enc", *arguments], input=data, capture_output=True,
                          check=True, timeout=30).stdout


def _eight_bit(text):
    try:
        data = text.encode("cp1252")
    except UnicodeEncodeError:
        return text.encode()
    if data.isascii():
        return data
    try:
        # Bytes that read as UTF-8 would be taken for UTF-8 on the way back.
        data.decode()
        return text.encode()
    except UnicodeDecodeError:
        return data


def envelope(text, key, line_length=60):
    aes_key = (hashlib.sha1(_eight_bit(key)).digest() + bytes(4)).hex()
    iv = _openssl(["-aes-192-ecb", "-nopad", "-K", aes_key], bytes(16)).hex()
    data = _eight_bit(text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n"))
    cipher = _openssl(["-aes-192-cfb8", "-K", aes_key, "-iv", iv], data) if data else b""
    whole = MARKER + base64.b64encode(cipher).decode()
    if len(whole) < 100:
        return whole
    return "\n".join(whole[i:i + line_length] for i in range(0, len(whole), line_length))
