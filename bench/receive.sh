#!/bin/bash
# Times receiving a large mailbox from the loopback mail host (scripts/mailhost, POP3 with
# STARTTLS, certificate checked) into one message file: mirlutil receive beside curl
# fetching the same mails on one connection and fetchmail writing them to a file (BSMTP).
# Also receives a tenth of the mailbox, to show that memory does not grow with it.
# Usage: bench/receive.sh [MAILS] [BUILD_DIR]   (default 10000 mails of ~20 KB, ~200 MB)
# The mails are put straight into the Maildir of the user "bench" (other benchmarks use it
# too: run one at a time); the output goes below $TMPDIR (default /tmp) and is removed
# afterwards.
set -euo pipefail

mails=${1:-10000}
build=${2:-$(dirname "$0")/../build}
repo=$(realpath "$(dirname "$0")/..")
mirlutil=$(realpath "$build/apps/mirlutil")
work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-receive-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$repo/scripts/mailhost" start >/dev/null
eval "$("$repo/scripts/mailhost" env)"
export BENCH_PASSWORD=bench-pass
box="$MIRL_MAILHOST_DIR/mail/$MIRL_MAILHOST_DOMAIN/bench"

# Runs a command $runs times, prints "label  best-seconds  max-RSS-KB  output-bytes".
# Dovecot's caches favour whoever comes second, so every tool gets the same repeats.
runs=${RUNS:-3}
measure() {
  local label=$1 output=$2 best="" rss=0 seconds memory
  shift 2
  for ((run = 0; run < runs; run++)); do
    sync
    if ! /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null; then
      printf '%-40s failed\n' "$label"
      return 0
    fi
    read -r seconds memory <"$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
    ((memory > rss)) && rss=$memory
  done
  printf '%-40s %8s s %10s KB %12s bytes\n' "$label" "$best" "$rss" "$(stat -c %s "$output")"
}

# Fills the mailbox with `count` mails of about 20 KB of Japanese-looking JIS text.
seed() {
  "$repo/scripts/mailhost" clear bench
  python3 - "$1" "$box" <<'PY'
import os, random, sys
count, box = int(sys.argv[1]), sys.argv[2]
rng = random.Random(1)
words = ["\x1b$B2q5D\x1b(B", "\x1b$BJs9p\x1b(B", "meeting", "schedule", "\x1b$BM=Dj\x1b(B", "budget"]
for i in range(count):
    lines = ["From: user%d@mirl.test" % (i % 97), "To: bench@mirl.test",
             "Subject: message %d" % i, "Date: Mon, 1 Jan 2024 09:00:00 +0900",
             "Message-ID: <%d@mirl.test>" % i, "MIME-Version: 1.0",
             "Content-Type: text/plain; charset=ISO-2022-JP", ""]
    for n in range(290):
        lines.append("." if n % 50 == 49 else " ".join(rng.choice(words) for _ in range(9)))
    name = "%d.M%d.bench" % (1700000000 + i, i)
    with open(os.path.join(box, "tmp", name), "w") as f:
        f.write("\n".join(lines) + "\n")
    os.rename(os.path.join(box, "tmp", name), os.path.join(box, "new", name))
PY
  chown -R mirlmail:mirlmail "$box"
  # Let Dovecot index the new mailbox once, outside the timings.
  "$mirlutil" waiting --host 127.0.0.1 --pop-port "$MIRL_POP3_PORT" --ca "$MIRL_MAILHOST_CA" \
    --user bench --password-env BENCH_PASSWORD --state-dir "$work" >/dev/null
}

receive() {
  local count=$1
  rm -f "$work"/.mirl3-received-*
  measure "mirlutil receive ($count mails)" "$work/hostmail" \
    "$mirlutil" receive --host 127.0.0.1 --pop-port "$MIRL_POP3_PORT" --ca "$MIRL_MAILHOST_CA" \
    --user bench --password-env BENCH_PASSWORD --mode 1 --state-dir "$work" "$work/hostmail"
}

echo "receiving $mails mails over POP3 + STARTTLS from 127.0.0.1:$MIRL_POP3_PORT"
small=$((mails / 10))
if ((small > 0)); then
  seed "$small"
  receive "$small"
fi
seed "$mails"
echo "mailbox: $(du -sh "$box" | cut -f1)"
receive "$mails"

# curl: the same mails one after another on one connection (one URL per mail).
: >"$work/curl.cfg"
for ((i = 1; i <= mails; i++)); do
  echo "url = \"pop3://127.0.0.1:$MIRL_POP3_PORT/$i\"" >>"$work/curl.cfg"
done
measure "curl, one connection" "$work/curl.out" \
  sh -c "curl -sS --ssl-reqd --cacert '$MIRL_MAILHOST_CA' -u bench:bench-pass -K '$work/curl.cfg' >'$work/curl.out'"

# fetchmail: all mails, kept on the host, written to one file as BSMTP.
cat >"$work/fetchmailrc" <<RC
set no syslog
poll 127.0.0.1 service $MIRL_POP3_PORT protocol pop3
  user "bench" password "bench-pass" is "$(id -un)" here
  sslproto "tls1.2+" sslcertck sslcertfile "$MIRL_MAILHOST_CA" sslcommonname "localhost"
  keep fetchall bsmtp "$work/fetchmail.out"
RC
chmod 0600 "$work/fetchmailrc"
: >"$work/fetchmail.out"
measure "fetchmail --bsmtp" "$work/fetchmail.out" \
  sh -c ": >'$work/fetchmail.out'; exec \"\$0\" \"\$@\"" fetchmail -N -s -f "$work/fetchmailrc" --pidfile "$work/fetchmail.pid" --uidl --idfile "$work/fetchids"

# fetchmail handing each mail to a delivery command that appends it to a file, the usual
# way to have it deliver into a file.
sed -e "s|bsmtp \"$work/fetchmail.out\"|mda \"cat >>$work/fetchmail-mda.out\"|" "$work/fetchmailrc" >"$work/fetchmailrc-mda"
chmod 0600 "$work/fetchmailrc-mda"
: >"$work/fetchmail-mda.out"
measure "fetchmail --mda 'cat >>file'" "$work/fetchmail-mda.out" \
  sh -c ": >'$work/fetchmail-mda.out'; exec \"\$0\" \"\$@\"" fetchmail -N -s -f "$work/fetchmailrc-mda" --pidfile "$work/fetchmail.pid" --idfile "$work/fetchids"

# KEEP=1 leaves the mailbox filled, for looking closer.
[ "${KEEP:-0}" = 1 ] || "$repo/scripts/mailhost" clear bench
