#!/usr/bin/env bash
# System calls of one save (ten-slot saved-game file) and one hall-of-fame
# update (ten entries), as the game does them, counted with strace -c -f.
#
# Each task runs once and 101 times on files that already hold their
# records; the difference divided by 100 is one task, free of the program's
# own start-up.
#
# usage: bench/persist/syscalls.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
build=${1:-build-bench}
bench="$build/bin/bench-persist"
[ -x "$bench" ] || { echo "no $bench: build with -DTRIVIA_BENCH=ON" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# calls per system call name from an strace -c summary
calls() {
  awk '/^-+/ {body = !body; next} body && NF >= 5 { print $NF, $4 }' "$1"
}

count() {  # task repeat
  strace -c -f -o "$work/$1.$2" "$bench" --task="$1" --repeat="$2" --dir="$work/$1" >/dev/null
}

for task in save hall; do
  "$bench" --task="$task" --repeat=0 --dir="$work/$task"
  count "$task" 1
  count "$task" 101
done

per_task() {  # task
  join -a1 -a2 -e0 -o 0,1.2,2.2 <(calls "$work/$1.101" | sort) <(calls "$work/$1.1" | sort) |
    awk '{printf "%s %.1f\n", $1, ($2 - $3) / 100}' | sort
}

printf '%-16s %10s %10s\n' "system call" "save" "hall"
join -a1 -a2 -e0 -o 0,1.2,2.2 <(per_task save) <(per_task hall) |
  awk '$2 + $3 > 0 { printf "%-16s %10s %10s\n", $1, $2, $3; s += $2; h += $3 }
       END { printf "%-16s %10.1f %10.1f\n", "total per task", s, h }'
