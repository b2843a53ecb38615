#!/usr/bin/env bash
# Every manual page renders without a warning, in groff (what man uses) and
# in mandoc's lint.  Prints each warning and fails when there is one.
set -uo pipefail
status=0
for page in "$1"/*.[0-9]; do
  out=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1)
  [ -z "$out" ] || { printf '%s\n' "$out"; status=1; }
  out=$(mandoc -T lint -W warning "$page" 2>&1)
  [ -z "$out" ] || { printf '%s\n' "$out"; status=1; }
done
exit $status
