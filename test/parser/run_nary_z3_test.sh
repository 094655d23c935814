#!/usr/bin/env bash
# Operators applied to three and four arguments, compared with z3: random
# values go through each n-ary operator, z3 gives the value of each term,
# and orvane must find the negated equality unsat. z3 does not read bvsub
# with more than two arguments; it gets the left-nested chain that SMT-LIB
# defines for a left-associative operator.
#
#   run_nary_z3_test.sh ORVANE_BIN [TRIALS]
#
# Exits with 77 (skipped) when z3 is not installed.
set -u
bin=${1:?usage: run_nary_z3_test.sh ORVANE_BIN [TRIALS]}
trials=${2:-12}
if ! command -v z3 >/dev/null 2>&1; then
  echo "skipped: z3 not installed"
  exit 77
fi
RANDOM=4711
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

bits() {  # bits N: N random binary digits
  local s="" i
  for ((i = 0; i < $1; ++i)); do s+=$((RANDOM % 2)); done
  printf '%s' "$s"
}
value() {  # value KIND: a random literal of the kind
  case $1 in
    bool) ((RANDOM % 2)) && printf true || printf false ;;
    bv4) printf '#b%s' "$(bits 4)" ;;
    bv2) printf '#b%s' "$(bits 2)" ;;
    fp) printf '(fp #b%s #b%s #b%s)' "$(bits 1)" "$(bits 3)" "$(bits 2)" ;;
  esac
}

# operator, argument kind, result sort (-: 4 bits, concat: the sum)
ops=(
  "and bool Bool" "or bool Bool" "xor bool Bool" "=> bool Bool"
  "= bool Bool" "distinct bool Bool" "= bv2 Bool" "distinct bv2 Bool"
  "bvadd bv4 -" "bvand bv4 -" "bvmul bv4 -" "bvor bv4 -" "bvxor bv4 -"
  "bvsub bv4 -" "concat bv concat"
  "fp.eq fp Bool" "fp.leq fp Bool" "fp.lt fp Bool" "fp.geq fp Bool"
  "fp.gt fp Bool"
)

n=0
{
  echo "(set-logic ALL)"
} >"$dir/z3.smt2"
: >"$dir/terms"
for entry in "${ops[@]}"; do
  read -r op kind res <<<"$entry"
  for nargs in 3 4; do
    for ((t = 0; t < trials; ++t)); do
      args=()
      width=0
      for ((i = 0; i < nargs; ++i)); do
        if [ "$kind" = bv ]; then
          w=$((1 + RANDOM % 4))
          width=$((width + w))
          args+=("#b$(bits $w)")
        else
          args+=("$(value "$kind")")
        fi
      done
      term="($op ${args[*]})"
      oracle=$term
      if [ "$op" = bvsub ]; then
        oracle=${args[0]}
        for ((i = 1; i < nargs; ++i)); do
          oracle="(bvsub $oracle ${args[i]})"
        done
      fi
      case $res in
        -) rsort="(_ BitVec 4)" ;;
        concat) rsort="(_ BitVec $width)" ;;
        *) rsort=$res ;;
      esac
      echo "(declare-const r$n $rsort)(assert (= r$n $oracle))" >>"$dir/z3.smt2"
      printf '%s\n' "$term" >>"$dir/terms"
      n=$((n + 1))
    done
  done
done
{
  echo "(check-sat)"
  for ((i = 0; i < n; ++i)); do echo "(get-value (r$i))"; done
} >>"$dir/z3.smt2"

z3 "$dir/z3.smt2" >"$dir/z3.out" 2>&1
if [ "$(head -1 "$dir/z3.out")" != sat ]; then
  echo "FAIL: z3 did not answer sat:"
  head -5 "$dir/z3.out"
  exit 1
fi
# Lines "((rI VALUE))", in order.
mapfile -t values < <(tail -n +2 "$dir/z3.out" | sed -E 's/^\(\(r[0-9]+ (.*)\)\)$/\1/')
mapfile -t terms <"$dir/terms"
if [ ${#values[@]} -ne "$n" ]; then
  echo "FAIL: expected $n values from z3, got ${#values[@]}"
  exit 1
fi
for ((i = 0; i < n; ++i)); do
  echo "(push 1)(assert (not (= ${terms[i]} ${values[i]})))(check-sat)(pop 1)"
done >"$dir/orvane.smt2"
"$bin" "$dir/orvane.smt2" >"$dir/orvane.out" 2>&1
mapfile -t answers <"$dir/orvane.out"
fail=0
for ((i = 0; i < n; ++i)); do
  if [ "${answers[i]:-}" != unsat ]; then
    echo "FAIL: ${terms[i]} is ${values[i]} for z3; orvane: ${answers[i]:-<none>}"
    fail=$((fail + 1))
  fi
done
if [ ${#answers[@]} -ne "$n" ]; then
  echo "FAIL: expected $n answers, got ${#answers[@]}"
  tail -3 "$dir/orvane.out"
  fail=$((fail + 1))
fi
echo "$((n - fail)) passed, $fail failed"
[ $fail -eq 0 ]
