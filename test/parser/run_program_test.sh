#!/usr/bin/env bash
# The command-line program as a user meets it: --version, bad options, input
# from '-', pushes of many levels under limits, and SIGINT and SIGTERM during
# a check.
#
#   run_program_test.sh ORVANE_BIN
set -u
bin=${1:?usage: run_program_test.sh ORVANE_BIN}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

check() {  # check NAME CONDITION-RESULT DETAIL
  if [ "$2" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $1: $3"
  fi
}

# expect_run NAME EXPECTED_RC EXPECTED_OUTPUT ARGS...: stdout and exit code.
expect_run() {
  local name=$1 rc_want=$2 out_want=$3 out rc
  shift 3
  out=$("$bin" "$@" </dev/null 2>"$dir/err")
  rc=$?
  [ $rc -eq "$rc_want" ] && [ "$out" = "$out_want" ]
  check "$name" $? "exit $rc, output '$out', stderr '$(cat "$dir/err")'"
}

# --version: one line, exit 0.
out=$("$bin" --version)
rc=$?
[ $rc -eq 0 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] &&
  printf '%s\n' "$out" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+'
check "--version" $? "exit $rc, output '$out'"

# Bad options: one clean line that names the option, exit 1.
expect_run "unknown option" 1 "(error \"invalid option '--no-such-option'\")" \
  --no-such-option
expect_run "unknown short option" 1 "(error \"invalid option '-Q'\")" -Q
expect_run "bad value" 1 \
  "(error \"invalid value 'abc' for numeric option '--time-limit-per'\")" \
  --time-limit-per=abc
expect_run "missing value" 1 "(error \"missing value for option '-T'\")" -T
expect_run "bad mode" 1 \
  "(error \"invalid mode 'bogus' for option '--sat-solver'\")" \
  --sat-solver=bogus
for backend in cms:CryptoMiniSat gimsatul:Gimsatul kissat:Kissat; do
  expect_run "sat-solver ${backend%%:*}" 1 \
    "(error \"invalid configuration for option --sat-solver, ${backend#*:} not compiled in\")" \
    --sat-solver="${backend%%:*}"
done

# --help: the back ends not built and the options without effect apart.
out=$("$bin" --help)
rc=$?
[ $rc -eq 0 ] &&
  printf '%s\n' "$out" | grep -Fxq "      backend SAT solver [default: cadical, modes: cadical; not supported yet: cms, gimsatul, kissat]" &&
  printf '%s\n' "$out" | grep -Fxq "Accepted, but without effect (not supported yet):" &&
  printf '%s\n' "$out" | grep -Fxq "  --nthreads --dbg-rw-node-thresh --dbg-pp-node-thresh" &&
  ! printf '%s\n' "$out" | grep -q -- "--nthreads <n>" &&
  printf '%s\n' "$out" | grep -Fxq "  -T, --time-limit-per <n>"
check "--help" $? "exit $rc, output '$out'"
expect_run "btor2 missing file" 1 "(error \"failed to open 'some.btor2'\")" \
  --lang btor2 some.btor2

# A numeric value is a whole number: trailing text is refused, and a
# negative one is named as given.
expect_run "trailing text" 1 \
  "(error \"invalid value '10x' for numeric option '-T'\")" -T 10x
expect_run "trailing text after =" 1 \
  "(error \"invalid value '10x' for numeric option '--time-limit-per'\")" \
  --time-limit-per=10x
expect_run "trailing text of a level" 1 \
  "(error \"invalid value '2x' for numeric option '-v'\")" -v 2x
expect_run "negative value" 1 \
  "(error \"invalid value '-1' for numeric option '-T', minimum is 0\")" -T -1

# -v counts one up per bare use, up to its maximum 4; a number after it is
# the level itself, anything else the next option or the file.
echo '(check-sat)' >"$dir/sat.smt2"
too_verbose="(error \"invalid value '' for numeric option '-v', maximum is 4\")"
expect_run "bare -v before the file" 0 sat -v "$dir/sat.smt2"
expect_run "bare -v after the file" 0 sat "$dir/sat.smt2" -v
expect_run "bare -v before an option" 0 sat -v -T 100 "$dir/sat.smt2"
expect_run "four bare -v" 0 sat -v -v -v -v "$dir/sat.smt2"
expect_run "five bare -v" 1 "$too_verbose" -v -v -v -v -v "$dir/sat.smt2"
expect_run "-v 3 then bare -v" 0 sat -v 3 -v "$dir/sat.smt2"
expect_run "-v 3 then two bare -v" 1 "$too_verbose" -v 3 -v -v "$dir/sat.smt2"
expect_run "-v 5" 1 \
  "(error \"invalid value '5' for numeric option '-v', maximum is 4\")" -v 5

# '-' reads standard input, as no file does.
script='(declare-const a (_ BitVec 4))(assert (= (bvsub a #x1 #x2) #x0))(check-sat)'
for arg in - ""; do
  out=$(printf '%s\n' "$script" | "$bin" $arg 2>&1)
  rc=$?
  [ $rc -eq 0 ] && [ "$out" = sat ]
  check "stdin '$arg'" $? "exit $rc, output '$out'"
done
# --lang btor2 reads BTOR2 from standard input too, and -m prints the value.
btor='1 sort bitvec 4\n2 input 1 a\n3 constd 1 3\n4 sub 1 2 3\n5 zero 1\n6 eq 1 4 5\n7 bad 6 p\n'
out=$(printf "$btor" | "$bin" --lang btor2 -m - 2>&1)
rc=$?
[ $rc -eq 0 ] && [ "$out" = "$(printf 'Bad property 7 (p) satisfiable.\n2 0011 a')" ]
check "btor2 stdin" $? "exit $rc, output '$out'"

# Pushes of the largest count are kept without a cost per level: the
# script ends far below the limits it runs under.
cat >"$dir/push.smt2" <<'EOF'
(set-logic QF_BV)
(declare-const x (_ BitVec 8))
(push 4294967295)
(assert (= x #x01))
(push 4294967295)
(assert (= x #x02))
(check-sat)
(pop 4294967295)
(check-sat)
(pop 4294967294)
(check-sat)
(pop 1)
(assert (= x #x03))
(check-sat)
EOF
# A sanitizer build reserves terabytes of shadow memory up front, which the
# address-space cap would refuse: it runs without the cap.
cap=4000000
ldd "$bin" 2>/dev/null | grep -q libasan && cap=unlimited
out=$(ulimit -v $cap; timeout 60 "$bin" --time-limit-per=1000 \
  --memory-limit=500 "$dir/push.smt2" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ "$out" = "$(printf 'unsat\nsat\nsat\nsat')" ]
check "push 4294967295" $? "exit $rc, output '$out'"

# A check far beyond a few seconds: a 64-bit product of two 30-bit primes.
cat >"$dir/hard.smt2" <<'EOF'
(set-logic QF_BV)
(declare-const a (_ BitVec 64))
(declare-const b (_ BitVec 64))
(assert (= (bvmul a b) #x069cd5171f09b0c5))
(assert (bvugt a #x0000000000000001))
(assert (bvugt b #x0000000000000001))
(assert (bvult a #x0000000100000000))
(assert (bvult b #x0000000100000000))
(check-sat)
(echo "not reached")
EOF
# A signal stops the check, which answers unknown, and the program, with
# 128 plus the signal's number. Started with '&' from this script, the
# program inherits SIGINT ignored, as any background job does.
for sig in INT TERM; do
  "$bin" "$dir/hard.smt2" >"$dir/out.$sig" 2>&1 &
  pid=$!
  sleep 1
  kill -s $sig $pid
  # Bounded wait: a program that ignores the signal is killed after 30 s.
  for ((i = 0; i < 300; ++i)); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -9 $pid 2>/dev/null
  wait $pid
  rc=$?
  want=$([ $sig = INT ] && echo 130 || echo 143)
  out=$(cat "$dir/out.$sig")
  [ $rc -eq "$want" ] && [ "$out" = unknown ]
  check "SIG$sig" $? "exit $rc (want $want), output '$out'"
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
