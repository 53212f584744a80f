#!/usr/bin/env bash
# Times cpshift against `LC_ALL=C tr` with the same byte map on the same
# DOS Greek file, both directions, median of RUNS runs each; prints the
# ratio and cpshift's peak memory; then times one cpshift run over 10,000
# files of 4 KB.
#
#   bench/cpshift_bench.sh [BUILD_DIR]
#   environment: SIZE_MB (256), RUNS (5), FILES (10000), BENCH_DIR (a new
#   folder under $TMPDIR, removed afterwards)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-${ORVIK_BUILD_DIR:-$ROOT/build}}" && pwd)"
CPSHIFT="$BUILD/cpshift/cpshift"
GEN="$BUILD/bench/gen_dos_greek"
SIZE_MB="${SIZE_MB:-256}"
RUNS="${RUNS:-5}"
FILES="${FILES:-10000}"
for f in "$CPSHIFT" "$GEN" /usr/bin/time; do
  [ -x "$f" ] || { echo "missing $f (build first; /usr/bin/time is in the package 'time')" >&2; exit 1; }
done

WORK="${BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/cpshift-bench.XXXXXX")}"
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "Generating $SIZE_MB MB of DOS Greek text in $WORK ..."
"$GEN" $((SIZE_MB * 1024 * 1024)) > dos.txt
cp dos.txt win.txt
"$CPSHIFT" win.txt

# The byte map, taken from cpshift itself: every byte from 0x80 to 0xFF and
# the tilde, converted each way. tr gets them as octal escapes.
octals() { od -An -v -to1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/\([0-7]*\)/\\\1/g; s/ //g'; }
printf '%b' "$(for b in $(seq 128 255); do printf '\\%03o' "$b"; done)" > high.bin
cp high.bin map_w.bin && "$CPSHIFT" map_w.bin
cp high.bin map_d.bin && "$CPSHIFT" - map_d.bin
FROM_HIGH="$(octals < high.bin)"
TO_WIN="$(octals < map_w.bin)"
TO_DOS="$(octals < map_d.bin)"
FROM_DOS_SET="$FROM_HIGH"; TO_WIN_SET="$TO_WIN"
FROM_WIN_SET="\\176$FROM_HIGH"; TO_DOS_SET="\\367$TO_DOS"

# Check that tr and cpshift really agree before timing them.
LC_ALL=C tr "$FROM_DOS_SET" "$TO_WIN_SET" < dos.txt | cmp -s - win.txt || { echo "tr map differs (DOS to Windows)" >&2; exit 1; }
cp win.txt back.txt && "$CPSHIFT" - back.txt
LC_ALL=C tr "$FROM_WIN_SET" "$TO_DOS_SET" < win.txt | cmp -s - back.txt || { echo "tr map differs (Windows to DOS)" >&2; exit 1; }
rm -f back.txt

# One timed run each, through /usr/bin/time: prints "elapsed cpu peak_kb"
# (seconds, user + system seconds, KiB). cpshift converts a fresh copy of
# SOURCE in place (the copy is not timed); tr writes a new file.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$WORK/time.txt" "$@"
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$WORK/time.txt"
}
time_cpshift() {
  cp "$1" work.txt && sync
  measure "$CPSHIFT" ${2:+"$2"} work.txt
}
time_tr() {
  rm -f out.txt && sync
  measure sh -c 'LC_ALL=C exec tr "$1" "$2" < "$3" > "$4"' sh "$2" "$3" "$1" out.txt
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

declare -A RESULT RUNS_SEEN
for dir in to-windows to-dos; do
  if [ "$dir" = to-windows ]; then src=dos.txt; flag=""; f="$FROM_DOS_SET"; t="$TO_WIN_SET"
  else src=win.txt; flag="-"; f="$FROM_WIN_SET"; t="$TO_DOS_SET"; fi
  : > ce.txt; : > cc.txt; : > re.txt; : > rc.txt; : > m.txt
  for _ in $(seq "$RUNS"); do
    read -r e c kb < <(time_cpshift "$src" "$flag")
    echo "$e" >> ce.txt; echo "$c" >> cc.txt; echo "$kb" >> m.txt
    read -r e c kb < <(time_tr "$src" "$f" "$t")
    echo "$e" >> re.txt; echo "$c" >> rc.txt
  done
  ce=$(median < ce.txt); cc=$(median < cc.txt); re=$(median < re.txt); rc=$(median < rc.txt)
  peak=$(sort -n m.txt | tail -1)
  RUNS_SEEN[$dir]="cpshift $(paste -sd' ' ce.txt) s; tr $(paste -sd' ' re.txt) s"
  RESULT[$dir]="elapsed $ce s (tr $re s, ratio $(ratio "$ce" "$re")); cpu $cc s (tr $rc s, ratio $(ratio "$cc" "$rc")); peak $(awk -v k="$peak" 'BEGIN {printf "%.1f", k/1024}') MiB"
done
rm -f work.txt out.txt

echo "Generating $FILES files of 4 KB ..."
mkdir many
head -c $((FILES * 4096)) dos.txt | (cd many && split -b 4096 -a 5 -d - f)
cp -r many many-sed
rm -f dos.txt win.txt
# The reference for many files is `sed -i`, which also replaces each file
# through a temporary file and a rename, with the same byte map.
hexes() { od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/\([0-9a-f][0-9a-f]\)/\\x\1/g; s/ //g'; }
SED_MAP="y/$(hexes < high.bin)/$(hexes < map_w.bin)/"
sync
cd many
read -r many_e many_c many_kb < <(measure "$CPSHIFT" f*)
cd ../many-sed
sync
read -r sed_e sed_c sed_kb < <(measure env LC_ALL=C sed -i "$SED_MAP" f*)
cd ..
diff -r -q many many-sed > /dev/null || { echo "sed -i and cpshift disagree" >&2; exit 1; }

echo
echo "cpshift benchmark: $SIZE_MB MB DOS Greek file, CR LF lines, median of $RUNS runs"
echo "  ($(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
echo "  DOS to Windows (cpshift FILE):   ${RESULT[to-windows]}"
echo "  Windows to DOS (cpshift - FILE): ${RESULT[to-dos]}"
echo "  every run, elapsed: to Windows: ${RUNS_SEEN[to-windows]}"
echo "                      to DOS:     ${RUNS_SEEN[to-dos]}"
echo "  $FILES files of 4 KB in one run: elapsed $many_e s ($(awk -v t="$many_e" -v n="$FILES" 'BEGIN {printf "%.0f", t*1e6/n}') us per file), cpu $many_c s, peak $(awk -v k="$many_kb" 'BEGIN {printf "%.1f", k/1024}') MiB
      (sed -i, same map, same files: elapsed $sed_e s, cpu $sed_c s; ratio $(ratio "$many_e" "$sed_e"))"
echo "  goal: ratio at most 0.60, peak under 16 MiB"
