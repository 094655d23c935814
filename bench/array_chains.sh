#!/usr/bin/env bash
# Generates store/select chains of depth 10 to 1,000 and runs bench/compare.sh
# on them. Each depth gives a sat file (a read through the whole chain at an
# index that may hit any store) and an unsat one (the same chain, read back
# at every stored index with the stored value contradicted at the last).
#
#   bench/array_chains.sh [TIMEOUT_SECONDS] [JOBS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d /tmp/orvane_array_chains_XXXXXX)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/sat" "$out/unsat"

gen() {
  local depth=$1 kind=$2 i
  echo "(set-logic QF_ABV)"
  echo "(declare-const a (Array (_ BitVec 32) (_ BitVec 32)))"
  for ((i = 0; i < depth; i++)); do
    echo "(declare-const i$i (_ BitVec 32))"
    echo "(declare-const v$i (_ BitVec 32))"
  done
  echo "(declare-const j (_ BitVec 32))"
  local t="a"
  for ((i = 0; i < depth; i++)); do
    t="(store $t i$i v$i)"
  done
  echo "(define-fun s () (Array (_ BitVec 32) (_ BitVec 32)) $t)"
  # Distinct stored indices.
  for ((i = 1; i < depth; i++)); do
    echo "(assert (bvult i$((i - 1)) i$i))"
  done
  if [ "$kind" = sat ]; then
    echo "(assert (= (select s j) (bvadd (select a j) #x00000001)))"
  else
    for ((i = 0; i < depth; i += 7)); do
      echo "(assert (= (select s i$i) v$i))"
    done
    echo "(assert (not (= (select s i$((depth - 1))) v$((depth - 1)))))"
  fi
  echo "(check-sat)"
}

for depth in 10 30 100 300 1000; do
  gen $depth sat >"$out/sat/chain_$depth.smt2"
  gen $depth unsat >"$out/unsat/chain_$depth.smt2"
done
"$here/compare.sh" "$out" "${1:-60}" "${2:-$(nproc)}"
