#!/usr/bin/env bash
# Runs every benchmark program of a benchmark build and prints its figures,
# then the system-call counts of the store and of the game's saves.
set -uo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for b in "$build"/bin/bench-*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
# System calls per task: the store next to SQLite, a save next to a
# hall-of-fame update, and the same two done by SQLite with synchronous=FULL.
syscalls() {  # program option task_a task_b
  [ -x "$build/bin/$1" ] || return 0
  echo "== $1 system calls"
  bash "$here/bench/syscalls.sh" "$build/bin/$1" "$2" "$3" "$4" || status=1
}
syscalls bench-store --driver store sqlite
syscalls bench-persist --task save hall
syscalls bench-persist --task sqlite-save sqlite-hall
exit $status
