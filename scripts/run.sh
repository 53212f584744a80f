#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the given file
# or, without one, on a copy of the shipped sample template.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVIK_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "orvik needs a graphical display (DISPLAY is not set); the build is in $BUILD." >&2
  exit 1
fi

if [ $# -eq 0 ]; then
  mkdir -p "$BUILD/samples"
  cp "$ROOT/data/samples/invoice.rep" "$BUILD/samples/invoice.rep"
  set -- "$BUILD/samples/invoice.rep"
fi
export ORVIK_HOME="${ORVIK_HOME:-$BUILD/data}"
exec "$BUILD/app/orvik" "$@"
