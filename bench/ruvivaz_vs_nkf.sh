#!/bin/bash
# Times mirlutil's kanji conversions on a large generated Japanese text beside nkf and
# iconv converting the same file, and header decoding beside nkf's MIME decoding.
# Prints wall time (hyperfine when installed, else one /usr/bin/time run) and max RSS.
# Usage: bench/ruvivaz_vs_nkf.sh [MEGABYTES] [BUILD_DIR]   (default 100 MB)
# Everything is generated below $TMPDIR (default /tmp) and removed afterwards.
set -euo pipefail

megabytes=${1:-100}
build=${2:-$(dirname "$0")/../build}
mirlutil=$(realpath "$build/apps/mirlutil")
work=$(mktemp -d "${TMPDIR:-/tmp}/ruvivaz-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$megabytes" "$work" <<'PY'
import base64, random, sys
megabytes, work = int(sys.argv[1]), sys.argv[2]
rng = random.Random(7)
hiragana = [chr(c) for c in range(0x3041, 0x3094)]
katakana = [chr(c) for c in range(0x30A1, 0x30F7)]
kanji = []
for lead in range(0x88, 0x99):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        try:
            kanji.append(bytes([lead, trail]).decode('shift_jis'))
        except UnicodeDecodeError:
            pass
words = ["mail", "report", "2024", "OK", "Re:", "meeting", "schedule"]

def sentence():
    parts = []
    for _ in range(rng.randint(5, 20)):
        r = rng.random()
        if r < 0.4: parts.append(''.join(rng.choice(kanji) for _ in range(rng.randint(1, 4))))
        elif r < 0.7: parts.append(''.join(rng.choice(hiragana) for _ in range(rng.randint(1, 5))))
        elif r < 0.8: parts.append(''.join(rng.choice(katakana) for _ in range(rng.randint(2, 6))))
        elif r < 0.9: parts.append(' ' + rng.choice(words) + ' ')
        else: parts.append('、' if rng.random() < 0.5 else '。')
    return ''.join(parts)

target = megabytes * 1024 * 1024
lines = []
size = 0
while size < target:
    line = (sentence() + '\r\n').encode('cp932')
    lines.append(line)
    size += len(line)
open(work + '/text.sjis', 'wb').write(b''.join(lines))

# Header values: subjects as ISO-2022-JP words, one per line, a tenth of the text's size.
headers = bytearray()
while len(headers) < target // 10:
    jis = sentence()[:20].encode('iso2022_jp')
    headers += b'Subject: Re: =?ISO-2022-JP?B?' + base64.b64encode(jis) + b'?= [office]\n'
open(work + '/headers.txt', 'wb').write(headers)
PY

"$mirlutil" conv --from sjis --to jis <"$work/text.sjis" >"$work/text.jis"
"$mirlutil" conv --from sjis --to euc <"$work/text.sjis" >"$work/text.euc"
printf 'input: %s MB Shift-JIS text, %s MB of header lines\n\n' "$megabytes" \
  "$(($(stat -c %s "$work/headers.txt") / 1048576))"

# Runs a shell command; prints "label  seconds  max-RSS-KB".
measure() {
  local label=$1 command=$2 seconds rss
  /usr/bin/time -f "%e %M" -o "$work/time" bash -c "$command" >/dev/null
  read -r seconds rss <"$work/time"
  if command -v hyperfine >/dev/null; then
    seconds=$(hyperfine --warmup 1 --runs 5 --export-json "$work/h.json" "$command" >/dev/null 2>&1 &&
      python3 -c "import json; r = json.load(open('$work/h.json'))['results'][0]; print('%.3f ± %.3f' % (r['mean'], r['stddev']))")
  fi
  printf '%-36s %16s s %10s KB\n' "$label" "$seconds" "$rss"
}

s=$work/text.sjis j=$work/text.jis e=$work/text.euc h=$work/headers.txt
echo "Shift-JIS -> JIS"
measure "  mirlutil conv" "'$mirlutil' conv --from sjis --to jis < '$s' > /dev/null"
measure "  nkf -S -j" "nkf -S -j < '$s' > /dev/null"
measure "  iconv CP932 -> ISO-2022-JP" "iconv -f CP932 -t ISO-2022-JP < '$s' > /dev/null"
echo "JIS -> Shift-JIS"
measure "  mirlutil conv" "'$mirlutil' conv --from jis --to sjis < '$j' > /dev/null"
measure "  nkf -J -s" "nkf -J -s < '$j' > /dev/null"
measure "  iconv ISO-2022-JP -> CP932" "iconv -f ISO-2022-JP -t CP932 < '$j' > /dev/null"
echo "Shift-JIS -> EUC-JP"
measure "  mirlutil conv" "'$mirlutil' conv --from sjis --to euc < '$s' > /dev/null"
measure "  nkf -S -e" "nkf -S -e < '$s' > /dev/null"
measure "  iconv CP932 -> EUC-JP-MS" "iconv -f CP932 -t EUC-JP-MS < '$s' > /dev/null"
echo "EUC-JP -> Shift-JIS"
measure "  mirlutil conv" "'$mirlutil' conv --from euc --to sjis < '$e' > /dev/null"
measure "  nkf -E -s" "nkf -E -s < '$e' > /dev/null"
measure "  iconv EUC-JP-MS -> CP932" "iconv -f EUC-JP-MS -t CP932 < '$e' > /dev/null"
echo "Shift-JIS -> UTF-8"
measure "  mirlutil conv" "'$mirlutil' conv --from sjis --to utf8 < '$s' > /dev/null"
measure "  nkf -S -w" "nkf -S -w < '$s' > /dev/null"
measure "  iconv CP932 -> UTF-8" "iconv -f CP932 -t UTF-8 < '$s' > /dev/null"
echo "Header lines (MIME words) -> Shift-JIS"
measure "  mirlutil header-decode" "'$mirlutil' header-decode < '$h' > /dev/null"
measure "  nkf -m -s" "nkf -m -s < '$h' > /dev/null"
