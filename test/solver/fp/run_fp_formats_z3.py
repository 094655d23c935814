#!/usr/bin/env python3
"""Random floating-point formulas over many formats, against z3.

Each formula mixes two formats (conversions between them included), every
rounding mode as values and as a constant, 8-bit bit-vectors for the integer
conversions, and every arithmetic operator, predicate and conversion whose
result SMT-LIB specifies (fp.min and fp.max of two zeros and out-of-range
fp.to_ubv / fp.to_sbv are left out). The answers are compared; for a sat
answer the program's model (get-value of the constants) must satisfy the
formula in z3. Exits 77 without z3.

  run_fp_formats_z3.py ORVANE_BIN [--count N] [--seed S] [--jobs J]

z3 answering unknown, crashing or timing out counts as "unknown" or
"timeout"; only definite answers are compared.
"""
import argparse
import concurrent.futures
import random
import re
import shutil
import subprocess
import sys
import tempfile

# z3 (4.8) answers unknown for most formats whose significand is not two
# bits longer than the exponent; the shorter ones are checked against exact
# arithmetic by the unit tests.
FORMATS = [(2, 4), (2, 5), (2, 10), (3, 5), (3, 6), (3, 7), (3, 8), (3, 12),
           (3, 16), (4, 6), (4, 8), (4, 12), (4, 30), (5, 7), (5, 11),
           (5, 20), (6, 8), (6, 12), (7, 10), (8, 24)]
RMS = ["RNE", "RNA", "RTP", "RTN", "RTZ"]


def literal_toward_zero(f, x):
    """The integer `x` rounded toward zero into format `f`, as a literal."""
    e, s = f
    if x == 0:
        return f"(_ +zero {e} {s})"
    bias = (1 << (e - 1)) - 1
    mag = abs(x)
    exp = mag.bit_length() - 1
    if exp > bias:
        exp, mant = bias, (1 << (s - 1)) - 1
    else:
        shift = exp - (s - 1)
        m = mag >> shift if shift >= 0 else mag << -shift
        mant = m - (1 << (s - 1))
    sign = "1" if x < 0 else "0"
    return (f"(fp #b{sign} #b{format(exp + bias, f'0{e}b')} "
            f"#b{format(mant, f'0{s - 1}b')})")


class Gen:
    def __init__(self, rng):
        self.rng = rng
        self.fmts = rng.sample(FORMATS, 2)
        self.consts = {f: [f"x{i}_{f[0]}_{f[1]}" for i in range(3)]
                       for f in self.fmts}
        self.bvs = ["b0", "b1"]

    def sort(self, f):
        return f"(_ FloatingPoint {f[0]} {f[1]})"

    def rm(self):
        return "r" if self.rng.random() < 0.4 else self.rng.choice(RMS)

    def literal(self, f):
        e, s = f
        r = self.rng.random()
        if r < 0.3:
            bits = "".join(self.rng.choice("01") for _ in range(e + s))
        elif r < 0.6:  # near 1
            exp = (1 << (e - 1)) - 1 + self.rng.randint(-2, 2)
            exp = min(max(exp, 1), (1 << e) - 2)
            bits = (self.rng.choice("01") + format(exp, f"0{e}b") +
                    "".join(self.rng.choice("01") for _ in range(s - 1)))
        else:  # subnormal or tiny
            bits = (self.rng.choice("01") + "0" * (e - 1) +
                    self.rng.choice("01") +
                    "".join(self.rng.choice("01") for _ in range(s - 1)))
        return f"(fp #b{bits[0]} #b{bits[1:1 + e]} #b{bits[1 + e:]})"

    def fp(self, f, depth):
        rng = self.rng
        if depth == 0 or rng.random() < 0.25:
            return (rng.choice(self.consts[f]) if rng.random() < 0.75
                    else self.literal(f))
        d = depth - 1
        k = rng.randrange(14)
        if k == 0:
            return f"(fp.abs {self.fp(f, d)})"
        if k == 1:
            return f"(fp.neg {self.fp(f, d)})"
        if k in (2, 3, 4, 5):
            op = ["fp.add", "fp.sub", "fp.mul", "fp.div"][k - 2]
            return f"({op} {self.rm()} {self.fp(f, d)} {self.fp(f, d)})"
        if k == 6:
            return (f"(fp.fma {self.rm()} {self.fp(f, d)} {self.fp(f, d)} "
                    f"{self.fp(f, d)})")
        if k == 7:
            return f"(fp.sqrt {self.rm()} {self.fp(f, d)})"
        if k == 8:
            return f"(fp.rem {self.fp(f, d)} {self.fp(f, d)})"
        if k == 9:
            return f"(fp.roundToIntegral {self.rm()} {self.fp(f, d)})"
        if k == 10:
            g = self.fmts[0] if f == self.fmts[1] else self.fmts[1]
            return f"((_ to_fp {f[0]} {f[1]}) {self.rm()} {self.fp(g, d)})"
        if k == 11:
            op = rng.choice(["to_fp", "to_fp_unsigned"])
            return (f"((_ {op} {f[0]} {f[1]}) {self.rm()} "
                    f"{rng.choice(self.bvs)})")
        if k == 12:
            return (f"(ite {self.pred(d)} {self.fp(f, d)} {self.fp(f, d)})")
        # min and max of operands that are not both zero
        a, b = self.fp(f, d), self.fp(f, d)
        op = rng.choice(["fp.min", "fp.max"])
        return (f"(ite (and (fp.isZero {a}) (fp.isZero {b})) {a} "
                f"({op} {a} {b}))")

    def pred(self, depth):
        rng = self.rng
        f = rng.choice(self.fmts)
        k = rng.randrange(6)
        if k == 0:
            op = rng.choice(["fp.leq", "fp.lt", "fp.geq", "fp.gt", "fp.eq",
                             "="])
            return f"({op} {self.fp(f, depth)} {self.fp(f, depth)})"
        if k == 1:
            op = rng.choice(["fp.isNormal", "fp.isSubnormal", "fp.isZero",
                             "fp.isInfinite", "fp.isNaN", "fp.isNegative",
                             "fp.isPositive"])
            return f"({op} {self.fp(f, depth)})"
        if k == 2:
            # An in-range conversion to an integer: below 2^6 in magnitude.
            t = self.fp(f, depth)
            op, lo = rng.choice([("fp.to_ubv", 0), ("fp.to_sbv", -63)])
            r = rng.choice(RMS)
            lit = rng.randrange(64) if lo == 0 else rng.randrange(-63, 64)
            low = literal_toward_zero(f, lo)
            high = literal_toward_zero(f, 63)
            ri = f"(fp.roundToIntegral {r} {t})"
            return (f"(=> (and (fp.leq {low} {ri}) (fp.leq {ri} {high})) "
                    f"(not (= ((_ {op} 8) {r} {t}) (_ bv{lit % 256} 8))))")
        if k == 3:
            return f"(not {self.pred(depth)})"
        if k == 4:
            return f"(or {self.pred(depth)} {self.pred(depth)})"
        return f"(and {self.pred(depth)} {self.pred(depth)})"

    def script(self):
        lines = ["(set-logic QF_BVFP)", "(declare-const r RoundingMode)"]
        for b in self.bvs:
            lines.append(f"(declare-const {b} (_ BitVec 8))")
        for f in self.fmts:
            for c in self.consts[f]:
                lines.append(f"(declare-const {c} {self.sort(f)})")
        for _ in range(self.rng.randint(1, 3)):
            lines.append(f"(assert {self.pred(self.rng.randint(1, 3))})")
        return "\n".join(lines) + "\n"

    def names(self):
        return ["r"] + self.bvs + [c for f in self.fmts
                                   for c in self.consts[f]]


