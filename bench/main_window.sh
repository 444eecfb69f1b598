#!/bin/bash
# The main window on a folder of many mails beside `mirlutil list` of the same folder:
# opening it in the window until its last mail is selected and shown (sort table, list
# model, title, body) against listing it on the command line (sort table, every list line
# printed), then scrolling the window's whole list. Best of three, wall and CPU; the
# window's memory growth beside the size of the sort table.
# Usage: bench/main_window.sh [MAILS] [BUILD_DIR]   (default 100000 mails)
# The folder is made below $TMPDIR (default /tmp) with `mirlutil import-mbox` and removed.
set -euo pipefail

mails=${1:-100000}
build=${2:-$(dirname "$0")/../build}
mirlutil=$(realpath "$build/apps/mirlutil")
window_bench=$(realpath "$build/bench/main_window_bench")
work=$(mktemp -d "${TMPDIR:-/tmp}/main-window-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/FORDER" "$work/home/IDX"

python3 - "$mails" "$work/mail.mbox" <<'PY'
import base64, random, sys
mails, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(7)
words = "会議資料見積書送付確認連絡予定報告来週今月打合山田花子太郎"
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
def encoded(text):
    return "=?ISO-2022-JP?B?" + base64.b64encode(text.encode("iso-2022-jp")).decode() + "?="
def japanese(n):
    return "".join(rng.choice(words) for _ in range(n))
with open(path, "w", encoding="ascii", newline="\n") as out:
    for i in range(mails):
        date = "Tue, %d %s %d %02d:%02d:%02d +0900" % (
            rng.randint(1, 28), rng.choice(months), rng.randint(1995, 1999),
            rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))
        out.write("From user%d@example.jp %s\n" % (i, date))
        out.write("Received: from mx.example.jp by mail.example.jp; %s\n" % date)
        out.write("Date: %s\n" % date)
        out.write("From: %s <user%d@example.jp>\n" % (encoded(japanese(3)), rng.randint(1, 500)))
        out.write("To: taro@example.jp\n")
        out.write("Subject: %s%s\n" % (rng.choice(["", "Re: "]), encoded(japanese(rng.randint(4, 12)))))
        out.write("Content-Type: text/plain; charset=ISO-2022-JP\n\n")
        for _ in range(rng.randint(5, 25)):
            out.write(japanese(rng.randint(10, 30)).encode("iso-2022-jp").decode("ascii") + "\n")
        out.write("\n")
PY
imported=$("$mirlutil" import-mbox "$work/home" bench "$work/mail.mbox")
rm -f "$work/mail.mbox"
echo "folder: $imported mails, $(( $(stat -c %s "$work/home/FORDER/bench") / 1000000 )) MB"

best() {  # best of three: wall cpu rss
  local best_wall=999999 best_cpu=999999 rss=0
  for _ in 1 2 3; do
    read -r wall user system kb < <(/usr/bin/time -f "%e %U %S %M" "$@" 2>&1 >/dev/null | tail -1)
    best_wall=$(echo "if ($wall < $best_wall) $wall else $best_wall" | bc)
    cpu=$(echo "$user + $system" | bc)
    best_cpu=$(echo "if ($cpu < $best_cpu) $cpu else $best_cpu" | bc)
    rss=$kb
  done
  echo "$best_wall $best_cpu $rss"
}

read -r list_wall list_cpu list_rss < <(best "$mirlutil" list "$work/home" bench)
printf "%-36s wall %6.2f s   cpu %6.2f s   max RSS %7d KB\n" "mirlutil list (load order)" \
  "$list_wall" "$list_cpu" "$list_rss"

MIRL_BENCH_HOME="$work/home" "$window_bench" --benchmark_counters_tabular=true 2>/dev/null |
  tee "$work/window.txt" | grep -E "^BM_|^Benchmark|^-" || true
open_ms=$(awk '/^BM_OpenLargeFolder/ {print $2}' "$work/window.txt")
if [ -n "$open_ms" ]; then
  echo "window open / mirlutil list (wall): $(echo "scale=4; r = $open_ms / 1000 / $list_wall; scale=2; r / 1" | bc)x"
fi
