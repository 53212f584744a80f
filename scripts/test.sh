#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   build/       the unit tests, the GUI tests (each under its own virtual X
#                display) and the end-to-end tests;
#   build-asan/  the unit and GUI tests once more under AddressSanitizer and
#                UBSan (suppressions for the system libraries under wx in
#                tests/sanitizers/);
#   build-fuzz/  each libFuzzer target (clang) for ORVIK_FUZZ_SECONDS seconds
#                (default 20), starting from its seed corpus in fuzz/corpus/.
# Each part prints how long it took.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVIK_BUILD_DIR:-$ROOT/build}"
JOBS="$(nproc)"
"$ROOT/scripts/install-deps.sh"

part() {
    local name="$1" start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

run_tests() {
    (cd "$BUILD" && ctest --output-on-failure -j"$JOBS")
}

build_asan() {
    cmake -S "$ROOT" -B "$BUILD-asan" -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=ON -DORVIK_BUILD_GUI=ON >/dev/null
    cmake --build "$BUILD-asan" -j"$JOBS" --target unit_tests gui_tests
}
# Only these two binaries are built there: ctest's selection leaves out the
# end-to-end tests and benchmarks of that build.
run_asan_tests() {
    (. "$ROOT/tests/sanitizers/env.sh" && cd "$BUILD-asan" && ctest --output-on-failure -j"$JOBS" -R '^(unit|gui)\.')
}

build_fuzz() {
    ORVIK_BUILD_DIR="$BUILD-fuzz" "$ROOT/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DORVIK_FUZZ=ON \
        -DORVIK_BUILD_GUI=OFF -DORVIK_BUILD_TESTS=OFF -DORVIK_FUZZ_SECONDS="${ORVIK_FUZZ_SECONDS:-20}"
}
run_fuzz() {
    (cd "$BUILD-fuzz" && ctest --output-on-failure -j"$JOBS")
}

part "build" "$ROOT/scripts/build.sh"
part "tests" run_tests
part "build under the sanitizers" build_asan
part "unit and GUI tests under the sanitizers" run_asan_tests
part "build the fuzz targets" build_fuzz
part "fuzz runs" run_fuzz
