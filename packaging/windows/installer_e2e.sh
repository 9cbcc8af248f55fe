#!/usr/bin/env bash
# The MSI under Wine's Windows Installer, as a user meets it: an older version
# installed, then this one over it; the program, the Start-menu shortcut and
# one entry in the installed programs, with the program's icon; the older
# package refused; the program started from its shortcut, with its window;
# and the removal, after which none of it is left.
# Usage: installer_e2e.sh package.msi older-package.msi version orvane-touchpad.exe
set -euo pipefail
msi=$1
older_msi=$2
version=$3
built_exe=$4
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
drive_c=$WINEPREFIX/drive_c
program_dir="$drive_c/Program Files/Orvane Touchpad"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Wine would copy each new shortcut into the Linux desktop's menus in $HOME.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe="

fail() {
  echo "$*" >&2
  exit 1
}

# wait_for.
source "$(dirname "$0")/../../tests/win32/screen_waits.sh"

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

msiexec() {  # /i or /x, package
  "$wine" msiexec "$1" "$(windows_path "$2")" /qn
}

# The installed programs called Orvane Touchpad, one "version key" a line.
entries() {
  "$wine" reg query "$uninstall" /s | tr -d '\r' | awk -F '    ' '
    function flush() { if (name == "Orvane Touchpad") print version, key }
    /^HKEY_/ { flush(); key = $0; name = ""; version = ""; next }
    $2 == "DisplayName" { name = $4 }
    $2 == "DisplayVersion" { version = $4 }
    END { flush() }'
}

# The Start menu's shortcuts of the program, wherever Wine keeps the menu.
shortcuts() { find "$drive_c" -path '*/Start Menu/Programs/*' -iname '*Orvane*'; }

window_shown() { xdotool search --onlyvisible --name '^Touchpad$'; }
program_ended() { [ ! -e "/proc/$program_pid" ]; }

# The prefix outlives the test: what a failed or killed run left installed
# would change the next run's start.
remove_all() {
  "$wine" taskkill /f /im orvane-touchpad.exe >/dev/null 2>&1 || true
  local entry installed
  mapfile -t installed < <(entries)
  for entry in "${installed[@]}"; do
    "$wine" msiexec /x "${entry##*\\}" /qn </dev/null || true
  done
}
if [ -e "$program_dir" ]; then remove_all; fi
trap 'if [ $? != 0 ]; then remove_all; fi' EXIT

echo "installing $(basename "$older_msi")"
msiexec /i "$older_msi" || fail "the older package did not install"
mapfile -t before < <(entries)
[ "${#before[@]}" = 1 ] && [ "${before[0]%% *}" = 0.0.0 ] ||
  fail "after the older package, installed programs: ${before[*]:-none}"

echo "upgrading to $(basename "$msi")"
msiexec /i "$msi" || fail "the package did not install over the older one"
mapfile -t after < <(entries)
[ "${#after[@]}" = 1 ] && [ "${after[0]%% *}" = "$version" ] ||
  fail "after the upgrade, installed programs: ${after[*]:-none} (expected one, $version)"
product_code=${after[0]##*\\}
echo "installed $product_code"

cmp "$built_exe" "$program_dir/orvane-touchpad.exe" || fail "the installed program is not the built one"
mapfile -t links < <(shortcuts)
[ "${#links[@]}" = 1 ] && [ "$(basename "${links[0]}")" = "Orvane Touchpad.lnk" ] ||
  fail "Start-menu shortcuts: ${links[*]:-none}"
icon=$("$wine" reg query "$uninstall\\$product_code" /v DisplayIcon | tr -d '\r' |
  awk -F '    ' '$2 == "DisplayIcon" { print $4 }')
[ "$icon" = 'C:\Program Files\Orvane Touchpad\orvane-touchpad.exe,0' ] ||
  fail "the installed programs' icon is not the program's: $icon"

# An older package must not replace the newer program.
if msiexec /i "$older_msi"; then fail "the older package installed over the newer one"; fi
mapfile -t refused < <(entries)
[ "${refused[*]}" = "${after[*]}" ] || fail "the refused package changed the installed programs: ${refused[*]}"

echo "starting the program from its shortcut"
lnk="C:${links[0]#"$drive_c"}"
LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$wine" start "${lnk//\//\\}" --simulated-touchpad </dev/null >/dev/null 2>&1
wait_for window_shown
# Wine gives the X window the program's process id. Windows Installer would
# find the program still running, so it is closed first, as the user would
# (taskkill without /f sends WM_CLOSE).
program_pid=$(xdotool getwindowpid "$(window_shown | head -1)")
"$wine" taskkill /im orvane-touchpad.exe >/dev/null 2>&1
wait_for program_ended

echo "removing it"
msiexec /x "$msi" || fail "the package did not uninstall"
[ -z "$(entries)" ] || fail "still in the installed programs after removal: $(entries)"
[ ! -e "$program_dir" ] || fail "left after removal: $(find "$program_dir")"
[ -z "$(shortcuts)" ] || fail "shortcut left after removal: $(shortcuts)"
if "$wine" reg query "$uninstall\\$product_code" >/dev/null 2>&1; then fail "the product's key is left after removal"; fi
echo "passed"
