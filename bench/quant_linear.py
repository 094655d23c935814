#!/usr/bin/env python3
"""Writes random quantified linear formulas over bit-vectors (32 bits unless
--width says otherwise): and/or trees of 4 to 6 nested exists/forall
alternations over literals such as
(bvslt (bvadd (bvmul (bvneg (_ bv53 32)) y2) (bvmul (_ bv22 32) x1)) (_ bv79 32))
and equalities of such sums. Bound variables take the names of the free
constants (and of outer bound variables), so they shadow them.

  quant_linear.py OUT_DIR [SEED] [COUNT] [--prenex] [--z3-filter SECONDS]
                  [--width BITS]

Writes COUNT files (default 100) OUT_DIR/ql_<seed>_<i>.smt2; with --prenex
each file also has a "preprocessed" twin OUT_DIR/qlpre_<seed>_<i>.smt2 with
the bound variables renamed apart and the quantifiers pulled to a prefix.
With --z3-filter only formulas that z3 decides within SECONDS are kept,
with z3's answer as their (set-info :status ...); without it the status is
left out. --width sets the width of every sort (default 32); the numbers
are taken modulo 2^BITS.

  quant_linear.py /tmp/ql 1 200 --prenex --z3-filter 1
  bench/quant_linear.sh 10
"""
import os
import random
import subprocess
import sys

WIDTH = 32
NAMES = ["x1", "x2", "x3", "y1", "y2", "y3"]


def num(k):
    if k < 0:
        return "(bvneg (_ bv%d %d))" % (-k % (1 << WIDTH), WIDTH)
    return "(_ bv%d %d)" % (k % (1 << WIDTH), WIDTH)


class Gen:
    def __init__(self, rng):
        self.rng = rng

    def coeff(self):
        k = 0
        while k == 0:
            k = self.rng.randint(-100, 100)
        return k

    def sum(self, scope):
        rng = self.rng
        # Mostly the innermost names, which are bound closest.
        k = min(len(scope), rng.randint(1, 3))
        pool = scope[-4:] if rng.random() < 0.7 else scope
        vs = rng.sample(pool, min(k, len(pool)))
        t = None
        for v in vs:
            m = "(bvmul %s %s)" % (num(self.coeff()), v)
            t = m if t is None else "(bvadd %s %s)" % (t, m)
        return t

    def literal(self, scope):
        rng = self.rng
        r = rng.random()
        if r < 0.2:
            rhs = self.sum(scope) if rng.random() < 0.5 else num(
                rng.randint(-100, 100))
            lit = "(= %s %s)" % (self.sum(scope), rhs)
            return "(not %s)" % lit if rng.random() < 0.3 else lit
        op = rng.choice(["bvslt", "bvsle", "bvsgt", "bvsge"])
        return "(%s %s %s)" % (op, self.sum(scope), num(rng.randint(-100, 100)))

    def node(self, level, depth, scope, q):
        """An and/or node at `level` whose quantified children alternate
        from `q` on, down to `depth` levels."""
        rng = self.rng
        kids = [("lit", self.literal(scope))
                for _ in range(rng.randint(1, 3))]
        if level < depth:
            kids.append(self.quant(level, depth, scope, q))
            if level + 1 < depth and rng.random() < 0.25:
                kids.append(self.quant(level, level + 1, scope, q))
        rng.shuffle(kids)
        if len(kids) == 1:
            return kids[0]
        return (rng.choice(["and", "or"]), kids)

    def quant(self, level, depth, scope, q):
        vs = self.rng.sample(NAMES, self.rng.randint(1, 2))
        inner = [s for s in scope if s not in vs] + vs
        body = self.node(level + 1, depth, inner, "forall"
                         if q == "exists" else "exists")
        return (q, vs, body)


def show(t, ren=None):
    """SMT-LIB text of `t`; `ren` maps bound names to fresh ones."""
    kind = t[0]
    if kind == "lit":
        if not ren:
            return t[1]
        # Literal text over names: replace whole tokens.
        toks = t[1].replace("(", " ( ").replace(")", " ) ").split()
        out = " ".join(ren.get(x, x) for x in toks)
        return out.replace("( ", "(").replace(" )", ")")
    if kind in ("and", "or"):
        return "(%s %s)" % (kind, " ".join(show(k, ren) for k in t[1]))
    _, vs, body = t
    decl = " ".join("(%s (_ BitVec %d))" % (v, WIDTH) for v in vs)
    return "(%s (%s) %s)" % (kind, decl, show(body, ren))


