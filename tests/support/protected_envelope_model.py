"""The protected envelope "[v2]", built on python3-nacl (libsodium's Argon2id and
XChaCha20-Poly1305) and Python's base64, without any of the program's code: what the tests hold
the program's protected envelopes against.

Decoded bytes: a 43-byte header (format 1; Argon2id passes; base-2 logarithm of its memory in
bytes; 16 bytes of salt; 24 bytes of nonce), then the XChaCha20-Poly1305-IETF ciphertext and tag of
one content-type byte (1 text as UTF-8 with CR LF line breaks, 2 RTF, 3 HTML) and the content;
the header is the associated data. The key is Argon2id 1.3 (parallelism 1) of the key string's
UTF-8 bytes and the salt, 32 bytes. The envelope is "[v2]" and the Base64 text of those bytes,
cut into lines of line_length characters when it has 100 or more.
"""

import base64
import os

import nacl.bindings
import nacl.exceptions
import nacl.pwhash.argon2id

MARKER = "[v2]"
FORMAT = 1
TEXT, RTF, HTML = 1, 2, 3
HEADER_SIZE = 43


class Refused(Exception):
    """The envelope does not open: a wrong key string, or a changed or cut envelope."""


def derive_key(key, salt, passes, memory_log2):
    return nacl.pwhash.argon2id.kdf(32, key.encode(), salt, opslimit=passes,
                                    memlimit=1 << memory_log2)


def wrap(whole, line_length):
    if len(whole) < 100:
        return whole
    return "\n".join(whole[i:i + line_length] for i in range(0, len(whole), line_length))


def crlf(text):
    return text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")


def seal_bytes(content_type, content, key, passes=2, memory_log2=26, salt=None, nonce=None):
    """The decoded bytes of an envelope of content (bytes)."""
    salt = os.urandom(16) if salt is None else salt
    nonce = os.urandom(24) if nonce is None else nonce
    header = bytes([FORMAT, passes, memory_log2]) + salt + nonce
    sealed = nacl.bindings.crypto_aead_xchacha20poly1305_ietf_encrypt(
        bytes([content_type]) + content, header, nonce,
        derive_key(key, salt, passes, memory_log2))
    return header + sealed


def envelope(text, key, line_length=60, **cost):
    """The envelope of a text, as the program seals one."""
    return envelope_of_bytes(seal_bytes(TEXT, crlf(text).encode(), key, **cost), line_length)


def envelope_of_bytes(data, line_length=60):
    return wrap(MARKER + base64.b64encode(data).decode(), line_length)


def decoded(envelope_text):
    """The bytes of an envelope, any white space in it skipped."""
    core = "".join(envelope_text.split())
    if not core.startswith(MARKER):
        raise Refused("no marker")
    try:
        return base64.b64decode(core[len(MARKER):], validate=True)
    except ValueError as error:
        raise Refused(str(error)) from error


def open_envelope(envelope_text, key):
    """(content type, content bytes) of an envelope; Refused when it does not open."""
    data = decoded(envelope_text)
    if len(data) < HEADER_SIZE + 1 + 16 or data[0] != FORMAT:
        raise Refused("too short or another format")
    header = data[:HEADER_SIZE]
    passes, memory_log2 = header[1], header[2]
    try:
        plain = nacl.bindings.crypto_aead_xchacha20poly1305_ietf_decrypt(
            data[HEADER_SIZE:], header, header[19:43],
            derive_key(key, header[3:19], passes, memory_log2))
    except nacl.exceptions.CryptoError as error:
        raise Refused("does not authenticate") from error
    return plain[0], plain[1:]
