#!/bin/bash
# Times mirl3's receive command on a large mailbox from the loopback mail host (POP3 with
# STARTTLS, certificate checked): from the command until the inbox list shows every mail,
# beside the host library's transfer alone on the same session. The whole command should
# add at most half to the library's time.
# Usage: bench/connect_receive.sh [MAILS] [BUILD_DIR]   (default 10000 mails of ~4 KB)
set -euo pipefail

mails=${1:-10000}
build=${2:-$(dirname "$0")/../build}
repo=$(realpath "$(dirname "$0")/..")
bench=$(realpath "$build/bench/connect_receive_bench")

"$repo/scripts/mailhost" start >/dev/null
eval "$("$repo/scripts/mailhost" env)"
export MIRL_POP3_PORT MIRL_MAILHOST_CA
box="$MIRL_MAILHOST_DIR/mail/$MIRL_MAILHOST_DOMAIN/bench"

[ -n "${BENCH_KEEP:-}" ] || "$repo/scripts/mailhost" clear bench
python3 - "$mails" "$box" <<'PY'
import os, random, sys
count, box = int(sys.argv[1]), sys.argv[2]
rng = random.Random(7)
words = ["\x1b$B2q5D\x1b(B", "\x1b$BJs9p\x1b(B", "meeting", "schedule", "\x1b$BM=Dj\x1b(B", "budget"]
for i in range(count):
    lines = ["From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <user%d@mirl.test>" % (i % 97),
             "To: bench@mirl.test", "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?= %d" % i,
             "Date: Mon, 1 Jan 2024 09:%02d:00 +0900" % (i % 60),
             "Message-ID: <%d@mirl.test>" % i, "MIME-Version: 1.0",
             "Content-Type: text/plain; charset=ISO-2022-JP", ""]
    lines += [" ".join(rng.choice(words) for _ in range(9)) for _ in range(50)]
    name = "%d.M%d.bench" % (1700000000 + i, i)
    with open(os.path.join(box, "tmp", name), "w") as f:
        f.write("\n".join(lines) + "\n")
    os.rename(os.path.join(box, "tmp", name), os.path.join(box, "new", name))
PY
chown -R mirlmail:mirlmail "$box"
echo "mailbox: $mails mails, $(du -sh "$box" | cut -f1)"
BENCH_MAILS=$mails "$bench" --benchmark_counters_tabular=true "${@:3}"
[ -n "${BENCH_KEEP:-}" ] || "$repo/scripts/mailhost" clear bench
