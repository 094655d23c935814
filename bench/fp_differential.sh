#!/usr/bin/env bash
# Longer differential run of random floating-point formulas (Float16 and
# (3,5)) against z3, with model checks: the unit test under several seeds.
#
#   bench/fp_differential.sh [TEST_SOLVER_BIN] [SEEDS] [FORMULAS_PER_SEED]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/test/test_solver}
seeds=${2:-10}
per=${3:-1000}
fail=0
for ((s = 1; s <= seeds; ++s)); do
  if ORVANE_FP_DIFF_SEED=$s ORVANE_FP_DIFF_FORMULAS=$per "$bin" \
      --gtest_filter='TestFpDifferential.*' >/tmp/fp_diff_$s.log 2>&1; then
    echo "seed $s: ok"
  else
    echo "seed $s: FAILED (see /tmp/fp_diff_$s.log)"
    fail=1
  fi
done
exit $fail
