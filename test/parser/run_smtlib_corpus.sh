#!/usr/bin/env bash
# Runs the orvane program on every .smt2 file under DIR, whose parent folder
# (sat or unsat) is the expected answer, and fails on any wrong answer and
# on any error output. unknown and time-outs are listed, not failures.
#
#   run_smtlib_corpus.sh ORVANE_BIN DIR [TIMEOUT_SECONDS] [JOBS]
#
# Exits with 77 (skipped) when DIR does not exist.
set -u
bin=${1:?usage: run_smtlib_corpus.sh ORVANE_BIN DIR [TIMEOUT] [JOBS]}
dir=${2:?usage: run_smtlib_corpus.sh ORVANE_BIN DIR [TIMEOUT] [JOBS]}
timeout_s=${3:-10}
jobs=${4:-$(nproc)}

if [ ! -d "$dir" ]; then
  echo "skipped: no corpus at $dir"
  exit 77
fi
mapfile -t files < <(find "$dir" -name '*.smt2' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "skipped: no .smt2 files under $dir"
  exit 77
fi

run_one() {
  # prints: verdict expected answer file
  local bin=$1 t=$2 f=$3 expected out rc ans
  expected=$(basename "$(dirname "$f")")
  out=$(timeout "$t" "$bin" "$f" 2>/dev/null)
  rc=$?
  ans=$(printf '%s\n' "$out" | grep -m1 -E '^(sat|unsat|unknown)$')
  if printf '%s\n' "$out" | grep -q '^(error'; then
    echo "ERROR $expected $(printf '%s\n' "$out" | grep -m1 '^(error' | tr ' ' '_') $f"
  elif [ $rc -eq 124 ]; then
    echo "TIMEOUT $expected timeout $f"
  elif [ -z "$ans" ]; then
    echo "ERROR $expected exit-$rc $f"
  elif [ "$ans" = unknown ]; then
    echo "UNKNOWN $expected unknown $f"
  elif [ "$expected" != sat ] && [ "$expected" != unsat ]; then
    echo "OK $expected $ans $f"
  elif [ "$ans" = "$expected" ]; then
    echo "OK $expected $ans $f"
  else
    echo "WRONG $expected $ans $f"
  fi
}
export -f run_one

results=$(printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$bin" "$timeout_s" {} | sort -k4)

count() { printf '%s\n' "$results" | grep -c "^$1 " ; }
echo "files: ${#files[@]}, time-out: ${timeout_s}s, jobs: $jobs"
echo "ok: $(count OK), unknown: $(count UNKNOWN), time-out: $(count TIMEOUT), wrong: $(count WRONG), error: $(count ERROR)"
printf '%s\n' "$results" | grep -E '^(UNKNOWN|TIMEOUT|WRONG|ERROR) ' || true
if [ "$(count WRONG)" -ne 0 ] || [ "$(count ERROR)" -ne 0 ]; then
  exit 1
fi
exit 0
