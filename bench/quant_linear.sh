#!/usr/bin/env bash
# Random quantified linear formulas over 32-bit bit-vectors (bench/quant_linear.py,
# each with its prenex twin, kept only when z3 decides it within a second)
# solved by orvane, z3 and cvc5 side by side, by CPU time: solved, PAR-2 and
# the ratio to the best solver.
#
#   bench/quant_linear.sh [TIMEOUT] [JOBS] [SEEDS] [PER_SEED] [compare_cpu.py options...]
#
# Defaults: 10 s, 8 jobs, seeds "1 2 3", 50 formulas per seed (300 files).
# The files are written once to ${QL_DIR:-/tmp/orvane_quant_linear}/<seed>_<n>.
set -u
timeout_s=${1:-10}
jobs=${2:-8}
seeds=${3:-1 2 3}
per=${4:-50}
shift $(( $# < 4 ? $# : 4 ))
here=$(cd "$(dirname "$0")" && pwd)
root=${QL_DIR:-/tmp/orvane_quant_linear}
set_dir=$root/set
mkdir -p "$set_dir"
for s in $seeds; do
  d=${root}/${s}_${per}
  if [ ! -f "$d/done" ]; then
    rm -rf "$d"
    python3 "$here/quant_linear.py" "$d" "$s" "$per" --prenex --z3-filter 1 &&
      touch "$d/done"
  fi
done
rm -rf "$set_dir" && mkdir -p "$set_dir"
for s in $seeds; do
  ln -s "${root}/${s}_${per}" "$set_dir/$s"
done
python3 "$here/compare_cpu.py" "$set_dir/" "$timeout_s" "$jobs" "$@"
