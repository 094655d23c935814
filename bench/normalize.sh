#!/usr/bin/env bash
# Equivalences by associativity, commutativity and distributivity of bvmul
# and bvadd, 8 to 64 bits, the commute/distrib files of the QF_BV corpus and
# its ten files richest in bvadd and bvmul: bench/compare.sh with
# normalization on and off, then per file the AIG sizes that the
# normalization pass scores (as they stand, pass 1, pass 2) and the times
# with normalization on and off. Then the families subtraction
# (x*(c-d) = c*x - d*x), powers (a+b)^n for n = 2..4 against their
# binomial expansion, and products of 3 to 6 binomials against their
# expansion and against a shuffle, 8 to 64 bits: per file our seconds
# against z3's and cvc5's ("to" for a time-out).
#
#   bench/normalize.sh [TIMEOUT_SECONDS] [JOBS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
timeout_s=${1:-10}
jobs=${2:-$(nproc)}
bin=${ORVANE_BIN:-$here/../build/bin/orvane}
corpus=$here/../../shared/bench/smtlib/QF_BV
out=$(mktemp -d /tmp/orvane_normalize_XXXXXX)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/gen/sat" "$out/gen/unsat" "$out/corpus/unsat" "$out/fam/unsat"

python3 - "$out/gen" <<'PY'
import random, sys
out = sys.argv[1]
rng = random.Random(1)

def bv(w, n):
    return "".join("(declare-const %s%d (_ BitVec %d))\n" % ("x", i, w) for i in range(n))

def prod(ts):
    t = ts[0]
    for s in ts[1:]:
        t = "(bvmul %s %s)" % (t, s)
    return t

def add(ts):
    t = ts[0]
    for s in ts[1:]:
        t = "(bvadd %s %s)" % (t, s)
    return t

def write(name, status, w, n, l, r):
    with open("%s/%s/%s_w%d.smt2" % (out, status, name, w), "w") as f:
        f.write("(set-logic QF_BV)\n" + bv(w, n))
        f.write("(assert (not (= %s %s)))\n(check-sat)\n" % (l, r))

for w in (8, 16, 32, 64):
    x = ["x%d" % i for i in range(8)]
    write("assoc", "unsat", w, 3, prod([prod(x[:2]), x[2]]),
          "(bvmul x0 (bvmul x1 x2))")
    write("distrib", "unsat", w, 3, "(bvmul x0 (bvadd x1 x2))",
          add(["(bvmul x0 x1)", "(bvmul x0 x2)"]))
    for n in (4, 6, 8):
        ys = x[:n]
        zs = ys[:]
        rng.shuffle(zs)
        write("commute%d" % n, "unsat", w, n, prod(ys), prod(zs))
    # (a+b)*(c+d)*(e+f) against its expansion.
    pairs = [("x0", "x1"), ("x2", "x3"), ("x4", "x5")]
    l = prod([add(list(p)) for p in pairs])
    mono = [prod([a, b, c]) for a in pairs[0] for b in pairs[1] for c in pairs[2]]
    rng.shuffle(mono)
    write("expand3", "unsat", w, 6, l, add(mono))
    # a chain of distributions and re-associations.
    write("chain", "unsat", w, 4,
          "(bvmul (bvadd x0 x1) (bvmul x2 (bvadd x3 x0)))",
          add(["(bvmul x2 (bvmul x0 x3))", "(bvmul (bvmul x0 x0) x2)",
               "(bvmul x1 (bvmul x3 x2))", "(bvmul x2 (bvmul x1 x0))"]))
    # Not equivalent: the last monomial is missing.
    write("distrib_missing", "sat", w, 3, "(bvmul x0 (bvadd x1 x2))",
          add(["(bvmul x0 x1)", "x2"]))

# The families, in a folder of their own.
import itertools
from math import comb
fam = out + "/../fam"
def famwrite(name, w, n, l, r):
    with open("%s/unsat/%s_w%d.smt2" % (fam, name, w), "w") as f:
        f.write("(set-logic QF_BV)\n" + bv(w, n))
        f.write("(assert (not (= %s %s)))\n(check-sat)\n" % (l, r))
