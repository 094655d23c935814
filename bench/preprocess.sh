#!/usr/bin/env bash
# Measures the preprocessing passes on every .smt2 file under DIR: how many
# files preprocessing alone decides (the bit-vector engine never runs), and
# the total time with the passes on versus off (--no-preprocess).
#
#   bench/preprocess.sh DIR [TIMEOUT_SECONDS] [JOBS]
set -u
dir=${1:?usage: bench/preprocess.sh DIR [TIMEOUT] [JOBS]}
timeout_s=${2:-10}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${ORVANE_BIN:-$here/build/bin/orvane}
[ -x "$bin" ] || { echo "no orvane program at $bin" >&2; exit 1; }

run_one() {
  # prints: answer seconds decided-by-preprocessing(0/1)
  local bin=$1 t=$2 flags=$3 f=$4 start end out ans pp
  start=$(date +%s.%N)
  out=$(timeout "$t" "$bin" -v 1 $flags "$f" 2>&1)
  end=$(date +%s.%N)
  ans=$(printf '%s\n' "$out" | grep -m1 -E '^(sat|unsat|unknown)$')
  [ -n "$ans" ] || ans=timeout
  pp=0
  if [ "$ans" = sat ] || [ "$ans" = unsat ]; then
    # The engine prints its table when it runs at least once.
    printf '%s\n' "$out" | grep -q '^\[vexa\] bv seconds' || pp=1
  fi
  awk -v a="$start" -v b="$end" -v r="$ans" -v p="$pp" \
    'BEGIN { printf "%s %.3f %d\n", r, b - a, p }'
}
export -f run_one

for config in on off; do
  flags=""
  [ "$config" = off ] && flags="--no-preprocess"
  find "$dir" -name '*.smt2' | sort |
    xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$bin" "$timeout_s" "$flags" {} |
    awk -v c="$config" '
      { n++; t += $2; if ($1 == "sat" || $1 == "unsat") s++; pp += $3 }
      END { printf "passes %-3s files %d solved %d decided-by-preprocessing %d total %.1f s\n",
                   c, n, s, pp, t }'
done
