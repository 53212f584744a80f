#!/usr/bin/env bash
# Loading and saving DOS Greek documents in the editor: our own work against
# GTK's, the peak memory of loading against GTK's buffer alone, and opening
# a document side by side with mousepad (installed here when missing).
#   bench/document_bench.sh [BUILD_DIR]
# SIZES (bytes, default "1000000 20000000"), RUNS (5), OPEN_SIZE (bytes,
# 10000000), OPEN_RUNS (5) and BENCH_DIR change the defaults. Needs Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-${ORVIK_BUILD_DIR:-$ROOT/build}}"
BENCH="$BUILD/bench/document_bench"
SIZES="${SIZES:-1000000 20000000}"
RUNS="${RUNS:-5}"
DIR="$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/orvik-doc-bench.XXXXXX")"
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$DIR"
}
trap cleanup EXIT

# One private display for every run.
exec 3<> "$DIR/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$DIR/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$DIR/display")"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'; }

for size in $SIZES; do
  file="$DIR/doc-$size.rep"
  "$BENCH" gen "$size" "$file"
  "$BENCH" time "$file" "$RUNS"
  ours=$(peak_kb "$BENCH" load "$file")
  alone=$(peak_kb "$BENCH" control "$file")
  awk -v o="$ours" -v a="$alone" 'BEGIN { printf "  peak memory: LoadFromFile %.1f MB, GTK'"'"'s buffer alone %.1f MB: %.2f x\n", o/1024, a/1024, o/a }'
done

# Opening a document side by side with mousepad: the same text, DOS Greek
# for orvik and UTF-8 for mousepad, each program started with the file on
# its command line on a new private Xvfb of its own, alternately, until it
# has used no CPU for 1.5 s (time to idle) and its peak memory (VmHWM).
if ! command -v mousepad >/dev/null 2>&1; then
  echo "installing mousepad, the reference editor"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends mousepad >/dev/null
fi
OPEN_SIZE="${OPEN_SIZE:-10000000}"
OPEN_RUNS="${OPEN_RUNS:-5}"
PROBE="$BUILD/bench/startup_probe"
dos="$DIR/open.txt"
"$BENCH" gen "$OPEN_SIZE" "$dos"
utf8="$DIR/open-utf8.txt"
iconv -f CP737 -t UTF-8 "$dos" | sed 's/\r$//' > "$utf8"
mkdir -p "$DIR/home" "$DIR/config"
cp -r "$BUILD/data/el" "$DIR/home/el"  # the shipped data folder

# name, then the command: one line of startup_probe on a display of its own.
own_display() {
  local name="$1"; shift
  local fd_file="$DIR/display-$name"; : > "$fd_file"
  exec 4<> "$fd_file"
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  DISPLAY=":$(head -n1 "$fd_file")" ORVIK_PROBE_UNTIL_IDLE=1 "$PROBE" "$name" 1500 "$@"
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
  exec 4>&-
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
: > "$DIR/orvik.txt"; : > "$DIR/mousepad.txt"
for _ in $(seq "$OPEN_RUNS"); do
  own_display Orvik env HOME="$DIR/home" ORVIK_HOME="$DIR/home" XDG_CONFIG_HOME="$DIR/config" \
    GSETTINGS_BACKEND=memory "$BUILD/app/orvik" "$dos" >> "$DIR/orvik.txt"
  own_display Mousepad env HOME="$DIR/home" XDG_CONFIG_HOME="$DIR/config" GSETTINGS_BACKEND=memory \
    mousepad "$utf8" >> "$DIR/mousepad.txt"
done
echo "open $(stat -c %s "$dos") bytes side by side (median of $OPEN_RUNS; wall ms from start, kB):"
for p in orvik mousepad; do
  printf '  %-9s window shown %7s ms   idle at %7s ms   CPU %7s ms   peak %7s kB   idle RSS %7s kB\n' "$p" \
    "$(cut -d' ' -f1 "$DIR/$p.txt" | median)" "$(cut -d' ' -f4 "$DIR/$p.txt" | median)" \
    "$(cut -d' ' -f6 "$DIR/$p.txt" | median)" "$(cut -d' ' -f5 "$DIR/$p.txt" | median)" \
    "$(cut -d' ' -f2 "$DIR/$p.txt" | median)"
done
