#!/usr/bin/env bash
# System calls of one typical task (open, write-lock, lowest score by key,
# read, replace, unlock, close on a ten-record hall of fame), for the record
# store and for SQLite doing the same, counted with strace -c -f.
#
# Each side runs the task once and 101 times; the difference divided by 100
# is one task, free of the program's own start-up.
#
# usage: bench/store/syscalls.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
build=${1:-build-bench}
bench="$build/bin/bench-store"
[ -x "$bench" ] || { echo "no $bench: build with -DTRIVIA_BENCH=ON" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# calls per system call name from an strace -c summary
calls() {
  awk '/^-+/ {body = !body; next} body && NF >= 5 { print $NF, $4 }' "$1"
}

count() {  # driver repeat -> summary file
  local driver=$1 repeat=$2 dir="$work/$1"
  strace -c -f -o "$work/$driver.$repeat" "$bench" --driver="$driver" --repeat="$repeat" --dir="$dir" >/dev/null
}

for driver in store sqlite; do
  mkdir -p "$work/$driver"
  "$bench" --driver="$driver" --repeat=0 --dir="$work/$driver"
  count "$driver" 1
  count "$driver" 101
done

printf '%-16s %10s %10s\n' "system call" "store" "sqlite"
join -a1 -a2 -e0 -o 0,1.2,2.2 \
  <(join -a1 -a2 -e0 -o 0,1.2,2.2 <(calls "$work/store.101" | sort) <(calls "$work/store.1" | sort) |
      awk '{printf "%s %.1f\n", $1, ($2 - $3) / 100}' | sort) \
  <(join -a1 -a2 -e0 -o 0,1.2,2.2 <(calls "$work/sqlite.101" | sort) <(calls "$work/sqlite.1" | sort) |
      awk '{printf "%s %.1f\n", $1, ($2 - $3) / 100}' | sort) |
  awk '$2 + $3 > 0 { printf "%-16s %10s %10s\n", $1, $2, $3; s += $2; q += $3 }
       END { printf "%-16s %10.1f %10.1f\n", "total per task", s, q }'
