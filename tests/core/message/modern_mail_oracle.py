#!/usr/bin/env python3
"""What Python's email package reads from each fixture mail, for modern_mail_test: the
text/plain parts shown as text and every other leaf part's file name and decoded data, one
line each: FILE TAB text|name|data TAB hex(UTF-8 text or bytes).  Text Python cannot read
(a wrong or missing charset, where it puts U+FFFD) is left out: the test checks those
mails itself.  Usage: modern_mail_oracle.py FIXTURE_DIR OUT_FILE"""
import email
import email.header
import os
import sys


# Windows senders' Shift_JIS is CP932 (circled digits, IBM kanji).
CHARSETS = {"shift_jis": "cp932"}


def leaves(part):
    if part.is_multipart():
        for child in part.get_payload():
            yield from leaves(child)
    elif part.get_content_type() == "message/rfc822":
        yield from leaves(part.get_payload(0))
    else:
        yield part


def main():
    fixture_dir, out_file = sys.argv[1], sys.argv[2]
    with open(out_file, "w") as out:
        for name in sorted(os.listdir(fixture_dir)):
            if not name.endswith(".eml"):
                continue
            with open(os.path.join(fixture_dir, name), "rb") as f:
                # As the folder keeps it: CR LF line ends.
                mail = email.message_from_bytes(f.read().replace(b"\n", b"\r\n"))
            for part in leaves(mail):
                kind = part.get_content_type()
                attachment = part.get_content_disposition() == "attachment"
                if kind in ("text/plain", "text/html") and not attachment:
                    if kind != "text/plain":
                        continue
                    data = part.get_payload(decode=True)
                    charset = part.get_content_charset() or "ascii"
                    text = data.decode(CHARSETS.get(charset, charset), "replace")
                    if "\ufffd" not in text:
                        out.write(f"{name}\ttext\t{text.encode().hex()}\n")
                    continue
                # RFC 2047 words in a parameter are not the standard's, but every sender
                # writes them and every reader decodes them.
                file_name = "".join(
                    piece if isinstance(piece, str) else
                    piece.decode(CHARSETS.get(charset, charset or "ascii"), "replace")
                    for piece, charset in email.header.decode_header(part.get_filename() or ""))
                out.write(f"{name}\tname\t{file_name.encode().hex()}\n")
                out.write(f"{name}\tdata\t{part.get_payload(decode=True).hex()}\n")


main()
