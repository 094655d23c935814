#!/usr/bin/env bash
# Time of orvane with abstraction refinement on (the default) and off, and of
# z3 and cvc5 when installed, on the wide-arithmetic files of the QF_BV
# corpus (commute*, distrib* and every file with a bvmul, bvudiv or bvurem
# of 33 bits or more) and on a generated family of 33- to 64-bit
# multiplication and division problems and wide (64- to 512-bit) families.
#
#   bench/abstraction.sh [TIMEOUT_SECONDS] [CORPUS_DIR]
#
# Prints one line per file: name, expected answer, then answer and seconds
# per configuration (a time-out prints "timeout" and counts the limit), and
# the ratio of abstraction on to off; then totals, solved counts and the
# worst ratio.
set -u
timeout_s=${1:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=${2:-$here/../shared/bench/smtlib/QF_BV}
orvane_bin=${ORVANE_BIN:-$here/build/bin/orvane}
[ -x "$orvane_bin" ] || { echo "no orvane at $orvane_bin (set ORVANE_BIN)" >&2; exit 1; }

declare -a names cmds
names+=(on);  cmds+=("$orvane_bin")
names+=(off); cmds+=("$orvane_bin --abstraction=false")
command -v z3 >/dev/null && { names+=(z3); cmds+=("z3 -smt2"); }
command -v cvc5 >/dev/null && { names+=(cvc5); cmds+=("cvc5"); }

gen=$(mktemp -d)
trap 'rm -rf "$gen"' EXIT
# Factorisation (sat): x * y = p with 1 < x, y and p < 2^(w/2) a product of
# two primes; division by a multiple (unsat): (x * c) / c = x without
# overflow; remainder bound (unsat): x % s >= s for s != 0.
for w in 33 40 48 56 64; do
  p=$(( 1000003 * 999983 ))
  [ $w -lt 41 ] && p=$(( 65521 * 65519 ))
  cat > "$gen/factor$w.smt2" <<EOT
(set-info :status sat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(declare-const y (_ BitVec $w))
(assert (= (bvmul x y) (_ bv$p $w)))
(assert (bvugt x (_ bv1 $w)))
(assert (bvugt y (_ bv1 $w)))
(assert (bvult x (_ bv$((1 << 24)) $w)))
(assert (bvult y (_ bv$((1 << 24)) $w)))
(check-sat)
EOT
  cat > "$gen/divmul$w.smt2" <<EOT
(set-info :status unsat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(assert (bvult x (_ bv$((1 << 20)) $w)))
(assert (distinct (bvudiv (bvmul x (_ bv1000 $w)) (_ bv1000 $w)) x))
(check-sat)
EOT
  cat > "$gen/rembound$w.smt2" <<EOT
(set-info :status unsat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(declare-const s (_ BitVec $w))
(assert (distinct s (_ bv0 $w)))
(assert (bvuge (bvurem x s) s))
(check-sat)
EOT
done

# Wide families, 64 to 512 bits: factorisation of a smaller semiprime
# (sat); quotient and remainder of a product by a bounded divisor (sat);
# a remainder of a product with a quotient of a multiple (sat), which needs
# the circuits of every operator in the end.
for w in 64 128 256 512; do
  cat > "$gen/factor_w$w.smt2" <<EOT
(set-info :status sat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(declare-const y (_ BitVec $w))
(assert (= (bvmul x y) (_ bv$(( 65521 * 65519 )) $w)))
(assert (bvugt x (_ bv1 $w)))
(assert (bvugt y (_ bv1 $w)))
(assert (bvult x (_ bv$((1 << 24)) $w)))
(assert (bvult y (_ bv$((1 << 24)) $w)))
(check-sat)
EOT
  cat > "$gen/mixed_qr_w$w.smt2" <<EOT
(set-info :status sat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(declare-const y (_ BitVec $w))
(declare-const z (_ BitVec $w))
(assert (= (bvudiv (bvmul x y) z) (_ bv1234567 $w)))
(assert (= (bvurem (bvmul x y) z) (_ bv89 $w)))
(assert (bvugt z (_ bv1000 $w)))
(assert (bvult z (_ bv2000 $w)))
(assert (bvugt x (_ bv1 $w)))
(assert (bvugt y (_ bv1 $w)))
(check-sat)
EOT
  cat > "$gen/mixed_pl_w$w.smt2" <<EOT
(set-info :status sat)
(set-logic QF_BV)
(declare-const x (_ BitVec $w))
(declare-const y (_ BitVec $w))
(assert (= (bvurem (bvmul x y) (_ bv1000003 $w)) (_ bv5 $w)))
(assert (= (bvudiv (bvmul x (_ bv3 $w)) y) (_ bv7 $w)))
(assert (bvugt y (_ bv1 $w)))
(check-sat)
EOT
  for f in divmul rembound; do
    sed "s/ 64)/ $w)/g" "$gen/${f}64.smt2" > "$gen/${f}_w$w.smt2"
  done
done

files=("$gen"/*.smt2)
if [ -d "$corpus" ]; then
  while IFS= read -r f; do files+=("$f"); done < <(
    grep -lE '\(_ BitVec (3[3-9]|[4-9][0-9]|[0-9]{3,})\)' -r "$corpus" --include='*.smt2' |
      xargs grep -lE 'bvmul|bvudiv|bvurem' | sort)
else
  echo "corpus $corpus absent: generated family only" >&2
fi

expected() {
  case "$1" in
    */sat/*) echo sat ;;
    */unsat/*) echo unsat ;;
    *) sed -n 's/.*(set-info :status \([a-z]*\)).*/\1/p' "$1" | head -1 ;;
  esac
}

printf '%-40s %-6s' file expect
for n in "${names[@]}"; do printf ' %-16s' "$n"; done
printf ' %8s\n' on/off
declare -A total solved
worst=0 worst_file=-
for f in "${files[@]}"; do
  printf '%-40s %-6s' "$(basename "$f")" "$(expected "$f")"
  declare -A secs=()
  for i in "${!names[@]}"; do
    start=$(date +%s.%N)
    res=$(timeout "$timeout_s" ${cmds[$i]} "$f" 2>/dev/null | head -1)
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    case "$res" in sat|unsat) solved[${names[$i]}]=$(( ${solved[${names[$i]}]:-0} + 1 )) ;; *) res=timeout; t=$timeout_s ;; esac
    secs[${names[$i]}]=$t
    total[${names[$i]}]=$(echo "${total[${names[$i]}]:-0} + $t" | bc)
    printf ' %-7s %8.2f' "$res" "$t"
  done
  # A time-out counts as the limit; below 0.2 s the ratio is noise.
  ratio=$(echo "scale=2; on = ${secs[on]}; off = ${secs[off]}; if (off < 0.2) off = 0.2; if (on < 0.2) on = 0.2; on / off" | bc)
  printf ' %8.2f\n' "$ratio"
  if [ "$(echo "$ratio > $worst" | bc)" = 1 ]; then worst=$ratio worst_file=$(basename "$f"); fi
done
printf '%-47s' total
for n in "${names[@]}"; do printf ' %16.2f' "${total[$n]}"; done
echo
printf '%-47s' solved
for n in "${names[@]}"; do printf ' %16d' "${solved[$n]:-0}"; done
echo
echo "worst on/off: $worst ($worst_file)"
