#!/usr/bin/env python3
"""Seeded families of word-level bit-vector files for bench/compare.sh:
linear equation systems with odd (and some even) coefficients, and
equalities between concatenations of extractions of wide words, at widths
8 to 64. Files are written under DIR/sat and DIR/unsat by expected answer.

  word_families.py DIR [SEED] [PER_WIDTH]
"""
import os
import random
import sys

WIDTHS = [8, 16, 32, 64]


def hexv(v, w):
    if w % 4 == 0:
        return "#x%0*x" % (w // 4, v & ((1 << w) - 1))
    return "#b" + format(v & ((1 << w) - 1), "0%db" % w)


def linear(rng, w, n, unsat):
    """n equations sum_j a_ij x_j = b_i over n variables with a hidden
    solution; an unsat file adds an equation that contradicts an odd
    multiple of another one."""
    mask = (1 << w) - 1
    sol = [rng.getrandbits(w) for _ in range(n)]
    lines = ["(set-logic QF_BV)"]
    lines += ["(declare-const x%d (_ BitVec %d))" % (j, w) for j in range(n)]
    rows = []
    for i in range(n):
        coeffs = [rng.getrandbits(w) | (1 if rng.random() < 0.8 else 0) for _ in range(n)]
        rows.append(coeffs)
        b = sum(c * s for c, s in zip(coeffs, sol)) & mask
        terms = ["(bvmul %s x%d)" % (hexv(c, w), j) for j, c in enumerate(coeffs)]
        lines.append("(assert (= (bvadd %s) %s))" % (" ".join(terms), hexv(b, w)))
    if unsat:
        k = rng.getrandbits(w) | 1
        coeffs = [(k * c) & mask for c in rows[0]]
        b = (k * sum(c * s for c, s in zip(rows[0], sol)) + 1 + 2 * rng.getrandbits(w - 1)) & mask
        terms = ["(bvmul %s x%d)" % (hexv(c, w), j) for j, c in enumerate(coeffs)]
        lines.append("(assert (= (bvadd %s) %s))" % (" ".join(terms), hexv(b, w)))
    # Something non-linear over the solved variables keeps the check honest.
    lines.append("(assert (bvule (bvmul x0 x1) %s))" % hexv(max(sol[0] * sol[1] & mask, 1), w))
    lines.append("(check-sat)")
    return "\n".join(lines) + "\n"


def concat(rng, w, n, unsat):
    """Words y0..y(n-1) cut into random slices; equalities between
    concatenations of slices of different words, all true of a hidden
    solution (a false one for unsat)."""
    sol = [rng.getrandbits(w) for _ in range(n)]
    lines = ["(set-logic QF_BV)"]
    lines += ["(declare-const y%d (_ BitVec %d))" % (j, w) for j in range(n)]

    def slices():
        cuts = sorted(rng.sample(range(1, w), 3))
        bounds = [0] + cuts + [w]
        return [(bounds[i + 1] - 1, bounds[i]) for i in range(len(bounds) - 1)]

    def value(j, hi, lo):
        return (sol[j] >> lo) & ((1 << (hi - lo + 1)) - 1)

    specs = []
    for e in range(2 * n):
        a, b = rng.sample(range(n), 2)
        # The same widths on both sides: slices of a against slices of b at
        # the same positions, with b's bits made equal to a's there.
        parts = slices()
        hi, lo = parts[rng.randrange(len(parts))]
        mask = ((1 << (hi - lo + 1)) - 1) << lo
        sol[b] = (sol[b] & ~mask) | (sol[a] & mask)
        specs.append((a, b, parts, hi, lo))
    for a, b, parts, hi, lo in specs:
        if value(a, hi, lo) != value(b, hi, lo):
            continue  # a later equation changed these bits
        left = " ".join("((_ extract %d %d) y%d)" % (h, l, a) for h, l in reversed(parts))
        right = " ".join("((_ extract %d %d) y%d)" % (h, l, b if (h, l) == (hi, lo) else a)
                         for h, l in reversed(parts))
        lines.append("(assert (= (concat %s) (concat %s)))" % (left, right))
    x = rng.randrange(n)
    lines.append("(assert (= (bvmul y%d y%d) %s))" % (x, (x + 1) % n, hexv(sol[x] * sol[(x + 1) % n], w)))
    if unsat:
        a, b = rng.sample(range(n), 2)
        lines.append("(assert (= (concat ((_ extract %d 0) y%d) ((_ extract %d %d) y%d)) "
                     "(concat ((_ extract %d %d) y%d) ((_ extract %d 0) y%d))))"
                     % (w // 2 - 1, a, w - 1, w // 2, a, w - 1, w // 2, a, w // 2 - 1, a))
        lines.append("(assert (not (= ((_ extract %d 0) y%d) ((_ extract %d %d) y%d))))"
                     % (w // 2 - 1, a, w - 1, w // 2, a))
    lines.append("(check-sat)")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    per = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    rng = random.Random(seed)
    for answer in ("sat", "unsat"):
        os.makedirs(os.path.join(out, answer), exist_ok=True)
    for w in WIDTHS:
        for i in range(per):
            unsat = i % 2 == 1
            d = os.path.join(out, "unsat" if unsat else "sat")
            with open(os.path.join(d, "linear_w%d_%d.smt2" % (w, i)), "w") as f:
                f.write(linear(rng, w, 3 + i % 4, unsat))
            with open(os.path.join(d, "concat_w%d_%d.smt2" % (w, i)), "w") as f:
                f.write(concat(rng, w, 3 + i % 3, unsat))


if __name__ == "__main__":
    main()
