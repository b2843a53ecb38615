#!/usr/bin/env bash
# Runs every benchmark program of a benchmark build and prints its figures,
# then the system-call counts of the benchmarks that have a syscalls.sh.
set -uo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for b in "$build"/bin/bench-*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
for script in "$here"/bench/*/syscalls.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$(dirname "$script")") system calls"
  bash "$script" "$build" || status=1
done
exit $status
