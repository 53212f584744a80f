#!/usr/bin/env bash
# Loading and saving DOS Greek documents in the editor: our own work against
# the control's, and the peak memory of loading against the control alone.
#   bench/document_bench.sh [BUILD_DIR]
# SIZES (bytes, default "1000000 20000000"), RUNS (5) and BENCH_DIR change
# the defaults. Needs Xvfb.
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
  awk -v o="$ours" -v a="$alone" 'BEGIN { printf "  peak memory: LoadFromFile %.1f MB, the control alone %.1f MB: %.2f x\n", o/1024, a/1024, o/a }'
done
