#!/usr/bin/env bash
# End to end: installs the build with `cmake --install` into a temporary
# prefix (with a blank in its path), moves the installed tree elsewhere, and
# uses it as a user would: the launcher through a symbolic link, the editor
# under a private Xvfb, cpshift, the desktop entry and the MIME types.
#
#   install_test.sh BUILD_DIR
set -uo pipefail

BUILD=${1:?usage: install_test.sh BUILD_DIR}
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 LC_ALL=C.UTF-8

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A private X server, never the user's display. Xvfb picks a free display
# number itself and writes it to fd 3 once it accepts connections, so tests
# started at the same moment do not race for one number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for n in $(seq 200); do
  [ "$(wc -l <"$tmp/display")" -ge 1 ] && break
  sleep 0.1
done
if [ "$(wc -l <"$tmp/display")" -lt 1 ]; then
  echo "FAIL: Xvfb did not start"
  exit 1
fi
export DISPLAY=":$(head -1 "$tmp/display")"
unset XAUTHORITY

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

# --- install, then move the tree: nothing may depend on the first prefix ---
first="$tmp/first prefix"
if ! cmake --install "$BUILD" --prefix "$first" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
prefix="$tmp/moved prefix"
mv "$first" "$prefix"
mkdir -p "$tmp/links"
ln -s "$prefix/bin/orvik" "$tmp/links/orvik"

# --- the installed files ---
for f in bin/orvik bin/cpshift libexec/orvik/orvik; do
  check "$f is an installed program" test -x "$prefix/$f"
done
for f in share/orvik/el/orvik.hhp share/orvik/el/about.htm share/orvik/el/LC_MESSAGES/el.mo \
         share/orvik/samples/invoice.rep share/applications/orvik.desktop \
         share/mime/packages/orvik.xml share/icons/hicolor/scalable/apps/orvik.svg; do
  check "$f installed" test -s "$prefix/$f"
done
for page in orvik cpshift; do
  check "manual page $page.1.gz installed" \
    bash -c 'gzip -dc "$1/share/man/man1/$2.1.gz" | grep -qi "^\.TH $2 1"' _ "$prefix" "$page"
done
for size in 16 22 24 32 48 64 128 256; do
  check "icon ${size}x${size} is a PNG of that size" \
    bash -c 'file -b "$1" | grep -q "^PNG image data, $2 x $2,"' _ \
    "$prefix/share/icons/hicolor/${size}x${size}/apps/orvik.png" "$size"
done
leaked=$(find "$prefix/share/orvik" \( -name CMakeFiles -o -name '*.cmake' -o -name Makefile \) -print)
check "no build-system files in the data folder" test -z "$leaked"

