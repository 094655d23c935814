#!/usr/bin/env bash
# Runs orvane, z3 and cvc5 on every .smt2 file under DIR with the same
# per-file time-out and prints, per solver: solved, wrong, unknown/time-out,
# total time, PAR-2 and the ratio of its PAR-2 to the best peer's.
#
#   bench/compare.sh DIR [TIMEOUT_SECONDS] [JOBS]
#
# The expected answer of a file is its folder name (sat/unsat) or, failing
# that, its (set-info :status ...). A wrong answer counts as unsolved (twice
# the time-out in PAR-2) and is listed with its file. A solver that is not
# installed is skipped.
set -u
dir=${1:?usage: bench/compare.sh DIR [TIMEOUT] [JOBS]}
timeout_s=${2:-10}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
orvane_bin=${ORVANE_BIN:-$here/build/bin/orvane}

declare -A cmd
[ -x "$orvane_bin" ] && cmd[orvane]="$orvane_bin"
command -v z3 >/dev/null && cmd[z3]="z3"
command -v cvc5 >/dev/null && cmd[cvc5]="cvc5"
if [ ${#cmd[@]} -eq 0 ]; then
  echo "no solver found" >&2
  exit 1
fi

mapfile -t files < <(find "$dir" -name '*.smt2' | sort)
[ ${#files[@]} -gt 0 ] || { echo "no .smt2 files under $dir" >&2; exit 1; }

expected() {
  local f=$1 parent
  parent=$(basename "$(dirname "$f")")
  case "$parent" in
    sat|unsat) echo "$parent"; return ;;
  esac
  sed -n 's/.*(set-info :status \(sat\|unsat\)).*/\1/p' "$f" | head -1
}
export -f expected

run_one() {
  # prints: file expected answer seconds, tab-separated, since the
  # expected answer may be empty
  local solver=$1 bin=$2 t=$3 f=$4 start end ans
  start=$(date +%s.%N)
  ans=$(timeout "$t" $bin "$f" 2>/dev/null | grep -m1 -E '^(sat|unsat|unknown)$')
  end=$(date +%s.%N)
  [ -n "$ans" ] || ans=timeout
  printf '%s\t%s\t%s\t%s\n' "$f" "$(expected "$f")" "$ans" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}
export -f run_one

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in "${!cmd[@]}"; do
  printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$s" "${cmd[$s]}" "$timeout_s" {} \
    > "$tmp/$s.txt"
done

printf 'files: %d, time-out: %ss\n' "${#files[@]}" "$timeout_s"
printf '%-8s %8s %6s %8s %10s %10s %7s\n' solver solved wrong unk/to time_s par2_s ratio
for s in "${!cmd[@]}"; do
  awk -F'\t' -v t="$timeout_s" -v s="$s" '
    { if ($3 == "sat" || $3 == "unsat") {
        if ($2 != "" && $2 != $3) { wrong++; par2 += 2 * t }
        else { solved++; par2 += $4 }
      } else { unk++; par2 += 2 * t }
      total += $4 }
    END { printf "%s %d %d %d %.3f %.3f\n", s, solved, wrong, unk, total, par2 }' \
    "$tmp/$s.txt"
done > "$tmp/summary.txt"
best=$(awk 'NR == 1 || $6 < m { m = $6 } END { print m }' "$tmp/summary.txt")
# The best PAR-2 is 0 only when every file took no measurable time: then a
# solver with a PAR-2 above 0 is infinitely slower.
awk -v b="$best" '{ r = (b > 0) ? sprintf("%.2f", $6 / b) : ($6 > 0 ? "inf" : "1.00");
  printf "%-8s %8d %6d %8d %10.1f %10.1f %7s\n", $1, $2, $3, $4, $5, $6, r }' \
  "$tmp/summary.txt"
for s in "${!cmd[@]}"; do
  awk -F'\t' -v s="$s" '($3 == "sat" || $3 == "unsat") && $2 != "" && $2 != $3 {
    print "WRONG " s ": " $1 " expected " $2 " got " $3 }' "$tmp/$s.txt"
done
