#!/bin/bash
# Times the mail list of a large folder: `mirlutil list` opens the folder, reads every
# header into the sort table, sorts it and prints every list line, for each of the six
# orders. Beside it: one `grep -c '^Subject: '` pass over the same folder file, and
# Python's email package parsing and decoding the same headers and sorting by date.
# Prints the best wall and CPU time of five runs and the max RSS of each, then the phases
# of the mail list alone from bench/message_bench on the same folder.
# Usage: bench/message_bench.sh [MAILS] [BUILD_DIR]   (default 100000 mails)
# Everything is generated below $TMPDIR (default /tmp) and removed afterwards.
set -euo pipefail

mails=${1:-100000}
build=${2:-$(dirname "$0")/../build}
mirlutil=$(realpath "$build/apps/mirlutil")
work=$(mktemp -d "${TMPDIR:-/tmp}/message-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/FORDER"
folder="$work/home/FORDER/bench"

python3 - "$mails" "$folder" <<'PY'
import base64, random, sys
mails, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(11)
kanji = "山田太郎花子会議見積書送付日本語打合資料報告予定確認連絡件来週今月"
kana = "あいうえおかきくけこさしすせそたちつてとなにぬねの"
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()

def jis_word(text):
    data = text.encode("iso-2022-jp")
    return "=?ISO-2022-JP?B?" + base64.b64encode(data).decode() + "?="

def japanese(n):
    return "".join(rng.choice(kanji + kana) for _ in range(n))

with open(path, "wb") as out:
    for i in range(mails):
        day, month, hour = rng.randint(1, 28), rng.choice(months), rng.randint(0, 23)
        date = "%s, %d %s %d %02d:%02d:%02d +0900" % (
            rng.choice(["Mon", "Tue", "Wed"]), day, month, rng.randint(1995, 1999), hour,
            rng.randint(0, 59), rng.randint(0, 59))
        name = jis_word(japanese(rng.randint(2, 4))) if rng.random() < 0.6 else "User %d" % rng.randint(1, 500)
        subject = rng.choice(["", "Re: ", "Re: Re: ", "FW: "]) + (
            jis_word(japanese(rng.randint(4, 15))) if rng.random() < 0.7 else "report %d" % rng.randint(1, 9999))
        lines = [
            "Return-Path: <user%d@example.jp>" % i,
            "Received: from mx.example.jp (mx.example.jp [192.0.2.1])",
            "\tby mail.example.jp (8.8.8/8.8.8) with ESMTP id AAA%05d;" % i,
            "\t" + date,
            "Received: from client.example.jp by mx.example.jp; " + date,
            "Date: " + date,
            "From: %s <user%d@example.jp>" % (name, rng.randint(1, 500)),
            "To: taro@example.jp",
            "Subject: " + subject,
            "Message-Id: <%d.bench@example.jp>" % i,
            "Mime-Version: 1.0",
            "Content-Type: text/plain; charset=ISO-2022-JP",
            "",
        ]
        for _ in range(rng.randint(5, 30)):
            lines.append(japanese(rng.randint(10, 35)).encode("iso-2022-jp").decode("ascii"))
        lines.append(".")
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
PY

cat > "$work/python_list.py" <<'PY'
import email.header, email.parser, email.utils, sys
data = open(sys.argv[1], "rb").read()
parser = email.parser.BytesHeaderParser()
rows = []
for text in data.split(b"\r\n.\r\n"):
    if not text.strip():
        continue
    message = parser.parsebytes(text.replace(b"\r\n", b"\n"))
    decode = lambda value: str(email.header.make_header(email.header.decode_header(value or "")))
    received = message.get_all("Received") or []
    date = received[0].split(";", 1)[1].strip() if received and ";" in received[0] else message.get("Date", "")
    rows.append((email.utils.parsedate_tz(date), decode(message.get("From")), decode(message.get("Subject"))))
rows.sort(key=lambda row: row[0] or ())
for row in rows:
    sys.stdout.write("%s %s %s\n" % (row[0], row[1], row[2]))
PY

size=$(stat -c %s "$folder")
echo "folder: $mails mails, $((size / 1000000)) MB"
# The first list run builds the index file; the timed runs find it.
"$mirlutil" list "$work/home" bench >/dev/null

# Best of five runs: wall seconds, CPU seconds (user + system), max RSS in KB. The CPU
# figure is the fair one on a machine shared with other work.
measure() {
  local label=$1
  shift
  local best_wall=999999 best_cpu=999999 rss=0
  for _ in 1 2 3 4 5; do
    # Not to /dev/null: grep stops at the first match when it sees that.
    read -r wall user system kb < <(/usr/bin/time -f "%e %U %S %M" "$@" 2>&1 >"$work/out" | tail -1)
    best_wall=$(echo "if ($wall < $best_wall) $wall else $best_wall" | bc)
    cpu=$(echo "$user + $system" | bc)
    best_cpu=$(echo "if ($cpu < $best_cpu) $cpu else $best_cpu" | bc)
    rss=$kb
  done
  printf "%-34s wall %6.2f s   cpu %6.2f s   max RSS %7d KB\n" "$label" "$best_wall" "$best_cpu" "$rss"
  last_cpu=$best_cpu
}

measure "grep -c '^Subject: '" grep -c '^Subject: ' "$folder"
grep_cpu=$last_cpu
for sort in 0 1 2 3 4 5; do
  measure "mirlutil list --sort $sort" "$mirlutil" list "$work/home" bench --sort "$sort"
done
list_cpu=$last_cpu
measure "python email headers + sort" python3 "$work/python_list.py" "$folder"
python_cpu=$last_cpu
echo "list (sort 5) / grep CPU: $(echo "scale=1; $list_cpu / $grep_cpu" | bc)x   python / list CPU: $(echo "scale=1; $python_cpu / $list_cpu" | bc)x"

# The phases alone (open + build, each order, all list lines) on the same folder.
bench_program=$(realpath "$build/bench/message_bench" 2>/dev/null || true)
if [ -x "$bench_program" ]; then
  MIRL_BENCH_HOME="$work/home" "$bench_program" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E "_min|_mean|Benchmark" || true
fi
