#!/usr/bin/env bash
# bench/compare.sh on fake solvers with planted answers: a wrong answer
# counts as unsolved (twice the time-out in PAR-2) and is listed with its
# file and solver, a file without an expected answer counts as solved, a
# time-out as unsolved.
#
#   run_compare_test.sh COMPARE_SH
set -u
compare=${1:?usage: run_compare_test.sh COMPARE_SH}
compare=$(cd "$(dirname "$compare")" && pwd)/$(basename "$compare")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/in/sat" "$tmp/in/unsat"
echo '(check-sat)' > "$tmp/in/sat/a.smt2"
echo '(check-sat)' > "$tmp/in/unsat/b.smt2"
printf '(set-info :status sat)\n(check-sat)\n' > "$tmp/in/c.smt2"
echo '(check-sat)' > "$tmp/in/d.smt2"
echo '(check-sat)' > "$tmp/in/unsat/e f.smt2"
# Each fake answers by the file's name: "case NAME) ANSWER" lines.
fake() {
  local name=$1
  shift
  {
    echo '#!/bin/sh'
    echo 'case "$(basename "$1")" in'
    printf '  %s;;\n' "$@"
    echo 'esac'
  } > "$tmp/bin/$name"
  chmod +x "$tmp/bin/$name"
}
# orvane: wrong on b, unknown on c.
fake orvane 'a.smt2) echo sat' 'b.smt2) echo sat' 'c.smt2) echo unknown' \
  '*) echo unsat'
# z3: wrong on "e f".
fake z3 'a.smt2|c.smt2) echo sat' 'e\ f.smt2) echo sat' '*) echo unsat'
# cvc5: runs out of time on c.
fake cvc5 'a.smt2) echo sat' 'c.smt2) exec sleep 60' '*) echo unsat'

out=$(cd "$tmp" && PATH="$tmp/bin:$PATH" ORVANE_BIN="$tmp/bin/orvane" \
  bash "$compare" in 2 2)
echo "$out"
fail=0
check() {
  # solver solved wrong unk/to minimum-PAR-2 maximum-PAR-2
  local row
  row=$(echo "$out" | awk -v s="$1" '$1 == s')
  if ! echo "$row" | awk -v a="$2" -v b="$3" -v c="$4" -v lo="$5" -v hi="$6" \
      '{ exit !($2 == a && $3 == b && $4 == c && $6 >= lo && $6 < hi) }'; then
    echo "FAIL: $1: expected solved $2, wrong $3, unk/to $4, PAR-2 in [$5, $6): $row"
    fail=1
  fi
}
check orvane 3 1 1 8 12
check z3 4 1 0 4 8
check cvc5 4 0 1 4 8
# The best PAR-2 is z3's or cvc5's, both about 4; orvane's about 8.
ratio=$(echo "$out" | awk '$1 == "orvane" { print $7 }')
if ! awk -v r="$ratio" 'BEGIN { exit !(r > 1.2) }'; then
  echo "FAIL: orvane's ratio $ratio, expected above 1.2"
  fail=1
fi
wrong=$(echo "$out" | grep '^WRONG' | sort)
want=$(printf '%s\n' 'WRONG orvane: in/unsat/b.smt2 expected unsat got sat' \
  'WRONG z3: in/unsat/e f.smt2 expected unsat got sat' | sort)
if [ "$wrong" != "$want" ]; then
  printf 'FAIL: wrong answers listed as\n%s\nexpected\n%s\n' "$wrong" "$want"
  fail=1
fi
exit $fail
