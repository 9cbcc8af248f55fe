#!/usr/bin/env bash
# The MSI under Wine's Windows Installer, as an administrator rolls it out
# and a user meets it: the signatures; a silent install of an older version,
# then this one over it; the programs, the Start-menu shortcut, one entry in
# the installed programs with the program's icon, and the program folder on
# the system PATH as a new process sees it; the same version again, which
# repairs, and a forced repair;
# the older package refused with its message; the program started from its
# shortcut, with its window; the removal, after which no file, key, shortcut
# or PATH entry is left; then an install to a folder of the administrator's
# choice without the shortcut, and its removal.
# Usage: installer_e2e.sh package.msi older-package.msi version signed-programs-dir signing-ca.pem
set -euo pipefail
msi=$1
older_msi=$2
version=$3
signed=$4
ca=$5
wine=${ORVANE_WINE64:-/usr/lib/wine/wine64}
drive_c=$WINEPREFIX/drive_c
default_dir='C:\Program Files\Orvane Touchpad'
chosen_dir='C:\Orvane Test Folder'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
own_key='HKLM\Software\Orvane'
log=$(mktemp -d)
# Wine would copy each new shortcut into the Linux desktop's menus in $HOME.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe="

fail() {
  echo "$*" >&2
  exit 1
}

# wait_for.
source "$(dirname "$0")/../../tests/win32/screen_waits.sh"

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
unix_path() { local p=${1#C:}; echo "$drive_c${p//\\//}"; }

# msiexec /i|/x|/fa package [property=value...]: silent, no restart, with a
# verbose log of its own.
msiexec() {
  local action=$1 package=$2
  shift 2
  "$wine" msiexec "$action" "$(windows_path "$package")" /qn /norestart /l*v "$(windows_path "$log/last.log")" "$@" \
    </dev/null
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

# The system PATH's entries as the registry holds them, one a line. An empty
# entry is none: Wine's removal leaves the separator it appended behind.
system_path() {
  "$wine" reg query "$environment" /v PATH | tr -d '\r' | awk -F '    ' '$2 == "PATH" { print $4 }' | tr ';' '\n' |
    grep -v '^$' || true
}

# Where a new process finds `program` on its PATH; empty when it does not.
found_on_path() {
  "$wine" cmd /c "for %I in ($1) do @echo %~\$PATH:I" </dev/null | tr -d '\r'
}

# What is left of the product: its files, keys, shortcuts and PATH entries.
leftovers() {
  local dir
  for dir in "$default_dir" "$chosen_dir"; do
    if [ -e "$(unix_path "$dir")" ]; then find "$(unix_path "$dir")"; fi
  done
  shortcuts
  entries
  if "$wine" reg query "$own_key" >/dev/null 2>&1; then echo "$own_key"; fi
  system_path | grep -i orvane || true
}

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
if [ -n "$(entries)" ]; then remove_all; fi
trap 'status=$?; if [ $status != 0 ]; then remove_all; fi; rm -rf "$log"' EXIT

path_before=$(system_path)
mapfile -t programs < <(cd "$signed" && ls ./*.exe | sed 's|^\./||')
# The tool when the package has it, else the program: the folder is on PATH.
looked_for=orvane-touchpad.exe
for p in "${programs[@]}"; do [ "$p" = orvane-touchpadctl.exe ] && looked_for=$p; done

echo "verifying the signatures"
verify() { osslsigncode verify -CAfile "$ca" -in "$1" >"$log/verify.txt" 2>&1; }
for f in "$msi" "$older_msi" "${programs[@]/#/$signed/}"; do
  verify "$f" || fail "$(basename "$f")'s signature does not verify: $(tail -3 "$log/verify.txt")"
done
# A verification that passes anything would pass the above too.
cp "$msi" "$log/tampered.msi"
size=$(stat -c %s "$log/tampered.msi")
printf '\x5a' | dd of="$log/tampered.msi" bs=1 seek=$((size / 2)) conv=notrunc status=none
if verify "$log/tampered.msi"; then fail "a changed package still verifies"; fi

# A managed install hands the per-machine part only the secure properties:
# an upgrade property missing there leaves the older version installed too.
secure=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' '$1 == "SecureCustomProperties" { print $2 }')
for property in WIX_UPGRADE_DETECTED WIX_DOWNGRADE_DETECTED SAME_VERSION_DETECTED INSTALLFOLDER STARTMENUSHORTCUT; do
  case ";$secure;" in *";$property;"*) ;; *) fail "$property is not among the secure properties: $secure" ;; esac
done

echo "installing $(basename "$older_msi") silently"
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

program_dir=$(unix_path "$default_dir")
for p in "${programs[@]}"; do
  cmp "$signed/$p" "$program_dir/$p" || fail "the installed $p is not the signed one"
  verify "$program_dir/$p" || fail "the installed $p's signature does not verify"
done
# The tool's German and Hebrew texts, where it looks beside itself.
for lang in de he; do
  [ ! -f "$signed/$lang.mo" ] || cmp "$signed/$lang.mo" "$program_dir/locale/$lang/LC_MESSAGES/orvane-touchpad.mo" ||
    fail "the tool's $lang texts are not installed beside it"
done
mapfile -t links < <(shortcuts)
[ "${#links[@]}" = 1 ] && [ "$(basename "${links[0]}")" = "Orvane Touchpad.lnk" ] ||
  fail "Start-menu shortcuts: ${links[*]:-none}"
icon=$("$wine" reg query "$uninstall\\$product_code" /v DisplayIcon | tr -d '\r' |
  awk -F '    ' '$2 == "DisplayIcon" { print $4 }')
[ "$icon" = "$default_dir\\orvane-touchpad.exe,0" ] || fail "the installed programs' icon is not the program's: $icon"
found=$(found_on_path "$looked_for")
[ "$found" = "$default_dir\\$looked_for" ] || fail "a new process finds $looked_for on PATH at: ${found:-nowhere}"

# The same package installed again repairs; the forced repair writes every
# file again (what /fa asks, which Wine's msiexec does not carry out).
for repair in "the same package again" "a forced repair"; do
  echo "$repair"
  echo broken >"$program_dir/orvane-touchpad.exe"
  rm -f "$program_dir/orvane-touchpadctl.exe"
  if [ "$repair" = "a forced repair" ]; then
    msiexec /i "$msi" REINSTALL=ALL REINSTALLMODE=vamus || fail "$repair failed"
  else
    msiexec /i "$msi" || fail "$repair failed"
  fi
  for p in "${programs[@]}"; do
    cmp "$signed/$p" "$program_dir/$p" || fail "$repair did not mend $p"
  done
  [ "$(entries)" = "${after[0]}" ] || fail "$repair changed the installed programs: $(entries)"
done

echo "refusing the older package"
if msiexec /i "$older_msi"; then fail "the older package installed over the newer one"; fi
# Windows writes the condition's message into the log; Wine's msiexec only
# the property that fails it.
grep -a -q "WIX_DOWNGRADE_DETECTED = $product_code" "$log/last.log" ||
  fail "the refusal's log does not show the newer version found"
msiinfo export "$older_msi" LaunchCondition | tr -d '\r' |
  grep -q $'^NOT WIX_DOWNGRADE_DETECTED\tA newer version of Orvane Touchpad is already installed.$' ||
  fail "the package has no message for the refusal"
mapfile -t refused < <(entries)
[ "${refused[*]}" = "${after[*]}" ] || fail "the refused package changed the installed programs: ${refused[*]}"
cmp "$signed/orvane-touchpad.exe" "$program_dir/orvane-touchpad.exe" || fail "the refused package changed the program"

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
[ -z "$(leftovers)" ] || fail "left after removal: $(leftovers)"
[ "$(system_path)" = "$path_before" ] || fail "PATH after removal: $(system_path | tr '\n' ';')"
if "$wine" reg query "$uninstall\\$product_code" >/dev/null 2>&1; then fail "the product's key is left after removal"; fi

echo "installing to $chosen_dir without the shortcut"
msiexec /i "$msi" "INSTALLFOLDER=$chosen_dir" STARTMENUSHORTCUT=0 || fail "the install with properties failed"
cmp "$signed/orvane-touchpad.exe" "$(unix_path "$chosen_dir")/orvane-touchpad.exe" ||
  fail "the program is not in the chosen folder"
[ ! -e "$program_dir" ] || fail "the default folder was made too"
[ -z "$(shortcuts)" ] || fail "a shortcut was made though left out: $(shortcuts)"
found=$(found_on_path "$looked_for")
[ "$found" = "$chosen_dir\\$looked_for" ] || fail "a new process finds $looked_for on PATH at: ${found:-nowhere}"
# The removal is given no folder: the package finds the installed one.
msiexec /x "$msi" || fail "the install with properties did not uninstall"
[ -z "$(leftovers)" ] || fail "left after removal: $(leftovers)"
[ "$(system_path)" = "$path_before" ] || fail "PATH after removal: $(system_path | tr '\n' ';')"
echo "passed"
