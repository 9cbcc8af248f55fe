#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the desktop application need.
# Usage: scripts/install-deps.sh [preset]   (windows adds the cross compiler and Wine)
set -euo pipefail
preset="${1:-}"
packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglibmm-2.68-dev libgtkmm-4.0-dev nlohmann-json3-dev scdoc
  gettext desktop-file-utils appstream
  xvfb xauth xdotool imagemagick adwaita-icon-theme librsvg2-common locales dbus-daemon bsdextrautils libx11-dev
)
if [ "$preset" != windows ]; then
  # What the Orca screen reader says for the page: Orca, its accessibility
  # bus and bindings, and a window manager, without which no focus events flow.
  packages+=(orca python3-pyatspi at-spi2-core openbox libglib2.0-bin gsettings-desktop-schemas)
fi
if [ "$preset" = windows ]; then
  # The Win32 build: mingw-w64 with the posix thread model (std::thread), and
  # Wine to run its tests; GoogleTest is built from libgtest-dev's sources;
  # wixl builds the MSI.
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wixl)
fi
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The desktop tests run the application in a right-to-left locale.
if ! locale -a 2>/dev/null | grep -qi '^he_IL\.utf-\?8$'; then
  $sudo localedef -i he_IL -f UTF-8 he_IL.UTF-8
fi
