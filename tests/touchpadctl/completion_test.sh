#!/usr/bin/env bash
# The bash completion offers commands, options, setting names and values.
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
check "list show set reset command watch" ""
check "show set" "s"
check "--help --timeout --json --device" "show" "--"
check "--help --timeout --json" "watch" "--"
check "--help --timeout --device" "set" "--"
check "smartarea smartarea-top smartarea-bottom smartarea-left smartarea-right" "set" "smart"
check "on off" "set" "smartarea" ""
check "0 1 2 3 4" "set" "--device" "touchpad0" "palm-rejection" ""
check "palm-rejection" "set" "touchpad" "off" "palm"
check "" "set" "smartarea-top" ""
check "" "show" "--timeout" ""
check "show" "--timeout" "2" "sh"
exit $((failures > 0))
