#!/usr/bin/env python3
"""Random BTOR2 files against z3: each file mixes widths, Booleans and 1-bit
vectors, negated ids, arrays, constraints and several bad properties. Every
bad property's answer must be z3's answer for the same formula written in
SMT-LIB, and every model the program prints (-m) must satisfy it.

    run_btor2_random_z3.py ORVANE_BIN [--count N] [--seed S] [--jobs J]

Exits 77 without z3.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

WIDTHS = [1, 2, 3, 4, 8]


def bv(v, w):
    return "#b" + format(v, "0%db" % w)


class Gen:
    """One random file: BTOR2 lines and, per term line, its SMT-LIB text over
    bit-vectors (Booleans appear as 1-bit vectors there, which is what the
    reader's conversions amount to)."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.sorts = {}
        self.terms = []  # (ref, kind, smt); kind: width or ("array", iw, ew)
        self.inputs = []  # (id, name, kind)
        self.decls = []
        self.constraints = []
        self.bads = []  # (id, smt)

    def line(self, text):
        self.lines.append(text)
        return len(self.lines)

    def sort(self, kind):
        if kind not in self.sorts:
            if isinstance(kind, int):
                self.sorts[kind] = self.line("sort bitvec %d" % kind)
            else:
                self.sorts[kind] = self.line("sort array %d %d" % (
                    self.sort(kind[1]), self.sort(kind[2])))
        return self.sorts[kind]

    def smt_sort(self, kind):
        if isinstance(kind, int):
            return "(_ BitVec %d)" % kind
        return "(Array %s %s)" % (self.smt_sort(kind[1]), self.smt_sort(kind[2]))

    def add(self, kind, text, smt):
        ref = self.line(text)
        self.terms.append((ref, kind, smt))
        return ref

    def pick(self, pred):
        cands = [t for t in self.terms if pred(t[1])]
        if not cands:
            return None
        ref, kind, smt = self.rng.choice(cands)
        # A negative id negates a vector bit-wise.
        if isinstance(kind, int) and self.rng.random() < 0.25:
            return ("-%d" % ref, kind, "(bvnot %s)" % smt)
        return (str(ref), kind, smt)

    def input(self, kind):
        name = "i%d" % len(self.inputs)
        ref = self.add(kind, "input %d %s" % (self.sort(kind), name), name)
        self.inputs.append((ref, name, kind))
        self.decls.append("(declare-const %s %s)" % (name, self.smt_sort(kind)))

    def const(self, w):
        v = self.rng.randrange(1 << w)
        k = self.rng.randrange(4)
        if k == 0:
            text = "const %d %s" % (self.sort(w), format(v, "0%db" % w))
        elif k == 1:
            text = "constd %d %d" % (self.sort(w),
                                     v - (1 << w) if v >> (w - 1) else v)
        elif k == 2:
            text = "consth %d %x" % (self.sort(w), v)
        else:
            v = self.rng.choice([0, 1, (1 << w) - 1])
            text = "%s %d" % ({0: "zero", 1: "one"}.get(v, "ones"), self.sort(w))
        self.add(w, text, bv(v, w))

    def b(self, smt):
        return "(ite %s #b1 #b0)" % smt

    def step(self):
        r = self.rng
        choice = r.randrange(10)
        if choice == 0:
            self.const(r.choice(WIDTHS))
            return
        isbv = lambda k: isinstance(k, int)  # noqa: E731
        a = self.pick(isbv)
        if a is None:
            return
        w = a[1]
        if choice <= 3:
            binop = r.choice([
                ("add", "bvadd"), ("sub", "bvsub"), ("mul", "bvmul"),
                ("and", "bvand"), ("or", "bvor"), ("xor", "bvxor"),
                ("nand", "bvnand"), ("nor", "bvnor"), ("xnor", "bvxnor"),
                ("udiv", "bvudiv"), ("urem", "bvurem"), ("sdiv", "bvsdiv"),
                ("srem", "bvsrem"), ("smod", "bvsmod"), ("sll", "bvshl"),
                ("srl", "bvlshr"), ("sra", "bvashr"), ("rol", None),
                ("ror", None)])
            b = self.pick(lambda k: k == w)
            if binop[1] is not None:
                smt = "(%s %s %s)" % (binop[1], a[2], b[2])
            else:
                n = "(bvurem %s %s)" % (b[2], bv(w, w) if w > 1 else "#b0")
                if w == 1:
                    smt = a[2]
                else:
                    left, right = ("bvshl", "bvlshr") if binop[0] == "rol" else (
                        "bvlshr", "bvshl")
                    smt = "(bvor (%s %s %s) (%s %s (bvsub %s %s)))" % (
                        left, a[2], n, right, a[2], bv(w, w), n)
            self.add(w, "%s %d %s %s" % (binop[0], self.sort(w), a[0], b[0]), smt)
        elif choice == 4:
            cmp = r.choice([
                ("ult", "bvult"), ("ulte", "bvule"), ("ugt", "bvugt"),
                ("ugte", "bvuge"), ("slt", "bvslt"), ("slte", "bvsle"),
                ("sgt", "bvsgt"), ("sgte", "bvsge"), ("eq", "="),
                ("neq", "distinct")])
            b = self.pick(lambda k: k == w)
            self.add(1, "%s %d %s %s" % (cmp[0], self.sort(1), a[0], b[0]),
                     self.b("(%s %s %s)" % (cmp[1], a[2], b[2])))
        elif choice == 5:
            u = r.randrange(w)
            l = r.randrange(u + 1)
            self.add(u - l + 1, "slice %d %s %d %d" % (self.sort(u - l + 1), a[0],
                                                       u, l),
                     "((_ extract %d %d) %s)" % (u, l, a[2]))
        elif choice == 6:
            n = r.randrange(3)
            if w + n <= 8:
                op = r.choice(["uext", "sext"])
                smt_op = "zero_extend" if op == "uext" else "sign_extend"
                self.add(w + n, "%s %d %s %d" % (op, self.sort(w + n), a[0], n),
                         "((_ %s %d) %s)" % (smt_op, n, a[2]))
            else:
                b = self.pick(lambda k: isinstance(k, int) and k + w <= 8)
                if b is not None:
                    self.add(w + b[1], "concat %d %s %s" % (
                        self.sort(w + b[1]), a[0], b[0]),
                        "(concat %s %s)" % (a[2], b[2]))
        elif choice == 7:
            un = r.choice(["not", "neg", "inc", "dec", "redand", "redor",
                           "redxor", "nego"])
            m = (1 << w) - 1
            if un == "not":
                k, smt = w, "(bvnot %s)" % a[2]
            elif un == "neg":
                k, smt = w, "(bvneg %s)" % a[2]
            elif un in ("inc", "dec"):
                k, smt = w, "(%s %s %s)" % ("bvadd" if un == "inc" else "bvsub",
                                            a[2], bv(1, w))
            elif un == "redand":
                k, smt = 1, self.b("(= %s %s)" % (a[2], bv(m, w)))
            elif un == "redor":
                k, smt = 1, self.b("(distinct %s %s)" % (a[2], bv(0, w)))
            elif un == "redxor":
                bits = ["((_ extract %d %d) %s)" % (i, i, a[2]) for i in range(w)]
                k, smt = 1, bits[0] if w == 1 else "(bvxor %s)" % " ".join(bits)
            else:
                k, smt = 1, self.b("(= %s %s)" % (a[2], bv(1 << (w - 1), w)))
            self.add(k, "%s %d %s" % (un, self.sort(k), a[0]), smt)
        elif choice == 8:
            # Overflow predicates, and the 1-bit connectives.
            b = self.pick(lambda k: k == w)
            ov = r.choice(["uaddo", "saddo", "usubo", "ssubo", "umulo", "smulo",
                           "sdivo", "iff", "implies"])
            x, y = a[2], b[2]
            if ov in ("iff", "implies"):
                c = self.pick(lambda k: k == 1)
                d = self.pick(lambda k: k == 1)
                if c is None:
                    return
                smt = "(= %s %s)" % (c[2], d[2]) if ov == "iff" else \
                    "(or (= %s #b0) (= %s #b1))" % (c[2], d[2])
                self.add(1, "%s %d %s %s" % (ov, self.sort(1), c[0], d[0]),
                         self.b(smt))
                return
            z = lambda t, n: "((_ zero_extend %d) %s)" % (n, t)  # noqa: E731
            s = lambda t, n: "((_ sign_extend %d) %s)" % (n, t)  # noqa: E731
            top = lambda t, h: "((_ extract %d %d) %s)" % (h, h, t)  # noqa: E731
            if ov == "uaddo":
                smt = "(= %s #b1)" % top("(bvadd %s %s)" % (z(x, 1), z(y, 1)), w)
            elif ov == "saddo":
                e = "(bvadd %s %s)" % (s(x, 1), s(y, 1))
                smt = "(distinct %s %s)" % (top(e, w), top(e, w - 1))
            elif ov == "usubo":
                smt = "(bvult %s %s)" % (x, y)
            elif ov == "ssubo":
                e = "(bvsub %s %s)" % (s(x, 1), s(y, 1))
                smt = "(distinct %s %s)" % (top(e, w), top(e, w - 1))
            elif ov == "umulo":
                smt = "(distinct ((_ extract %d %d) (bvmul %s %s)) %s)" % (
                    2 * w - 1, w, z(x, w), z(y, w), bv(0, w))
            elif ov == "smulo":
                e = "(bvmul %s %s)" % (s(x, w), s(y, w))
                smt = "(distinct %s %s)" % (e, s("((_ extract %d 0) %s)" % (
                    w - 1, e), w))
            else:
                smt = "(and (= %s %s) (= %s %s))" % (x, bv(1 << (w - 1), w), y,
                                                    bv((1 << w) - 1, w))
            self.add(1, "%s %d %s %s" % (ov, self.sort(1), a[0], b[0]),
                     self.b(smt))
        else:
            arr = self.pick(lambda k: not isinstance(k, int))
            c = self.pick(lambda k: k == 1)
            if arr is not None and r.random() < 0.6:
                _, iw, ew = arr[1]
                i = self.pick(lambda k: k == iw)
                if i is None:
                    return
                if r.random() < 0.5:
                    self.add(ew, "read %d %s %s" % (self.sort(ew), arr[0], i[0]),
                             "(select %s %s)" % (arr[2], i[2]))
                else:
                    e = self.pick(lambda k: k == ew)
                    if e is not None:
                        self.add(arr[1], "write %d %s %s %s" % (
                            self.sort(arr[1]), arr[0], i[0], e[0]),
                            "(store %s %s %s)" % (arr[2], i[2], e[2]))
            elif c is not None:
                kind = r.choice([w, w, arr[1]] if arr is not None else [w])
                t = a if kind == w else arr
                e = self.pick(lambda k: k == kind)
                self.add(kind, "ite %d %s %s %s" % (self.sort(kind), c[0], t[0],
                                                    e[0]),
                         "(ite (= %s #b1) %s %s)" % (c[2], t[2], e[2]))

    def build(self, nsteps):
        r = self.rng
        for _ in range(r.randrange(2, 5)):
            self.input(r.choice(WIDTHS))
        if r.random() < 0.5:
            self.input(("array", r.choice([1, 2]), r.choice([1, 2, 4])))
        for _ in range(nsteps):
            self.step()
        if self.pick(lambda k: k == 1) is None:
            self.const(1)
        for _ in range(r.randrange(0, 3)):
            c = self.pick(lambda k: k == 1)
            if c is not None:
                self.line("constraint %s" % c[0])
                self.constraints.append("(assert (= %s #b1))" % c[2])
        for _ in range(r.randrange(1, 5)):
            c = self.pick(lambda k: k == 1)
            if c is not None:
                ref = self.line("bad %s p%d" % (c[0], len(self.bads)))
                self.bads.append((ref, "(= %s #b1)" % c[2]))

    def text(self):
        return "".join("%d %s\n" % (i + 1, t) for i, t in enumerate(self.lines))


def z3(problem):
    p = subprocess.run(["z3", "-in", "-smt2"], input=problem, capture_output=True,
                       text=True, timeout=120)
    return p.stdout.split()


def model_value(kind, lines):
    """The SMT-LIB value of an input from its model lines."""
    if isinstance(kind, int):
        assert len(lines) == 1 and len(lines[0][1]) == kind, lines
        return "#b" + lines[0][1]
    _, iw, ew = kind
    dflt = [v for idx, v in lines if idx == "*"]
    assert len(dflt) == 1 and lines[-1][0] == "*", lines
    value = "((as const (Array (_ BitVec %d) (_ BitVec %d))) #b%s)" % (iw, ew,
                                                                      dflt[0])
    for idx, v in reversed(lines[:-1]):
        value = "(store %s #b%s #b%s)" % (value, idx, v)
    return value


def one_file(binary, seed, tmp):
    g = Gen(random.Random(seed))
    g.build(random.Random(seed).randrange(5, 40))
    path = os.path.join(tmp, "r%d.btor2" % seed)
    with open(path, "w") as f:
        f.write(g.text())
    p = subprocess.run([binary, "-m", path], capture_output=True, text=True,
                       timeout=120)
    if p.returncode != 0:
        return "seed %d: exit %d: %s %s" % (seed, p.returncode, p.stdout.strip(),
                                            p.stderr.strip())
    base = "\n".join(g.decls + g.constraints)
    want = z3(base + "\n" + "".join("(push 1)(assert %s)(check-sat)(pop 1)\n" % s
                                     for _, s in g.bads))
    out = p.stdout.splitlines()
    checks = []
    pos = 0
    for (ref, smt), answer in zip(g.bads, want):
        head = "Bad property %d (p%d) %s." % (
            ref, g.bads.index((ref, smt)),
            "satisfiable" if answer == "sat" else "unsatisfiable")
        if pos >= len(out) or out[pos] != head:
            return "seed %d: got '%s', want '%s'" % (
                seed, out[pos] if pos < len(out) else "", head)
        pos += 1
        if answer != "sat":
            continue
        by_id = {}
        while pos < len(out) and not out[pos].startswith("Bad property"):
            fields = out[pos].split(" ")
            head_field = fields[0]
            ident = int(head_field.split("[")[0])
            idx = head_field[head_field.index("[") + 1:-1] if "[" in head_field \
                else None
            by_id.setdefault(ident, []).append((idx, fields[1]))
            pos += 1
        eqs = ["(assert (= %s %s))" % (name, model_value(kind, by_id[ident]))
               for ident, name, kind in g.inputs]
        checks.append("(push 1)%s(assert %s)(check-sat)(pop 1)\n" % (
            "".join(eqs), smt))
    if pos != len(out):
        return "seed %d: extra output '%s'" % (seed, out[pos])
    if checks:
        got = z3(base + "\n" + "".join(checks))
        if got != ["sat"] * len(checks):
            return "seed %d: a model does not satisfy its property: %s" % (seed,
                                                                           got)
    return None


def checked(binary, seed, tmp):
    try:
        return one_file(binary, seed, tmp)
    except (AssertionError, KeyError, ValueError, IndexError) as e:
        return "seed %d: unreadable output (%r)" % (seed, e)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    a = ap.parse_args()
    if not shutil.which("z3"):
        print("skipped: z3 not found")
        return 77
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for err in pool.map(lambda s: checked(a.binary, s, tmp),
                                range(a.seed, a.seed + a.count)):
                if err:
                    failed += 1
                    print("FAIL: " + err)
    print("%d passed, %d failed" % (a.count - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
