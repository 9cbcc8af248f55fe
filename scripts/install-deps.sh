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
  # wixl builds the MSI, msitools' msibuild finishes it, osslsigncode signs
  # the programs and the MSI with a certificate openssl makes.
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wixl msitools osslsigncode openssl)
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

# The desktop tests run the application in a right-to-left locale; the
# Windows page is also shown in German, and in French, which has no table.
locales=(he_IL)
if [ "$preset" = windows ]; then locales+=(de_DE fr_FR); fi
for l in "${locales[@]}"; do
  if ! locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$"; then
    $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
