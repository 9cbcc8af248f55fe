#!/usr/bin/env bash
# The bash completion offers commands, options, setting names not given yet
# and values.
set -u
source "$1"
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
check "list show set reset command watch help" ""
check "show set" "s"
check "--help --timeout --version --json --device" "--"
check "list show set reset command watch" "help" ""
check "" "help" "set" ""
check "--help --timeout --json --device" "show" "--"
check "--help --timeout --json" "watch" "--"
check "--help --timeout --device" "set" "--"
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
