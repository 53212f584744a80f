#!/usr/bin/env bash
# End to end: builds the Debian package with CPack from the build folder and
# checks it against what `cmake --install` puts in place: the same files under
# /usr, owned by root, and a control file whose Depends name the package of
# every shared library the two programs load.
#
#   package_test.sh BUILD_DIR
set -uo pipefail

BUILD=${1:?usage: package_test.sh BUILD_DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
check() {
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

if ! cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$tmp"/pkg/orvik_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made one orvik_*.deb (found: ${debs[*]})"
  exit 1
fi
deb=${debs[0]}
ok "cpack made $(basename "$deb")"

# What the package's install step puts under /usr, staged.
if ! DESTDIR="$tmp/stage" cmake --install "$BUILD" --prefix /usr >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install into a staging folder"
  exit 1
fi
(cd "$tmp/stage" && find . ! -type d | sort) >"$tmp/installed"
# dpkg-deb -c: mode owner/group size date time path [-> target]
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$tmp/packaged"
if cmp -s "$tmp/installed" "$tmp/packaged"; then
  ok "the package holds exactly the installed files ($(wc -l <"$tmp/installed"))"
else
  fail "the package holds exactly the installed files"
  diff "$tmp/installed" "$tmp/packaged" | sed 's/^/    /'
fi
for f in ./usr/bin/orvik ./usr/bin/cpshift ./usr/libexec/orvik/orvik \
         ./usr/share/applications/orvik.desktop ./usr/share/mime/packages/orvik.xml \
         ./usr/share/orvik/el/orvik.hhp ./usr/share/man/man1/orvik.1.gz; do
  check "$f in the package" grep -qxF "$f" "$tmp/packaged"
done
check "every file is owned by root" \
  bash -c '! dpkg-deb -c "$1" | awk "{ print \$2 }" | grep -vxq root/root' _ "$deb"
check "the programs are executable in the package" \
  bash -c 'dpkg-deb -c "$1" | grep -E " \./usr/(bin/orvik|bin/cpshift|libexec/orvik/orvik)$" |
           awk "{ print \$1 }" | grep -c "^-rwxr-xr-x$" | grep -qx 3' _ "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is orvik" test "$(field Package)" = orvik
check "Architecture is this machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "Recommends fonts-liberation2" bash -c '[[ ", $1," == *", fonts-liberation2"[\ ,]* ]]' _ "$(field Recommends)"

# The owner of each library a program needs directly, as this system has it.
depends=$(field Depends)
echo "Depends: $depends"
for program in usr/libexec/orvik/orvik usr/bin/cpshift; do
  for lib in $(readelf -d "$tmp/stage/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$tmp/stage/$program" | awk -v l="$lib" '$1 == l { print $3 }')
    owner=""
    for candidate in "$path" "/usr$path" "${path#/usr}"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$owner" ] && break
    done
    if [ -z "$owner" ]; then
      fail "$program needs $lib, which no package owns"
      continue
    fi
    check "Depends names $owner ($lib of ${program##*/})" \
      bash -c '[[ ", $1," == *", $2"[\ ,]* ]]' _ "$depends" "$owner"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
