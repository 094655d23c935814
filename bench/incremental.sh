#!/usr/bin/env bash
# Incremental bit-vector runs: 500 rounds of push / assert two constraints /
# check-sat / pop over one 32-bit formula, and 1,000 check-sat-assuming calls
# over three literals each on the same formula. Prints, per solver (orvane,
# z3, cvc5 --incremental; one at a time, each script in turn), the answers,
# the total seconds, the mean milliseconds per check over the first and the
# last tenth of the run, and the solver's resident size (read from /proc)
# after the first check, after the first tenth and at the end, and its peak.
# Then orvane once more on each script with produce-interpolants.
#
#   bench/incremental.sh [SEED] [ROUNDS] [ASSUMING_CHECKS]
#
# The scripts are written under a temporary directory; ORVANE_BIN names the
# binary (default: build/bin/orvane).
set -u
seed=${1:-1}
rounds=${2:-500}
checks=${3:-1000}
here=$(cd "$(dirname "$0")/.." && pwd)
orvane_bin=${ORVANE_BIN:-$here/build/bin/orvane}
driver=$here/bench/incremental.py
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$driver" gen pushpop "$seed" "$rounds" "$tmp/pushpop.smt2"
python3 "$driver" gen assuming "$seed" "$checks" "$tmp/assuming.smt2"

declare -a names cmds
[ -x "$orvane_bin" ] && names+=(orvane) && cmds+=("$orvane_bin")
command -v z3 >/dev/null && names+=(z3) && cmds+=("z3 -in")
command -v cvc5 >/dev/null && names+=(cvc5) && cmds+=("cvc5 --incremental --lang smt2")

for script in pushpop assuming; do
  echo "== $script (seed $seed)"
  for i in "${!names[@]}"; do
    printf '%-7s %s\n' "${names[$i]}" \
      "$(python3 "$driver" run "$tmp/$script.smt2" ${cmds[$i]} 2>&1)"
  done
done

if [ -x "$orvane_bin" ]; then
  for script in pushpop assuming; do
    printf '%-7s %s\n' "itp" "$script $(python3 "$driver" run "$tmp/$script.smt2" \
      "$orvane_bin" --produce-interpolants 2>&1)"
  done
fi
