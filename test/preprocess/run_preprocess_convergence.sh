#!/usr/bin/env bash
# Runs the program with every preprocessing pass on over each .smt2 file
# under DIR and fails when the preprocessor hits its iteration bound on any
# of them. The checks get a short time limit: what matters is that
# preprocessing ends by itself, not the answer.
#
#   run_preprocess_convergence.sh ORVANE_BIN DIR [LIMIT_MS] [JOBS]
#
# Exits with 77 (skipped) when DIR does not exist.
set -u
bin=${1:?usage: run_preprocess_convergence.sh ORVANE_BIN DIR [LIMIT_MS] [JOBS]}
dir=${2:?usage: run_preprocess_convergence.sh ORVANE_BIN DIR [LIMIT_MS] [JOBS]}
limit_ms=${3:-1000}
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
  local bin=$1 ms=$2 f=$3 out rc
  out=$(timeout 60 "$bin" -v 1 --time-limit-per="$ms" \
    --pp-normalize --pp-elim-extracts --pp-elim-bvudiv --pp-contr-ands \
    --pp-embedded --pp-flatten-and --pp-skeleton-preproc \
    --pp-variable-subst "$f" 2>&1)
  rc=$?
  if printf '%s\n' "$out" | grep -q 'preprocessing stopped after'; then
    echo "BOUND $f"
  elif [ $rc -eq 124 ]; then
    echo "HANG $f"
  elif printf '%s\n' "$out" | grep -q '^(error'; then
    echo "ERROR $f $(printf '%s\n' "$out" | grep -m1 '^(error')"
  else
    echo "OK $f"
  fi
}
export -f run_one

results=$(printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$bin" "$limit_ms" {} | sort -k2)

count() { printf '%s\n' "$results" | grep -c "^$1 " ; }
echo "files: ${#files[@]}, limit: ${limit_ms}ms, jobs: $jobs"
echo "ok: $(count OK), iteration bound: $(count BOUND), hang: $(count HANG), error: $(count ERROR)"
printf '%s\n' "$results" | grep -E '^(BOUND|HANG|ERROR) ' || true
if [ "$(count BOUND)" -ne 0 ] || [ "$(count HANG)" -ne 0 ] ||
   [ "$(count ERROR)" -ne 0 ]; then
  exit 1
fi
exit 0
