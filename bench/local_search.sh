#!/usr/bin/env bash
# Local search against bit-blasting and z3 on satisfiable inputs: orvane with
# bv-solver "prop", "preprop" and "bitblast", and z3, each with the same
# per-file time-out, on
#   - the satisfiable files of ../shared/bench/smtlib/QF_BV (skipped with a
#     message when the corpus is absent), and
#   - a generated family of satisfiable wide-arithmetic problems (widths 32
#     to 1024: products, linear combinations, division and remainder over
#     planted values).
# "prop-nocb" is "prop" without constant-bit detection (--no-prop-const-bits).
# Prints per family and solver: solved, wrong, unknown/time-out, total
# seconds, PAR-2 and the ratio of its PAR-2 to the best one.
#
#   bench/local_search.sh [TIMEOUT_SECONDS] [JOBS]
#
# Every sat answer of orvane is checked by its own model check
# (--check-model); a failed check shows as a wrong answer.
set -u
timeout_s=${1:-10}
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
orvane_bin=${ORVANE_BIN:-$here/build/bin/orvane}
corpus=${ORVANE_QF_BV_SAT:-$here/../shared/bench/smtlib/QF_BV/sat}
[ -x "$orvane_bin" ] || { echo "orvane not found at $orvane_bin" >&2; exit 1; }

declare -A cmd
cmd[prop]="$orvane_bin --bv-solver=prop --check-model"
# Without the bit-blasting that finds constant bits, which dominates on wide
# multipliers.
cmd[prop-nocb]="$orvane_bin --bv-solver=prop --no-prop-const-bits --check-model"
cmd[preprop]="$orvane_bin --bv-solver=preprop --check-model"
cmd[bitblast]="$orvane_bin --bv-solver=bitblast --check-model"
command -v z3 >/dev/null && cmd[z3]="z3"
solvers="prop prop-nocb preprop bitblast"
[ -n "${cmd[z3]:-}" ] && solvers="$solvers z3"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The generated family: every file is satisfied by the values it was built
# from.
mkdir -p "$tmp/wide"
python3 - "$tmp/wide" <<'EOF'
import random, sys
out = sys.argv[1]
rng = random.Random(20261227)
def h(v, w):
    return "(_ bv%d %d)" % (v % (1 << w), w)
n = 0
for w in (32, 64, 128, 256, 512, 1024):
    m = 1 << w
    for k in range(4):
        x, y, z = (rng.randrange(2, m) for _ in range(3))
        a, b = rng.randrange(1, m) | 1, rng.randrange(1, m)
        decl = "".join("(declare-const %s (_ BitVec %d))\n" % (v, w)
                       for v in "xyz")
        probs = {
            # a product with both factors constrained away from 0 and 1
            "mul": "(assert (= (bvmul x y) %s))\n(assert (bvugt x %s))\n"
                   "(assert (bvugt y %s))\n"
                   % (h(x * y, w), h(1, w), h(1, w)),
            # linear combinations over three unknowns
            "lin": "(assert (= (bvadd (bvmul %s x) (bvmul %s y)) %s))\n"
                   "(assert (= (bvadd x (bvmul y z)) %s))\n"
                   "(assert (bvult z %s))\n"
                   % (h(a, w), h(b, w), h(a * x + b * y, w),
                      h(x + y * z, w), h(z + 1, w)),
        }
        # quotient and remainder by a divisor of half the width
        d = max(y >> (w // 2), 2)
        probs["div"] = ("(assert (= (bvudiv x y) %s))\n"
                        "(assert (= (bvurem x y) %s))\n"
                        "(assert (bvugt y %s))\n"
                        % (h(x // d, w), h(x % d, w), h(1, w)))
        for name, body in probs.items():
            n += 1
            with open("%s/wide_%s_%d_%d.smt2" % (out, name, w, k), "w") as f:
                f.write("(set-logic QF_BV)\n(set-info :status sat)\n" + decl +
                        body + "(check-sat)\n")
EOF

run_one() {
  # prints: file answer seconds
  local bin=$1 t=$2 f=$3 start end ans
  start=$(date +%s.%N)
  ans=$(timeout "$t" $bin "$f" 2>&1 | grep -m1 -E '^(sat|unsat|unknown)$|error')
  end=$(date +%s.%N)
  case "$ans" in
    sat|unsat|unknown) ;;
    *error*) ans=error ;;
    *) ans=timeout ;;
  esac
  printf '%s %s %s\n' "$f" "$ans" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}
export -f run_one

report() {
  local name=$1 dir=$2
  mapfile -t files < <(find "$dir" -name '*.smt2' | sort)
  printf '\n%s: %d files, time-out %ss\n' "$name" "${#files[@]}" "$timeout_s"
  for s in $solvers; do
    printf '%s\n' "${files[@]}" |
      xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "${cmd[$s]}" "$timeout_s" {} \
      > "$tmp/$name.$s.txt"
    awk -v t="$timeout_s" -v s="$s" '
      { if ($2 == "sat") { solved++; par2 += $3 }
        else if ($2 == "unsat" || $2 == "error") { wrong++; par2 += 2 * t }
        else { unk++; par2 += 2 * t }
        total += $3 }
      END { printf "%s %d %d %d %.1f %.1f\n", s, solved, wrong, unk, total, par2 }' \
      "$tmp/$name.$s.txt"
  done > "$tmp/$name.summary"
  local best
  best=$(awk 'NR == 1 || $6 < m { m = $6 } END { print m }' "$tmp/$name.summary")
  printf '%-9s %7s %6s %8s %10s %10s %7s\n' solver solved wrong unk/to time_s par2_s ratio
  awk -v b="$best" '{ r = (b > 0) ? $6 / b : 1;
    printf "%-9s %7d %6d %8d %10.1f %10.1f %7.2f\n", $1, $2, $3, $4, $5, $6, r }' \
    "$tmp/$name.summary"
  for s in $solvers; do
    awk -v s="$s" '$2 == "unsat" || $2 == "error" { print "WRONG " s ": " $1 " " $2 }' \
      "$tmp/$name.$s.txt"
  done
}

if [ -d "$corpus" ]; then
  report QF_BV-sat "$corpus"
else
  echo "corpus not found at $corpus: skipping the QF_BV files"
fi
report wide-arith "$tmp/wide"
