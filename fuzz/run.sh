#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build one after the other, each for the time
# given, and sums up what each did.
#
#   fuzz/run.sh BUILD SECONDS [TARGET...]     (all targets when none named)
#
# Each target starts from its committed corpus (fuzz/corpus/<target>) and
# keeps what it finds new in BUILD/fuzz-work/<target>; an input that makes a
# target fail is written to BUILD/fuzz-artifacts/<target>/.  Copy such an
# input into fuzz/corpus/<target>/ and `make test` replays it from then on.
# Exit status 1 when a target failed.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(questions store checker settings saved_games hall help manual)
root=$(cd "$(dirname "$0")/.." && pwd)

status=0
printf '%-12s %12s %10s %8s %8s  %s\n' target executions "exec/s" coverage corpus result
for t in "${targets[@]}"; do
  program="$build/bin/fuzz-$t"
  work="$build/fuzz-work/$t"
  artifacts="$build/fuzz-artifacts/$t"
  log="$build/fuzz-work/$t.log"
  mkdir -p "$work" "$artifacts"
  if [ ! -x "$program" ]; then
    echo "$t: no program $program" >&2
    status=1
    continue
  fi
  # Absolute paths: the targets change into a scratch folder of their own.
  nice "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  result=ok
  if [ $rc -ne 0 ]; then
    result="FAILED (see $log; input in $artifacts/)"
    status=1
  fi
  printf '%-12s %12s %10s %8s %8s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${corp:-?}" "$result"
done
exit $status
