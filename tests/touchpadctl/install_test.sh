#!/usr/bin/env bash
# cmake --install puts the tool, its manual page and its completion in place.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/orvane-touchpadctl share/man/man1/orvane-touchpadctl.1 \
  share/bash-completion/completions/orvane-touchpadctl; do
  [[ -s $prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done
# The manual page is one man can read.
grep -q '^\.SH EXIT STATUS' "$prefix/share/man/man1/orvane-touchpadctl.1"
# The installed tool finds the installed translations.
out=$(LC_ALL=he_IL.UTF-8 ORVANE_TOUCHPAD_DEVICE_DIR="$prefix/none" "$prefix/bin/orvane-touchpadctl" list 2>&1) || true
[[ $out == *"לא נמצא משטח מגע"* ]] || { echo "untranslated: $out"; exit 1; }
