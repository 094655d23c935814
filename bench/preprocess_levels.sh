#!/usr/bin/env bash
# Deep push levels, each declaring a constant and defining it by the one
# below, checked once at the top: preprocessing catches up on all levels in
# one call. Prints time and peak memory per level count, with the limits
# given and without preprocessing, and fails when an answer takes more than
# twice the time limit or the peak memory grows faster than the levels.
#
#   bench/preprocess_levels.sh [LEVELS...]   (default 2000 4000 8000)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${ORVANE_BIN:-$here/build/bin/orvane}
[ -x "$bin" ] || { echo "no orvane program at $bin" >&2; exit 1; }
time_limit_ms=1000
memory_limit_mb=500
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(2000 4000 8000)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

gen() {
  awk -v n="$1" 'BEGIN {
    print "(set-logic QF_BV)"
    print "(declare-const x0 (_ BitVec 32))"
    for (i = 1; i <= n; i++) {
      print "(push 1)"
      printf "(declare-const x%d (_ BitVec 32))\n", i
      printf "(assert (= x%d (bvadd x%d #x00000001)))\n", i, i - 1
    }
    print "(assert (= x0 #x00000005))"
    printf "(assert (= x%d #x00000000))\n", n
    print "(check-sat)"
  }'
}

status=0
prev_levels=0
prev_kb=0
for n in "${levels[@]}"; do
  gen "$n" >"$tmp/levels.smt2"
  for flags in "" "--no-preprocess"; do
    /usr/bin/time -f "%e %M" -o "$tmp/time" \
      "$bin" --time-limit-per=$time_limit_ms --memory-limit=$memory_limit_mb \
      $flags "$tmp/levels.smt2" >"$tmp/out" 2>&1
    read -r secs kb <"$tmp/time"
    ans=$(grep -m1 -E '^(sat|unsat|unknown)$' "$tmp/out")
    printf "levels %6d %-16s answer %-8s %6.2f s %8d KB\n" \
      "$n" "${flags:-preprocess}" "${ans:-none}" "$secs" "$kb"
    if awk -v s="$secs" -v l="$time_limit_ms" 'BEGIN { exit !(s * 1000 > 2 * l) }'; then
      echo "  slower than twice the time limit" >&2
      status=1
    fi
    if [ -z "$flags" ]; then
      # Twice the levels may cost at most about twice the memory.
      if [ "$prev_levels" -gt 0 ] &&
        awk -v a="$prev_kb" -v b="$kb" -v m="$prev_levels" -v n="$n" \
          'BEGIN { exit !(b > 1.5 * a * n / m) }'; then
        echo "  memory grows faster than the levels" >&2
        status=1
      fi
      prev_levels=$n
      prev_kb=$kb
    fi
  done
done
exit $status
