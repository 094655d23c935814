#!/usr/bin/env python3
"""Writes generated families of quantified bit-vector formulas with nested
alternations, for bench/compare.sh.

  quant_families.py OUT_DIR [SEED] [PER_FAMILY]

Families (PER_FAMILY files each, default 6):
  aeae_lin_wW   forall-exists-forall-exists over four linear constraints
                (width W = 8, 16, 32), each constraint over one more variable
  ae_lin_wW     forall-exists over three linear constraints
  ae_mul_wW     forall-exists with multiplicative bodies (x*y, x*y + a*x)
  aea_mul_wW    forall-exists-forall with a product under the inner forall

Files go to OUT_DIR/<family>/<name>.smt2 with no expected answer, so
compare.sh counts no wrong answer there: cross-check the definite answers
of the solvers (most satisfiable files time out in z3).

  quant_families.py /tmp/qf 1 6 && bench/compare.sh /tmp/qf 10
"""
import os
import random
import sys


def hexv(v, w):
    if w % 4 == 0:
        return "#x%0*x" % (w // 4, v % (1 << w))
    return "#b" + format(v % (1 << w), "0%db" % w)


def bv(w):
    return "(_ BitVec %d)" % w


def lin(rng, w, vs):
    """sum c_i * v_i + k  CMP  b"""
    t = None
    for v in vs:
        m = "(bvmul %s %s)" % (hexv(rng.randrange(1, 256), w), v)
        t = m if t is None else "(bvadd %s %s)" % (t, m)
    t = "(bvadd %s %s)" % (t, hexv(rng.getrandbits(w), w))
    cmp = rng.choice(["bvuge", "bvule", "bvsge", "bvsle"])
    return "(%s %s %s)" % (cmp, t, hexv(rng.getrandbits(w), w))


def quants(kinds, names, w, body):
    out = body
    for k, n in reversed(list(zip(kinds, names))):
        out = "(%s ((%s %s)) %s)" % (k, n, bv(w), out)
    return out


def aeae_lin(rng, w):
    vs = ["x", "y", "z", "u"]
    c = [lin(rng, w, vs[:i + 1]) for i in range(4)]
    shape = rng.randrange(3)
    if shape == 0:
        body = "(or (and %s %s) (and %s %s))" % tuple(c)
    elif shape == 1:
        body = "(and (or %s %s) (or %s %s))" % tuple(c)
    else:
        body = "(or %s (and %s (or %s %s)))" % tuple(c)
    return quants(["forall", "exists", "forall", "exists"], vs, w, body)


def ae_lin(rng, w):
    vs = ["x", "y"]
    c = [lin(rng, w, vs[:1]), lin(rng, w, vs), lin(rng, w, vs)]
    body = "(or %s (and %s %s))" % tuple(c)
    return quants(["forall", "exists"], vs, w, body)


def ae_mul(rng, w):
    a = hexv(rng.randrange(1, 1 << w), w)
    b = hexv(rng.randrange(0, 1 << w), w)
    shape = rng.randrange(4)
    if shape == 0:
        # some y with x*y = b, unless x is even (a guard)
        body = "(or (= ((_ extract 0 0) x) #b0) (= (bvmul x y) %s))" % b
    elif shape == 1:
        body = "(bvule (bvadd (bvmul x y) (bvmul %s x)) %s)" % (a, b)
    elif shape == 2:
        body = "(= (bvmul (bvadd x %s) y) (bvadd x %s))" % (a, b)
    else:
        body = ("(or (bvult x %s) (and (bvuge (bvmul x y) %s) "
                "(bvule y x)))" % (a, b))
    return quants(["forall", "exists"], ["x", "y"], w, body)


def aea_mul(rng, w):
    a = hexv(rng.randrange(1, 1 << w), w)
    b = hexv(rng.randrange(0, 1 << w), w)
    shape = rng.randrange(2)
    if shape == 0:
        body = ("(or (bvult z y) (bvuge (bvadd (bvmul x y) z) %s))" % a)
    else:
        body = ("(or (= z %s) (not (= (bvmul y z) (bvadd x %s))))" %
                (hexv(0, w), b))
    return quants(["forall", "exists", "forall"], ["x", "y", "z"], w, body)


FAMILIES = [
    ("aeae_lin", aeae_lin, [8, 16, 32]),
    ("ae_lin", ae_lin, [16, 32]),
    ("ae_mul", ae_mul, [8, 16, 32]),
    ("aea_mul", aea_mul, [8, 16]),
]


def main():
    out = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    per = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    rng = random.Random(seed)
    for name, gen, widths in FAMILIES:
        for w in widths:
            fam = "%s_w%d" % (name, w)
            os.makedirs(os.path.join(out, fam), exist_ok=True)
            for i in range(per):
                f = os.path.join(out, fam, "%s_%d.smt2" % (fam, i))
                with open(f, "w") as o:
                    o.write("(set-logic BV)\n(assert %s)\n(check-sat)\n" %
                            gen(rng, w))


if __name__ == "__main__":
    main()
