#!/usr/bin/env bash
# Runs every benchmark program of a benchmark build and prints its figures.
set -uo pipefail
build=${1:-build-bench}
status=0
for b in "$build"/bin/bench-*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
