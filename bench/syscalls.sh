#!/usr/bin/env bash
# System calls of one task of a benchmark program, for two of its tasks side
# by side, counted with strace -c -f.
#
# The program runs each task once and 101 times (PROGRAM OPTION=TASK
# --repeat=N --dir=FOLDER, after one --repeat=0 run that prepares the
# folder); the difference divided by 100 is one task, free of the program's
# own start-up.
#
# usage: bench/syscalls.sh PROGRAM OPTION TASK_A TASK_B
#   e.g. bench/syscalls.sh build-bench/bin/bench-store --driver store sqlite
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 PROGRAM OPTION TASK_A TASK_B" >&2; exit 2; }
bench=$1 option=$2 task_a=$3 task_b=$4
[ -x "$bench" ] || { echo "no $bench: build with -DTRIVIA_BENCH=ON" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# calls per system call name from an strace -c summary
calls() {
  awk '/^-+/ {body = !body; next} body && NF >= 5 { print $NF, $4 }' "$1"
}

count() {  # task repeat
  strace -c -f -o "$work/$1.$2" "$bench" "$option=$1" --repeat="$2" --dir="$work/$1" >/dev/null
}

# calls per system call name for one task: (101 runs - 1 run) / 100
per_task() {  # task
  join -a1 -a2 -e0 -o 0,1.2,2.2 <(calls "$work/$1.101" | sort) <(calls "$work/$1.1" | sort) |
    awk '{printf "%s %.1f\n", $1, ($2 - $3) / 100}' | sort
}

for task in "$task_a" "$task_b"; do
  mkdir -p "$work/$task"
  "$bench" "$option=$task" --repeat=0 --dir="$work/$task"
  count "$task" 1
  count "$task" 101
done

printf '%-16s %10s %10s\n' "system call" "$task_a" "$task_b"
join -a1 -a2 -e0 -o 0,1.2,2.2 <(per_task "$task_a") <(per_task "$task_b") |
  awk '$2 + $3 > 0 { printf "%-16s %10s %10s\n", $1, $2, $3; a += $2; b += $3 }
       END { printf "%-16s %10.1f %10.1f\n", "total per task", a, b }'
