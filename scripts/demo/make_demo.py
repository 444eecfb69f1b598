#!/usr/bin/env python3
"""Prepares the demo of scripts/run: Japanese mails in the charsets and shapes mail really
comes in, and a settings hive of the demo's own that points mirl3 at the loopback mail host.

  make_demo.py mail DIR             writes the demo mails as DIR/NN-*.eml (older ones first)
  make_demo.py settings DIR HOME    writes DIR/registry.reg (environment: the mailhost's
                                    MIRL_POP3_PORT, MIRL_SUBMISSION_PORT, MIRL_MAILHOST_CA)
"""
import email.charset
import email.utils
import os
import sys
from email.header import Header
from email.mime.application import MIMEApplication
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

USER = "hanako"
PASSWORD = "hanako-pass"
DOMAIN = "mirl.test"
TO = f"{USER}@{DOMAIN}"


def address(name, mail, charset):
    return email.utils.formataddr((name, mail), charset=charset)


def text_mail(subject, sender, body, charset, date_offset=0):
    """A plain text mail whose header words and body are in `charset`."""
    message = MIMEText(body, "plain", charset)
    message["Subject"] = Header(subject, charset)
    message["From"] = address(sender[0], sender[1], charset)
    message["To"] = TO
    return finish(message, date_offset)


def finish(message, date_offset):
    message["Date"] = email.utils.formatdate(1765000000 + date_offset * 3600, localtime=False)
    message["Message-ID"] = email.utils.make_msgid(domain=DOMAIN)
    return message


def mails():
    """(file name, message) pairs, oldest first."""
    # Header words in Shift_JIS itself (the package would write them in JIS).
    email.charset.add_charset("shift_jis", email.charset.BASE64, email.charset.BASE64, "shift_jis")
    yield "01-jis.eml", text_mail(
        "定例会議のお知らせ", ("山田 太郎", "yamada@example.co.jp"),
        "花子さん\n\n来週月曜日 10時から第2会議室で定例会議を行います。\n"
        "資料は前日までにお送りします。\n\n山田\n", "iso-2022-jp", date_offset=0)
    yield "02-sjis.eml", text_mail(
        "見積書送付の件（至急）", ("鈴木 一郎", "suzuki@example.co.jp"),
        "お世話になっております。鈴木です。\n\nご依頼の見積書を本日中にお送りします。\n"
        "ご確認のほど、よろしくお願い申し上げます。\n", "shift_jis", date_offset=5)
    yield "03-utf8.eml", text_mail(
        "【重要】システムメンテナンスのお知らせ", ("情報システム部", "it@example.co.jp"),
        "各位\n\n12月20日（土）9:00〜17:00 はメールサーバーを停止します。\n"
        "停止中はメールの送受信ができません。\n", "utf-8", date_offset=9)

    # A mail with an attachment: the text in JIS, the file name encoded as a header word.
    multipart = MIMEMultipart()
    multipart["Subject"] = Header("議事録を添付します", "iso-2022-jp")
    multipart["From"] = address("佐藤 次郎", "sato@example.co.jp", "iso-2022-jp")
    multipart["To"] = TO
    multipart.attach(MIMEText("先日の打ち合わせの議事録を添付します。\nご確認ください。\n",
                              "plain", "iso-2022-jp"))
    minutes = ("議事録 2025年12月5日\n1. 予算案の確認\n2. 次回日程の調整\n").encode("shift_jis")
    attachment = MIMEApplication(minutes, "octet-stream")
    attachment.add_header("Content-Disposition", "attachment",
                          filename=Header("議事録.txt", "iso-2022-jp").encode())
    multipart.attach(attachment)
    yield "04-attachment.eml", finish(multipart, 12)

    # Two newer ones that wait on the host: the post window shows them.
    yield "05-new-jis.eml", text_mail(
        "忘年会の出欠確認", ("総務部 高橋", "takahashi@example.co.jp"),
        "12月26日の忘年会の出欠を金曜日までにお知らせください。\n", "iso-2022-jp", date_offset=20)
    yield "06-new-utf8.eml", text_mail(
        "Re: 新製品カタログの件", ("Tanaka Hiroshi", "tanaka@example.com"),
        "カタログの最新版をお送りします。ご査収ください。\n", "utf-8", date_offset=22)


def write_mails(directory):
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    for name, message in mails():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(message.as_bytes().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_settings(directory, home):
    """The settings hive in the registry file form mirl3 reads (text in CP932)."""
    root = "HKEY_CURRENT_USER\\Software\\Hollin Works\\Mirl3"
    stored_password = "".join("%02x" % (byte ^ 0x80) for byte in PASSWORD.encode("ascii"))
    keys = {
        "Host": [("Server", "127.0.0.1"), ("UserName", USER), ("MailAdr", TO),
                 ("RealUserName", "鈴木 花子"),
                 ("Pop3Port", int(os.environ["MIRL_POP3_PORT"])), ("SmtpServer", ""),
                 ("SmtpPort", int(os.environ["MIRL_SUBMISSION_PORT"])), ("Security", 0),
                 ("CaFile", os.environ["MIRL_MAILHOST_CA"])],
        "User": [("HomeDir", home), ("MailDel", 1), ("MailChkTime", 3), ("PostTop", 1)],
        "Window": [("WindowSizeX", 900), ("WindowSizeY", 620), ("ForderWindowSize", 150),
                   ("MailListWindowSize", 200)],
        "UserPass": [("Password", stored_password), ("PassSize", len(stored_password))],
    }
    lines = ["REGEDIT4"]
    for key, values in keys.items():
        lines += ["", f"[{root}\\{key}]"]
        for name, value in values:
            if isinstance(value, int):
                lines.append(f"{quoted(name)}=dword:{value & 0xFFFFFFFF:08x}")
            else:
                lines.append(f"{quoted(name)}={quoted(value)}")
    os.makedirs(directory, mode=0o700, exist_ok=True)
    path = os.path.join(directory, "registry.reg")
    with open(path, "wb") as out:
        out.write(("\n".join(lines) + "\n").encode("cp932"))
    os.chmod(path, 0o600)


def main(argv):
    if len(argv) == 3 and argv[1] == "mail":
        write_mails(argv[2])
    elif len(argv) == 4 and argv[1] == "settings":
        write_settings(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
