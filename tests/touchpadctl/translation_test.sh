#!/usr/bin/env bash
# Every text of the tool has a German and a Hebrew translation: a text
# added without one would show in English in a translated help or message.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ -o "$work/tool.pot" \
  "$source_dir"/src/touchpadctl/*.cpp
status=0
for language in de he; do
  # The window's texts are "not used" here: only what is missing counts.
  msgcmp "$source_dir/po/$language.po" "$work/tool.pot" 2>"$work/report" || status=1
  grep -v "warning: this message is not used" "$work/report" || true
done
exit $status