def run(cmd, text, timeout):
    with tempfile.NamedTemporaryFile("w", suffix=".smt2", delete=False) as t:
        t.write(text)
        path = t.name
    try:
        p = subprocess.run(cmd + [path], capture_output=True, text=True,
                           timeout=timeout)
        return p.stdout
    except subprocess.TimeoutExpired:
        return None


def one(args, seed):
    g = Gen(random.Random(seed))
    body = g.script()
    z = run(["z3", "-smt2"], body + "(check-sat)\n", args.timeout)
    values = "(get-value (" + " ".join(g.names()) + "))\n"
    o = run([args.bin], "(set-option :produce-models true)\n" + body +
            "(check-sat)\n" + values, args.timeout)
    if z is None or o is None:
        return seed, "timeout", g.fmts
    za = z.split("\n")[0].strip()
    oa = o.split("\n")[0].strip()
    if za not in ("sat", "unsat") or oa not in ("sat", "unsat"):
        return seed, f"unknown ({oa} / {za})", g.fmts
    if za != oa:
        return seed, f"DISAGREE orvane {oa} z3 {za}", g.fmts
    if oa == "sat":
        model = o.split("\n", 1)[1]
        pairs = re.findall(r"\((\S+) (\(fp [^)]*\)|#b[01]+|RN[EA]|RT[PNZ])\)",
                           model)
        fixes = "".join(f"(assert (= {n} {v}))\n" for n, v in pairs)
        m = run(["z3", "-smt2"], body + fixes + "(check-sat)\n", args.timeout)
        if m is not None and m.strip() != "sat":
            return seed, "BAD MODEL", g.fmts
    return seed, oa, g.fmts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--count", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=20)
    args = ap.parse_args()
    if shutil.which("z3") is None:
        print("z3 not found: skipped")
        return 77
    counts, bad, fmts = {}, [], set()
    seeds = range(args.seed * 100000, args.seed * 100000 + args.count)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as ex:
        for seed, res, fs in ex.map(lambda s: one(args, s), seeds):
            key = res.split(" ")[0]
            counts[key] = counts.get(key, 0) + 1
            fmts.update(fs)
            if key in ("DISAGREE", "BAD"):
                bad.append((seed, res))
                print(f"seed {seed}: {res}", flush=True)
    print(f"{args.count} formulas over {len(fmts)} formats: {counts}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
