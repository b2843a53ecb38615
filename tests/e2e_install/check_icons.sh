#!/usr/bin/env bash
# The committed icons are what tools/intro/make_icon.py draws from the title's
# picture today.  Exit 77 (skipped) without python3.
#
#   check_icons.sh SOURCE_DIR
set -uo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$src/tools/intro/make_icon.py" "$src/data/intro/picture1.xpm" "$scratch" || exit 1
status=0
for icon in "$scratch"/*; do
  cmp -s "$icon" "$src/data/icons/${icon##*/}" ||
    { echo "data/icons/${icon##*/} is not what make_icon.py draws: run it again"; status=1; }
done
exit $status
