#!/usr/bin/env bash
# Takes the pictures of the user manual from the real editor, under a private
# virtual X display, and writes them to data/el/images/ (commit them after a
# look). Needs a build (scripts/build.sh) and the packages xvfb, xdotool and
# imagemagick:
#
#     scripts/screenshots.sh
#
# A dialog that does not come up within a few seconds is reported and its
# picture left as it was.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVIK_BUILD_DIR:-$ROOT/build}"
OUT="$ROOT/data/el/images"
ORVIK="$BUILD/app/orvik"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing (xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
[ -x "$ORVIK" ] || { echo "screenshots.sh: build the editor first (scripts/build.sh)" >&2; exit 1; }
[ -f "$BUILD/data/el/orvik.hhp" ] || { echo "screenshots.sh: $BUILD/data is not staged" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
orvik_pid=""
cleanup() {
  [ -n "$orvik_pid" ] && kill "$orvik_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb tells its number through the pipe.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# A private home and a copy of the staged data (the help viewer writes its
# cache into the home folder).
mkdir -p "$work/home" "$work/config"
cp -r "$BUILD/data" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" ORVIK_HOME="$work/data"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 LANG=C.UTF-8
cp "$ROOT/data/samples/invoice.rep" "$work/invoice.rep"

"$ORVIK" "$work/invoice.rep" >"$work/orvik.log" 2>&1 &
orvik_pid=$!

# The id of the first window whose title matches, or nothing after 8 s.
find_window() {
  timeout 8 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}

# The pointer waits in a corner, so that no tooltip covers the picture.
shoot() {  # window id, file name
  xdotool mousemove 1023 767
  sleep 0.7
  import -window "$1" "$work/shot.png"
  convert "$work/shot.png" -strip "$OUT/$2"
  echo "wrote data/el/images/$2"
}

# The whole screen cut down to what is on it (for open menus).
shoot_screen() {  # file name
  xdotool mousemove 1023 767
  sleep 0.7
  import -window root "$work/shot.png"
  convert "$work/shot.png" -trim +repage -strip "$OUT/$1"
  echo "wrote data/el/images/$1"
}

# Sends keys to the main window and waits for a dialog with this title.
dialog_after_keys() {  # title, keys...
  local title="$1"
  shift
  xdotool windowfocus --sync "$main" key --delay 150 "$@"
  local id
  id="$(find_window "$title")"
  [ -n "$id" ] || echo "screenshots.sh: no window \"$title\" came up; its picture is unchanged" >&2
  echo "$id"
}

mkdir -p "$OUT"
convert "$ROOT/app/gui/mondrian.xpm" -strip "$OUT/mondrian.png"
echo "wrote data/el/images/mondrian.png"

main="$(find_window '^Orvik - ')"
[ -n "$main" ] || { echo "screenshots.sh: the editor did not start:" >&2; cat "$work/orvik.log" >&2; exit 1; }

# The main window with the caret on line 7, column 4.
xdotool windowfocus --sync "$main" key --delay 100 ctrl+Home Down Down Down Down Down Down Right Right Right
shoot "$main" main-window.png

# The options menu (F10 opens the menu bar).
xdotool windowfocus --sync "$main" key --delay 250 F10 Right Right Right Down
shoot_screen options-menu.png
xdotool key --delay 150 Escape Escape

# The file type dialog: last item of the options menu.
id="$(dialog_after_keys 'ΟΡΙΣΜΟΣ ΤΥΠΟΥ' F10 Right Right Right Down Down Down Down Down Down Down Return)"
if [ -n "$id" ]; then shoot "$id" file-type-dialog.png; xdotool windowfocus --sync "$id" key Escape; fi

# Find (F3): the question with a search text typed in.
id="$(dialog_after_keys 'ΕΥΡΕΣΗ' F3)"
if [ -n "$id" ]; then
  xdotool windowfocus --sync "$id" key ctrl+a
  xdotool type --delay 80 'Τιμή'
  shoot "$id" find-dialog.png
  xdotool windowfocus --sync "$id" key Escape
fi

# Print (Ctrl-P).
id="$(dialog_after_keys 'ΕΚΤΥΠΩΣΗ' ctrl+p)"
if [ -n "$id" ]; then shoot "$id" print-dialog.png; xdotool windowfocus --sync "$id" key Escape; fi

# About (F1).
id="$(dialog_after_keys 'Σχετικά' F1)"
if [ -n "$id" ]; then shoot "$id" about.png; xdotool windowfocus --sync "$id" key Escape; fi

# The manual (F2).
xdotool windowfocus --sync "$main" key F2
id="$(find_window 'Εγχειρίδιο|Orvik - Εγχ')"
if [ -n "$id" ]; then
  xdotool windowsize --sync "$id" 900 600 || true
  shoot "$id" manual-window.png
fi
