#!/usr/bin/env bash
# The bash completion offers commands, options, setting names not given yet
# and values.
set -u
source "$1"
# The touchpads present, as list prints them.
orvane-touchpadctl() {
  [[ "$*" == "list --timeout 2" ]] && printf 'touchpad0\t/run/a\tanswers\ntouchpad1\t/run/b\tanswers\n'
}
failures=0
check() { # expected-words word...
  local expected=$1
  shift
  COMP_WORDS=(orvane-touchpadctl "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _orvane_touchpadctl
  if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
    echo "completing '$*': got '${COMPREPLY[*]}', expected '$expected'"
    failures=$((failures + 1))
  fi
}
check "list show set apply reset command watch help" ""
check "show set" "s"
check "--help --timeout --json --version --device --verbose" "--"
check "list show set apply reset command watch" "help" ""
check "" "help" "set" ""
check "--help --timeout --json --device" "show" "--"
check "--help --timeout --json" "watch" "--"
check "--help --timeout --json --device --verbose" "set" "--"
check "--help --timeout --json --device --verbose" "apply" "--"
# The touchpads for --device, also written --device=NAME (bash breaks at "=").
check "touchpad0 touchpad1" "--device" ""
check "touchpad1" "show" "--device" "touchpad1"
check "touchpad0 touchpad1" "show" "--device" "=" ""
check "touchpad0" "show" "--device" "=" "touchpad0"
check "show set" "--device" "=" "touchpad0" "s"
check "1 2 3 4 5" "set" "--device" "=" "touchpad0" "palm-rejection" ""
# Names in any case, as the tool takes them.
check "on off" "set" "SMARTAREA" ""
check "1 2 3 4 5" "set" "stv_level" ""
check "sensitivity" "set" "Palm-Rejection" "2" "sens"
check "smartarea smartarea-top smartarea-bottom smartarea-left smartarea-right" "set" "smart"
check "on off" "set" "smartarea" ""
check "1 2 3 4 5" "set" "--device" "touchpad0" "palm-rejection" ""
check "1 2 3 4 5" "set" "STV_Level" ""
check "on off" "set" "SmartArea_Enable" ""
check "palm-rejection" "set" "touchpad" "off" "palm"
# A setting given once, by either of its names, is not offered again.
check "palm-rejection sensitivity smartarea-top smartarea-bottom smartarea-left smartarea-right" \
  "set" "touchpad" "off" "SmartArea_Enable" "on" ""
check "smartarea smartarea-top smartarea-bottom" "set" "smartarea-left" "5%" "--device" "touchpad0" \
  "SmartArea_Right_range" "10%" "smart"
check "" "set" "smartarea-top" ""
check "" "show" "--timeout" ""
check "show" "--timeout" "2" "sh"
exit $((failures > 0))
