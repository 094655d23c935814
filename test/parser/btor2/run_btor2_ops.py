#!/usr/bin/env python3
"""Every BTOR2 operator on every input of a small width, against integer
arithmetic: for each operator one file, with one pair of bad properties per
combination of input values (inputs fixed, result wrong: unsatisfiable;
result right: satisfiable, with the unique model printed).

    run_btor2_ops.py ORVANE_BIN
"""

import itertools
import os
import subprocess
import sys
import tempfile

W = 3


def signed(v, w):
    return v - (1 << w) if v >> (w - 1) else v


def udiv(a, b, w):
    return (1 << w) - 1 if b == 0 else a // b


def urem(a, b, w):
    return a if b == 0 else a % b


def sdiv(a, b, w):
    m = (1 << w) - 1
    neg_a, neg_b = a >> (w - 1), b >> (w - 1)
    q = udiv(-a & m if neg_a else a, -b & m if neg_b else b, w)
    return -q & m if neg_a != neg_b else q


def srem(a, b, w):
    m = (1 << w) - 1
    neg_a, neg_b = a >> (w - 1), b >> (w - 1)
    r = urem(-a & m if neg_a else a, -b & m if neg_b else b, w)
    return -r & m if neg_a else r


def smod(a, b, w):
    m = (1 << w) - 1
    neg_a, neg_b = a >> (w - 1), b >> (w - 1)
    u = urem(-a & m if neg_a else a, -b & m if neg_b else b, w)
    if u == 0 or (not neg_a and not neg_b):
        return u
    if neg_a and not neg_b:
        return (-u + b) & m
    if not neg_a and neg_b:
        return (u + b) & m
    return -u & m


def in_signed(v, w):
    return -(1 << (w - 1)) <= v < (1 << (w - 1))


def rotl(a, n, w):
    n %= w
    return ((a << n) | (a >> (w - n))) & ((1 << w) - 1)


M = (1 << W) - 1
S = lambda v: signed(v, W)  # noqa: E731
# name, input widths, result width, function, indices
OPS = [
    ("not", [W], W, lambda a: ~a & M, []),
    ("neg", [W], W, lambda a: -a & M, []),
    ("inc", [W], W, lambda a: (a + 1) & M, []),
    ("dec", [W], W, lambda a: (a - 1) & M, []),
    ("redand", [W], 1, lambda a: int(a == M), []),
    ("redor", [W], 1, lambda a: int(a != 0), []),
    ("redxor", [W], 1, lambda a: bin(a).count("1") & 1, []),
    ("nego", [W], 1, lambda a: int(a == 1 << (W - 1)), []),
    ("add", [W, W], W, lambda a, b: (a + b) & M, []),
    ("sub", [W, W], W, lambda a, b: (a - b) & M, []),
    ("mul", [W, W], W, lambda a, b: (a * b) & M, []),
    ("and", [W, W], W, lambda a, b: a & b, []),
    ("or", [W, W], W, lambda a, b: a | b, []),
    ("xor", [W, W], W, lambda a, b: a ^ b, []),
    ("nand", [W, W], W, lambda a, b: ~(a & b) & M, []),
    ("nor", [W, W], W, lambda a, b: ~(a | b) & M, []),
    ("xnor", [W, W], W, lambda a, b: ~(a ^ b) & M, []),
    ("udiv", [W, W], W, lambda a, b: udiv(a, b, W), []),
    ("urem", [W, W], W, lambda a, b: urem(a, b, W), []),
    ("sdiv", [W, W], W, lambda a, b: sdiv(a, b, W), []),
    ("srem", [W, W], W, lambda a, b: srem(a, b, W), []),
    ("smod", [W, W], W, lambda a, b: smod(a, b, W), []),
    ("sll", [W, W], W, lambda a, b: (a << b) & M if b < W else 0, []),
    ("srl", [W, W], W, lambda a, b: a >> b if b < W else 0, []),
    ("sra", [W, W], W, lambda a, b: (S(a) >> min(b, W)) & M, []),
    ("rol", [W, W], W, lambda a, b: rotl(a, b, W), []),
    ("ror", [W, W], W, lambda a, b: rotl(a, W - b % W, W), []),
    ("ult", [W, W], 1, lambda a, b: int(a < b), []),
    ("ulte", [W, W], 1, lambda a, b: int(a <= b), []),
    ("ugt", [W, W], 1, lambda a, b: int(a > b), []),
    ("ugte", [W, W], 1, lambda a, b: int(a >= b), []),
    ("slt", [W, W], 1, lambda a, b: int(S(a) < S(b)), []),
    ("slte", [W, W], 1, lambda a, b: int(S(a) <= S(b)), []),
    ("sgt", [W, W], 1, lambda a, b: int(S(a) > S(b)), []),
    ("sgte", [W, W], 1, lambda a, b: int(S(a) >= S(b)), []),
    ("eq", [W, W], 1, lambda a, b: int(a == b), []),
    ("neq", [W, W], 1, lambda a, b: int(a != b), []),
    ("uaddo", [W, W], 1, lambda a, b: int(a + b > M), []),
    ("usubo", [W, W], 1, lambda a, b: int(a < b), []),
    ("umulo", [W, W], 1, lambda a, b: int(a * b > M), []),
    ("saddo", [W, W], 1, lambda a, b: int(not in_signed(S(a) + S(b), W)), []),
    ("ssubo", [W, W], 1, lambda a, b: int(not in_signed(S(a) - S(b), W)), []),
    ("smulo", [W, W], 1, lambda a, b: int(not in_signed(S(a) * S(b), W)), []),
    ("sdivo", [W, W], 1, lambda a, b: int(a == 1 << (W - 1) and b == M), []),
    ("concat", [W, W], 2 * W, lambda a, b: a << W | b, []),
    ("slice", [W], 2, lambda a: (a >> 1) & 3, [2, 1]),
    ("uext", [W], W + 2, lambda a: a, [2]),
    ("sext", [W], W + 2, lambda a: S(a) & ((1 << (W + 2)) - 1), [2]),
    ("ite", [1, W, W], W, lambda c, a, b: a if c else b, []),
    ("iff", [1, 1], 1, lambda a, b: int(a == b), []),
    ("implies", [1, 1], 1, lambda a, b: int(not a or b), []),
]


