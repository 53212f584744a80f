#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests, the GUI
# tests (each under its own virtual X display) and the end-to-end tests;
# then the unit tests once more under AddressSanitizer and UBSan.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVIK_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

ORVIK_BUILD_DIR="$BUILD-asan" ORVIK_BUILD_TYPE=Debug "$ROOT/scripts/build.sh" -DORVIK_SANITIZE=ON -DORVIK_BUILD_GUI=OFF
(cd "$BUILD-asan" && ctest --output-on-failure -j"$(nproc)" -R '^unit\.')

cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
