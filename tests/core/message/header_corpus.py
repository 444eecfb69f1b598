#!/usr/bin/env python3
"""Writes a folder of mails whose From and Subject fields Python's email package encodes
(ISO-2022-JP, Shift_JIS, UTF-8, B and Q encodings, folded long values) and, beside it,
what Python itself decodes from those fields, in CP932, one line per mail:
hex(From) TAB hex(Subject).  Usage: header_corpus.py FOLDER_FILE EXPECTED_FILE"""
import email.charset
import email.header
import email.utils
import sys

TEXTS = [
    "山田太郎",
    "会議の件について",
    "Re: 見積書の送付",
    "日本語テキストとASCII text mixed",
    "ｶﾀｶﾅ半角",  # not in ISO-2022-JP: the other charsets only
    "①②③ NEC特殊文字",
    "髙橋 IBM拡張",
    "長い題名" * 12,
    "plain ascii subject",
]

def charset(name, encoding):
    # The package would turn Shift_JIS into ISO-2022-JP on output; keep what is asked for.
    result = email.charset.Charset(name)
    result.header_encoding = encoding
    result.output_charset = name
    result.output_codec = email.charset.CODEC_MAP.get(name, name)
    return result

def charsets():
    return [(name + " " + label, charset(name, encoding))
            for name in ("iso-2022-jp", "shift_jis", "utf-8")
            for label, encoding in (("B", email.charset.BASE64), ("Q", email.charset.QP))]

def encodable(text, codec):
    try:
        text.encode(codec)
        return True
    except UnicodeEncodeError:
        return False

def python_decoded(value):
    unfolded = value.replace("\r\n", "").replace("\n", "")
    parts = email.header.decode_header(unfolded)
    return "".join(part if isinstance(part, str) else part.decode(charset or "ascii")
                   for part, charset in parts)

def main():
    folder_path, expected_path = sys.argv[1], sys.argv[2]
    mails = []
    expected = []
    number = 0
    for text in TEXTS:
        for label, cs in charsets():
            if not encodable(text, cs.output_codec) or not encodable(text, "cp932"):
                continue
            subject = email.header.Header(text, cs, header_name="Subject").encode()
            name = email.header.Header(text[:20], cs, header_name="From").encode()
            address = "user%d@example.jp" % number
            sender = "%s <%s>" % (name, address)
            number += 1
            from_decoded = python_decoded(sender)
            subject_decoded = python_decoded(subject)
            if subject_decoded != text:
                raise SystemExit("python does not read back its own subject: %r" % subject)
            mails.append("From: %s\nSubject: %s\nDate: Fri, 13 Dec 1996 09:05:07 +0900\nX-Charset: %s\n\nbody\n.\n"
                         % (sender, subject, label))
            expected.append("%s\t%s\n" % (from_decoded.encode("cp932").hex(),
                                          subject_decoded.encode("cp932").hex()))
    with open(folder_path, "wb") as out:
        out.write("".join(mails).replace("\n", "\r\n").encode("ascii"))
    with open(expected_path, "w") as out:
        out.write("".join(expected))

main()