def prenex(t, ren, fresh):
    """(prefix, matrix) of `t` with every bound name renamed apart."""
    kind = t[0]
    if kind == "lit":
        return [], show(t, ren)
    if kind in ("and", "or"):
        prefix, parts = [], []
        for k in t[1]:
            p, m = prenex(k, ren, fresh)
            prefix += p
            parts.append(m)
        return prefix, "(%s %s)" % (kind, " ".join(parts))
    _, vs, body = t
    inner = dict(ren)
    block = []
    for v in vs:
        fresh[0] += 1
        inner[v] = "%s_%d" % (v, fresh[0])
        block.append(inner[v])
    p, m = prenex(body, inner, fresh)
    return [(kind, block)] + p, m


def prenex_text(t):
    prefix, m = prenex(t, {}, [0])
    # Adjacent blocks of one kind merge.
    merged = []
    for kind, vs in prefix:
        if merged and merged[-1][0] == kind:
            merged[-1][1].extend(vs)
        else:
            merged.append((kind, list(vs)))
    for kind, vs in reversed(merged):
        decl = " ".join("(%s (_ BitVec %d))" % (v, WIDTH) for v in vs)
        m = "(%s (%s) %s)" % (kind, decl, m)
    return m


def script(formula, status):
    head = "(set-info :smt-lib-version 2.6)\n(set-logic BV)\n"
    if status:
        head += "(set-info :status %s)\n" % status
    decls = "".join("(declare-fun %s () (_ BitVec %d))\n" % (n, WIDTH)
                    for n in NAMES)
    return head + decls + "(assert %s)\n(check-sat)\n(exit)\n" % formula


def z3_answer(text, seconds):
    try:
        p = subprocess.run(["z3", "-in", "-T:%d" % max(1, int(seconds + 0.999))],
                           input=text, capture_output=True, text=True,
                           timeout=seconds + 1)
    except subprocess.TimeoutExpired:
        return None
    ans = p.stdout.strip().splitlines()
    return ans[0] if ans and ans[0] in ("sat", "unsat") else None


def main():
    global WIDTH
    args = [a for a in sys.argv[1:]]
    if "--width" in args:
        i = args.index("--width")
        WIDTH = int(args[i + 1])
        del args[i:i + 2]
    pre = "--prenex" in args
    filt = None
    if "--z3-filter" in args:
        i = args.index("--z3-filter")
        filt = float(args[i + 1])
        del args[i:i + 2]
    args = [a for a in args if a != "--prenex"]
    # An unknown option is no output folder (--help wrote 100 files into
    # a folder of that name).
    if not args or any(a.startswith("-") for a in args):
        print(__doc__)
        sys.exit(0 if any(a in ("-h", "--help") for a in args) else 2)
    out = args[0]
    seed = int(args[1]) if len(args) > 1 else 1
    count = int(args[2]) if len(args) > 2 else 100
    rng = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    made = 0
    tries = 0
    while made < count and tries < 20 * count:
        tries += 1
        depth = rng.randint(4, 6)
        g = Gen(rng)
        t = g.quant(0, depth, list(NAMES), rng.choice(["exists", "forall"]))
        # Sometimes a ground literal or a second tree beside the first.
        if rng.random() < 0.3:
            t = (rng.choice(["and", "or"]),
                 [t, ("lit", g.literal(list(NAMES)))])
        formula = show(t)
        status = None
        if filt is not None:
            status = z3_answer(script(formula, None), filt)
            if status is None:
                continue
        with open(os.path.join(out, "ql_%d_%d.smt2" % (seed, made)), "w") as o:
            o.write(script(formula, status))
        if pre:
            with open(os.path.join(out, "qlpre_%d_%d.smt2" % (seed, made)),
                      "w") as o:
                o.write(script(prenex_text(t), status))
        made += 1


if __name__ == "__main__":
    main()