for w in (8, 16, 32, 64):
    famwrite("sub", w, 3, "(bvmul x0 (bvsub x1 x2))",
             "(bvsub (bvmul x1 x0) (bvmul x2 x0))")
    for n in (2, 3, 4):
        mono = []
        for i in range(n + 1):
            m = prod(["x0"] * (n - i) + ["x1"] * i)
            c = comb(n, i)
            mono.append(m if c == 1 else "(bvmul (_ bv%d %d) %s)" % (c, w, m))
        rng.shuffle(mono)
        famwrite("pow%d" % n, w, 2, prod(["(bvadd x0 x1)"] * n), add(mono))
    for n in (3, 4, 5, 6):
        x = ["x%d" % i for i in range(2 * n)]
        pairs = [[x[2 * i], x[2 * i + 1]] for i in range(n)]
        l = prod([add(p) for p in pairs])
        mono = []
        for c in itertools.product(*pairs):
            c = list(c)
            rng.shuffle(c)
            mono.append(prod(c))
        rng.shuffle(mono)
        famwrite("expand%d" % n, w, 2 * n, l, add(mono))
        sp = [p[::-1] if rng.random() < 0.5 else p for p in pairs]
        rng.shuffle(sp)
        famwrite("shuffle%d" % n, w, 2 * n, l, prod([add(p) for p in sp]))
PY

if [ -d "$corpus" ]; then
  find "$corpus" \( -name 'commute*' -o -name 'distrib*' \) -exec cp {} "$out/corpus/unsat/" \;
  mkdir -p "$out/corpus/sat"
  find "$corpus" -name '*.smt2' | while read -r f; do
    echo "$(grep -o 'bvadd\|bvmul' "$f" | wc -l) $f"
  done | sort -rn | head -10 | while read -r n f; do
    cp "$f" "$out/corpus/$(basename "$(dirname "$f")")/"
  done
fi

cat > "$out/orvane-off" <<SH
#!/bin/sh
exec "$bin" --pp-normalize=false "\$@"
SH
chmod +x "$out/orvane-off"

for set in gen corpus; do
  [ -n "$(ls -A "$out/$set/unsat")" ] || continue
  echo "== $set, normalization on"
  ORVANE_BIN=$bin bash "$here/compare.sh" "$out/$set" "$timeout_s" "$jobs"
  echo "== $set, normalization off (orvane only)"
  # compare.sh runs the reference solvers again; only our line is new.
  ORVANE_BIN=$out/orvane-off bash "$here/compare.sh" "$out/$set" \
    "$timeout_s" "$jobs" | grep -v -E '^(z3|cvc5) '
done

echo "== AIG and-gates scored by the normalization pass (as they stand, pass 1, pass 2; one triple per scoring) and seconds with normalization on / off"
secs() {
  local start end
  start=$(date +%s.%N)
  timeout "$timeout_s" "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
for f in $(find "$out/gen" "$out/corpus" -name '*.smt2' | sort); do
  sizes=$(timeout "$timeout_s" "$bin" -v 1 "$f" 2>&1 |
    sed -n 's/.*AIG size \(initial\|pass 1\|pass 2\): *\([0-9]*\).*/\2/p' | tr '\n' ' ')
  printf '%-28s on %5s s, off %5s s, %s\n' "$(basename "$f")" \
    "$(secs "$bin" "$f")" "$(secs "$out/orvane-off" "$f")" \
    "${sizes:-no scoring: an assertion became false, or nothing changed}"
done

echo "== families: seconds of orvane, z3 and cvc5 (to: time-out at ${timeout_s} s)"
ORVANE_BIN=$bin bash "$here/compare.sh" "$out/fam" "$timeout_s" "$jobs"
famsecs() {
  local start end ans
  start=$(date +%s.%N)
  ans=$(timeout "$timeout_s" "$@" 2>/dev/null | grep -m1 -E '^(sat|unsat)$')
  end=$(date +%s.%N)
  if [ -n "$ans" ]; then
    awk -v a="$start" -v b="$end" -v r="$ans" 'BEGIN { printf "%.2f%s", b - a, r == "unsat" ? "" : "!" }'
  else
    printf 'to'
  fi
}
printf '%-16s %8s %8s %8s\n' file orvane z3 cvc5
for f in $(find "$out/fam" -name '*.smt2' | sort -V); do
  printf '%-16s %8s %8s %8s\n' "$(basename "$f" .smt2)" "$(famsecs "$bin" "$f")" \
    "$(command -v z3 >/dev/null && famsecs z3 "$f" || echo -)" \
    "$(command -v cvc5 >/dev/null && famsecs cvc5 "$f" || echo -)"
done