# --- the launcher and the editor ---
# Waits until the process has become the editor (the launcher execs it).
wait_exec() {
  local pid=$1 n
  for n in $(seq 100); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$prefix/libexec/orvik/orvik" ] && return 0
    sleep 0.1
  done
  return 1
}
env_of() { tr '\0' '\n' <"/proc/$1/environ" | sed -n "s/^$2=//p"; }
args_of() { tr '\0' '\n' <"/proc/$1/cmdline" | tail -n +2; }
# Prints the id of the editor's visible window whose title matches, waiting
# up to 30 seconds.
wait_window() {
  local pid=$1 title=$2 n w
  for n in $(seq 300); do
    for w in $(xdotool search --all --pid "$pid" --onlyvisible --name '.' 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$title" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
visible_titles() {
  local w
  for w in $(xdotool search --all --pid "$1" --onlyvisible --name '.' 2>/dev/null); do
    xdotool getwindowname "$w"
  done | sort
}
start() {  # start ENV-ASSIGNMENTS... -- ARGS...; sets $pid
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env -u ORVIK_HOME HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" "${envs[@]}" \
    "$tmp/links/orvik" "$@" >>"$tmp/editor.log" 2>&1 &
  pid=$!
  pids+=("$pid")
}
# SIGKILL: the editor answers SIGTERM with its close handling, which can wait
# on a dialog.
stop() { kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
mkdir -p "$tmp/home" "$tmp/my docs" "$tmp/own home"

# A sample template from the installed data, in a folder with a blank.
doc="$tmp/my docs/invoice.rep"
cp "$prefix/share/orvik/samples/invoice.rep" "$doc"

# ORVIK_HOME unset: the installed data folder; the file name arrives whole.
start -- "$doc"
if wait_exec "$pid"; then
  check "launcher sets ORVIK_HOME to the installed data folder" \
    test "$(env_of "$pid" ORVIK_HOME)" = "$prefix/share/orvik"
  check "launcher passes the file name as one argument" test "$(args_of "$pid")" = "$doc"
  if main=$(wait_window "$pid" "Orvik - $doc"); then
    ok "installed editor shows \"Orvik - $doc\""
    xdotool windowfocus --sync "$main" key F1
    if about=$(wait_window "$pid" "Σχετικά"); then
      ok "F1 opens the About dialog"
      sleep 0.5  # a page that failed to load is reported by a dialog of its own
      expected=$(printf '%s\n' "Orvik - $doc" "Σχετικά" | sort)
      check "nothing but the editor and the About dialog on the screen" \
        test "$(visible_titles "$pid")" = "$expected"
      xdotool windowfocus --sync "$about" key Return
    else
      fail "F1 opens the About dialog (on the screen: $(visible_titles "$pid" | paste -sd '|'))"
    fi
  else
    fail "installed editor shows its file in the title (on the screen: $(visible_titles "$pid" | paste -sd '|'))"
  fi
else
  fail "launcher starts the installed editor"
fi
stop "$pid"

# ORVIK_HOME set by the caller, even empty, is left alone; every argument
# arrives unchanged.
for home in "$tmp/own home" ""; do
  start "ORVIK_HOME=$home" -- "a b" - "c"
  if wait_exec "$pid"; then
    check "launcher keeps ORVIK_HOME=\"$home\"" \
      bash -c '[ -n "$(tr "\0" "\n" <"/proc/$1/environ" | grep -x "ORVIK_HOME=$2")" ]' _ "$pid" "$home"
    check "launcher passes three arguments unchanged" \
      test "$(args_of "$pid")" = "$(printf '%s\n' "a b" - c)"
    if [ -n "$home" ]; then
      # No help book in that home: the editor says so, which shows it looked there.
      if wait_window "$pid" "ΠΡΟΒΛΗΜΑ ΣΤΗ ΒΟΗΘΕΙΑ" >/dev/null; then
        ok "the editor looks for its help book in the caller's ORVIK_HOME"
      else
        fail "the editor looks for its help book in the caller's ORVIK_HOME"
      fi
    fi
  else
    fail "launcher starts the installed editor with ORVIK_HOME=\"$home\""
  fi
  stop "$pid"
done

# --- cpshift from the prefix: ΚΑΛΗΜΕΡΑ καλημερα, CR LF, both ways ---
dos=$'\x89\x80\x8a\x86\x8b\x84\x90\x80 \xa1\x98\xa2\x9e\xa3\x9c\xa8\x98\r\n'
win=$'\xca\xc1\xcb\xc7\xcc\xc5\xd1\xc1 \xea\xe1\xeb\xe7\xec\xe5\xf1\xe1\r\n'
printf '%s' "$dos" >"$tmp/text.rep"
printf '%s' "$win" >"$tmp/expected-win"
printf '%s' "$dos" >"$tmp/expected-dos"
check "installed cpshift converts DOS Greek to Windows Greek" \
  bash -c '"$1/bin/cpshift" "$2/text.rep" && cmp -s "$2/text.rep" "$2/expected-win"' _ "$prefix" "$tmp"
check "installed cpshift - converts it back" \
  bash -c '"$1/bin/cpshift" - "$2/text.rep" && cmp -s "$2/text.rep" "$2/expected-dos"' _ "$prefix" "$tmp"

# --- desktop entry and MIME types, as a desktop sees them from this prefix ---
check "desktop-file-validate accepts the desktop entry" \
  desktop-file-validate "$prefix/share/applications/orvik.desktop"
desktop_env=(env PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$tmp/home/.local/share"
             XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_CONFIG_HOME="$tmp/home/.config"
             XDG_CONFIG_DIRS="$tmp/home/.config")
declare -A seen
while read -r name type; do
  printf '%s' "$dos" >"$tmp/my docs/$name"
  got=$("${desktop_env[@]}" gio info -a standard::content-type "$tmp/my docs/$name" |
        sed -n 's/^ *standard::content-type: //p')
  check "$name is $type" test "$got" = "$type"
  [ -n "${seen[$type]:-}" ] && continue
  seen[$type]=1
  check "$type opens in orvik.desktop" \
    bash -c '"${@:2}" gio mime "$1" | head -1 | grep -q ": orvik.desktop$"' _ "$type" "${desktop_env[@]}"
done <<'EOF'
form.rep application/x-orvik-report
FORM.REP application/x-orvik-report
form.let application/x-orvik-letter
form.lab application/x-orvik-label
form.rdr application/x-orvik-driver
form.@@@ application/x-orvik-temporary
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  [ -s "$tmp/editor.log" ] && { echo "--- editor output"; cat "$tmp/editor.log"; }
  exit 1
fi
echo "all checks passed"
