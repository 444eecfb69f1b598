#!/bin/bash
# Times the mail store on a large generated folder beside plain tools doing the same byte
# work: opening with and without index, finding a rare word (grep -F -c), deleting the
# first, middle and last mail (dd copying the same tail), appending and importing mbox files.
# Usage: bench/store_bench.sh [MAILS] [BUILD_DIR]   (default 100000 mails of ~10 KB, ~1 GB)
# Everything is generated below $TMPDIR (default /tmp) and removed afterwards.
set -euo pipefail

mails=${1:-100000}
build=${2:-$(dirname "$0")/../build}
mirlutil=$(realpath "$build/apps/mirlutil")
work=$(mktemp -d "${TMPDIR:-/tmp}/mirl-store-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home/FORDER"
folder=big
file=$home/FORDER/$folder

# Runs a command, prints "label  elapsed  CPU (user + system)  max RSS". On a shared machine
# the CPU time is the steadier figure.
measure() {
  local label=$1
  shift
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null
  read -r seconds user system rss <"$work/time"
  printf '%-34s %7s s  cpu %6s s %8s KB\n' "$label" "$seconds" \
    "$(awk "BEGIN { printf \"%.2f\", $user + $system }")" "$rss"
}

python3 - "$mails" "$work/all.mbox" "$work/append.mbox" <<'PY'
import random, sys
mails, whole, part = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rng = random.Random(1)
words = ["mail", "report", "meeting", "schedule", "project", "budget", "draft", "review"]
rare = mails // 2
def message(i):
    lines = ["From: user%d@example.com" % (i % 97), "To: office@example.com",
             "Subject: message %d" % i, "Date: Mon, 1 Jan 2024 09:00:00 +0900", ""]
    for _ in range(115):
        lines.append(" ".join(rng.choice(words) for _ in range(11)))
    if i == rare:
        lines.append("the word zanzibarquux appears once")
    if i % 50 == 0:
        lines.append(".a line that needs a dot")
    return "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n" + "\n".join(lines) + "\n\n"
with open(whole, "w") as out, open(part, "w") as small:
    for i in range(mails):
        text = message(i)
        out.write(text)
        if i < min(10000, mails):
            small.write(text)
PY

echo "mails: $mails, mbox: $(du -h "$work/all.mbox" | cut -f1)"
measure "import-mbox (whole)" "$mirlutil" import-mbox "$home" "$folder" "$work/all.mbox"
echo "folder file: $(stat -c %s "$file") bytes"
measure "open with index (count)" "$mirlutil" count "$home" "$folder"
measure "open without index (rebuild)" "$mirlutil" rebuild-index "$home" "$folder"
cat "$file" >/dev/null
measure "find rare word (--case)" "$mirlutil" find "$home" "$folder" zanzibarquux --case
measure "grep -F -c" grep -F -c zanzibarquux "$file"
measure "find rare word (any case)" "$mirlutil" find "$home" "$folder" ZANZIBARQUUX
measure "grep -F -i -c" grep -F -i -c ZANZIBARQUUX "$file"

offset() {  # the offset of message $1 from the index
  local entry
  entry=$(od -An -tu4 -j $(($1 * 4)) -N4 "$home/IDX/$folder.IDX")
  echo $((entry & 1073741823))
}
for which in first middle last; do
  count=$("$mirlutil" count "$home" "$folder")
  case $which in
    first) n=0 ;;
    middle) n=$((count / 2)) ;;
    last) n=$((count - 1)) ;;
  esac
  if [ "$n" -lt $((count - 1)) ]; then next=$(offset $((n + 1))); else next=$(stat -c %s "$file"); fi
  size=$(stat -c %s "$file")
  measure "dd tail of $which ($((size - next)) B)" \
    dd if="$file" of="$work/tail" bs=1M iflag=skip_bytes skip="$next" conv=fsync status=none
  rm -f "$work/tail"
  measure "delete $which" "$mirlutil" delete "$home" "$folder" "$n"
done
measure "import-mbox 10000 mails (append)" "$mirlutil" import-mbox "$home" "$folder" "$work/append.mbox"
