#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing (a second run installs nothing).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev gettext
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-xkb-utils libx11-dev
  fonts-liberation2
  clang
  desktop-file-utils shared-mime-info dpkg-dev file libglib2.0-bin
  time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