class File:
    """A BTOR2 file under construction; equal lines are made once."""

    def __init__(self):
        self.lines = []
        self.sorts = {}
        self.cache = {}

    def line(self, text):
        if text not in self.cache:
            self.lines.append(text)
            self.cache[text] = len(self.lines)
        return self.cache[text]

    def sort(self, w):
        if w not in self.sorts:
            self.sorts[w] = self.line("sort bitvec %d" % w)
        return self.sorts[w]

    def const(self, w, v):
        # Every way of writing a constant, by turns.
        s = self.sort(w)
        if v == 0 and w % 2:
            return self.line("zero %d" % s)
        if v == 1 and w % 2:
            return self.line("one %d" % s)
        if v == (1 << w) - 1 and w % 2:
            return self.line("ones %d" % s)
        kind = v % 4
        if kind == 0:
            return self.line("const %d %s" % (s, format(v, "0%db" % w)))
        if kind == 1:
            return self.line("constd %d %d" % (s, v))
        if kind == 2:
            return self.line("consth %d %x" % (s, v))
        return self.line("constd %d %d" % (s, signed(v, w)))

    def text(self):
        return "".join("%d %s\n" % (i + 1, t) for i, t in enumerate(self.lines))


def case(name, widths, out_w, fn, idxs):
    f = File()
    inputs = [f.line("input %d a%d" % (f.sort(w), i)) for i, w in enumerate(widths)]
    r = f.line(
        " ".join([name, str(f.sort(out_w))] + [str(i) for i in inputs] +
                 [str(i) for i in idxs]))
    b1 = f.sort(1)
    expected = []
    for vals in itertools.product(*[range(1 << w) for w in widths]):
        conj = None
        for inp, w, v in zip(inputs, widths, vals):
            eq = f.line("eq %d %d %d" % (b1, inp, f.const(w, v)))
            conj = eq if conj is None else f.line("and %d %d %d" % (b1, conj, eq))
        e = fn(*vals)
        right = f.line("eq %d %d %d" % (b1, r, f.const(out_w, e)))
        bad_wrong = f.line("bad %d" % f.line("and %d %d -%d" % (b1, conj, right)))
        bad_right = f.line("bad %d" % f.line("and %d %d %d" % (b1, conj, right)))
        expected.append("Bad property %d unsatisfiable.\n" % bad_wrong)
        expected.append("Bad property %d satisfiable.\n" % bad_right)
        for i, (inp, w, v) in enumerate(zip(inputs, widths, vals)):
            expected.append("%d %s a%d\n" % (inp, format(v, "0%db" % w), i))
    # The bad lines were made in the order of the expected answers.
    return f.text(), "".join(expected)


def main():
    binary = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory() as d:
        for name, widths, out_w, fn, idxs in OPS:
            text, want = case(name, widths, out_w, fn, idxs)
            path = os.path.join(d, name + ".btor2")
            with open(path, "w") as out:
                out.write(text)
            p = subprocess.run([binary, "-m", path], capture_output=True, text=True)
            if p.returncode == 0 and p.stdout == want:
                passed += 1
                continue
            failed += 1
            got, exp = p.stdout.splitlines(), want.splitlines()
            first = next((i for i in range(max(len(got), len(exp)))
                          if i >= len(got) or i >= len(exp) or got[i] != exp[i]), 0)
            print("FAIL: %s: exit %d, line %d: got '%s', want '%s' %s" % (
                name, p.returncode, first + 1,
                got[first] if first < len(got) else "",
                exp[first] if first < len(exp) else "", p.stderr.strip()))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
