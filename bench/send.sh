#!/bin/bash
# Times sending MAILS mails of about 2 KB to the loopback mail host (scripts/mailhost:
# Postfix submission, STARTTLS, certificate checked, login), three ways side by side:
#   send-all       mirlutil send-outbox on an outbox of MAILS records, as the send-all
#                  command sends them (record, request, mail, removal, one by one);
#   one-per-entry  send_bench: the destination-list loop, one mail per entry;
#   smtplib        Python's smtplib sending the same number of messages on one connection.
# The runs alternate (smtplib, send-all, one-per-entry) for ROUNDS rounds; each run's ratio
# to the smtplib run of its round is kept and the medians printed. The maximum resident
# size of send-outbox with a tenth of the mails and with all of them shows that memory
# does not grow with the number of mails.
# Usage: bench/send.sh [MAILS] [BUILD_DIR]   (default 1000 mails, ROUNDS=5)
# The mails go to the user "bench" (other benchmarks use it too: run one at a time).
set -euo pipefail

mails=${1:-1000}
build=$(realpath "${2:-$(dirname "$0")/../build}")
repo=$(realpath "$(dirname "$0")/..")
mirlutil="$build/apps/mirlutil"
send_bench="$build/bench/send_bench"
rounds=${ROUNDS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-send-bench-XXXXXX")
# A host started here is stopped again at the end: its daemons would otherwise keep any
# lock this script runs under (flock /tmp/mirl-mailhost.lock ...) held.
started=0
"$repo/scripts/mailhost" status >/dev/null 2>&1 || started=1
cleanup() {
  rm -rf "$work"
  if [ "$started" = 1 ]; then "$repo/scripts/mailhost" stop >/dev/null; fi
}
trap cleanup EXIT

"$repo/scripts/mailhost" start >/dev/null
eval "$("$repo/scripts/mailhost" env)"
export MIRL_SUBMISSION_PORT MIRL_MAILHOST_CA
export BENCH_PASSWORD=bench-pass

# The mail: a Japanese subject and about 2 KB of Japanese text (CP932 here; sent as JIS).
python3 - "$work" "$mails" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
line = "本日の会議資料を送付します。ご確認ください。"
body = "\n".join("%02d %s" % (i, line) for i in range(30)) + "\n"
open(work + "/body.txt", "wb").write(body.encode("cp932"))
with open(work + "/outbox.mbox", "wb") as out:
    for i in range(count):
        record = ("MailCode: JIS\nType: TEXT\nOutBoxSave: OFF\n"
                  "Date: Mon, 01 Jan 2024 09:00:00 +0900\nFrom: <bench@mirl.test>\n"
                  "To: bench@mirl.test\nSubject: 会議資料の送付 %d\n\n" % i) + body
        out.write(b"From bench@mirl.test Mon Jan  1 09:00:00 2024\n" + record.encode("cp932") + b"\n")
PY

wait_for() {  # the mailbox holds $1 mails (Postfix delivers after the run)
  for ((i = 0; i < 600; i++)); do
    [ "$("$repo/scripts/mailhost" count bench)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "bench/send.sh: only $("$repo/scripts/mailhost" count bench) of $1 mails arrived" >&2
  return 1
}

# Runs a command; appends "seconds rss-KB" to the file $1.
timed() {
  local out=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  cat "$work/time" >>"$out"
}

fill_outbox() {  # an outbox of $1 records
  rm -rf "$work/home"
  mkdir -p "$work/home/FORDER"
  python3 - "$work" "$1" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
data = open(work + "/outbox.mbox", "rb").read().split(b"From bench@mirl.test Mon Jan  1 09:00:00 2024\n")[1:]
open(work + "/part.mbox", "wb").write(b"".join(b"From bench@mirl.test Mon Jan  1 09:00:00 2024\n" + m for m in data[:count]))
PY
  "$mirlutil" import-mbox "$work/home" "送信ﾄﾚｲ" "$work/part.mbox" >/dev/null
}

send_all() {
  "$mirlutil" send-outbox --host 127.0.0.1 --smtp-port "$MIRL_SUBMISSION_PORT" \
    --ca "$MIRL_MAILHOST_CA" --user bench --password-env BENCH_PASSWORD \
    --from bench@mirl.test "$work/home"
}

cat >"$work/python_smtp.py" <<'PY'
import smtplib, ssl, sys
from email.message import EmailMessage
from email.policy import SMTP
count, port, ca, body_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
body = open(body_path, "rb").read().decode("cp932")
messages = []
for i in range(count):
    m = EmailMessage(policy=SMTP)
    m["From"] = "ベンチ 太郎 <bench@mirl.test>"
    m["To"] = "bench@mirl.test"
    m["Subject"] = "会議資料の送付 %d" % i
    m.set_content(body, charset="iso-2022-jp")
    messages.append(m.as_bytes())
with smtplib.SMTP("127.0.0.1", port) as smtp:
    smtp.starttls(context=ssl.create_default_context(cafile=ca))
    smtp.login("bench", "bench-pass")
    for message in messages:
        smtp.sendmail("bench@mirl.test", ["bench@mirl.test"], message)
PY
smtplib_run() {
  python3 "$work/python_smtp.py" "$mails" "$MIRL_SUBMISSION_PORT" "$MIRL_MAILHOST_CA" "$work/body.txt"
}

export work mails mirlutil
export -f send_all smtplib_run
echo "sending $mails mails of about 2 KB to 127.0.0.1:$MIRL_SUBMISSION_PORT (STARTTLS, login), $rounds rounds"
: >"$work/smtplib.t" >"$work/all.t" >"$work/each.t"
for ((round = 1; round <= rounds; round++)); do
  "$repo/scripts/mailhost" clear bench
  timed "$work/smtplib.t" bash -c smtplib_run
  wait_for "$mails"
  "$repo/scripts/mailhost" clear bench
  fill_outbox "$mails"
  timed "$work/all.t" bash -c send_all
  wait_for "$mails"
  "$repo/scripts/mailhost" clear bench
  timed "$work/each.t" "$send_bench" "$mails" "$work/body.txt"
  wait_for "$mails"
done

# Memory: a tenth of the mails beside all of them.
small=$((mails / 10))
"$repo/scripts/mailhost" clear bench
fill_outbox "$small"
: >"$work/small.t"
timed "$work/small.t" bash -c send_all
wait_for "$small"
"$repo/scripts/mailhost" clear bench

python3 - "$work" "$mails" "$small" <<'PY'
import statistics, sys
work, mails, small = sys.argv[1], sys.argv[2], sys.argv[3]
def read(name):
    return [tuple(map(float, l.split())) for l in open(work + "/" + name) if l.strip()]
py, all_, each = read("smtplib.t"), read("all.t"), read("each.t")
for label, runs in (("smtplib, one connection", py), ("send-all (mirlutil send-outbox)", all_),
                    ("one-per-entry (send_bench)", each)):
    print("%-34s %s s" % (label, " ".join("%.2f" % r[0] for r in runs)))
for label, runs in (("send-all", all_), ("one-per-entry", each)):
    ratios = [r[0] / p[0] for r, p in zip(runs, py)]
    print("%-14s median ratio to smtplib %.2f  (pairs: %s)" %
          (label, statistics.median(ratios), " ".join("%.2f" % x for x in ratios)))
print("send-all max RSS: %d KB with %s mails, %d KB with %s mails" %
      (int(read("small.t")[0][1]), small, int(max(r[1] for r in all_)), mails))
PY
