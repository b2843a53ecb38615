#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators, pedantic
# included.  Exit 77 (skipped) when a validator is not installed.
#
#   check_desktop_files.sh DESKTOP_FILE METAINFO_FILE
set -uo pipefail
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null ||
    { echo "skipped: $tool is not installed (scripts/install-deps.sh desktop)"; exit 77; }
done
status=0
out=$(desktop-file-validate "$1" 2>&1)
[ -z "$out" ] || { printf '%s\n' "$out"; status=1; }
appstreamcli validate --pedantic --no-net "$2" || status=1
exit $status
