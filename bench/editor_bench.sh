#!/usr/bin/env bash
# The editor's benchmark: per-key costs in documents of 1 KB and 20 MB, then
# start-up time (process start to main window shown) and idle memory of
# orvik against xmessage, the smallest X client at hand, as the reference.
# Runs on a private virtual X display.
#   bench/editor_bench.sh [BUILD_DIR]      (RUNS=10 start-ups each)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${RUNS:-10}"

if [ -z "${ORVIK_BENCH_INNER:-}" ]; then
  export ORVIK_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD"
fi
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory ORVIK_BENCH_DISPLAY=1

echo "== Per-key costs (the caret in the middle of the document)"
"$BUILD/bench/editor_bench" --benchmark_min_time=0.3 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true

HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
cp -r "$BUILD/data/el" "$HOME_DIR/el"  # the shipped data folder

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

probe() {  # name, then the command; prints the medians of RUNS runs
  local name="$1"; shift
  local out="$HOME_DIR/probe.txt"; : > "$out"
  for _ in $(seq "$RUNS"); do
    "$BUILD/bench/startup_probe" "$name" 2000 "$@" >> "$out"
  done
  printf '%-10s start-up %7s ms   idle RSS %7s kB   PSS %7s kB   (median of %d)\n' "$name" \
    "$(cut -d' ' -f1 "$out" | median)" "$(cut -d' ' -f2 "$out" | median)" \
    "$(cut -d' ' -f3 "$out" | median)" "$RUNS"
}

echo
echo "== Start-up to main window shown, and memory after 2 s idle"
probe Orvik env ORVIK_HOME="$HOME_DIR" HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/config" "$BUILD/app/orvik"
probe xmessage xmessage -name xmessage "reference"
