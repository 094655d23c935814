#!/usr/bin/env python3
"""Random push/pop/assert/check-sat/get-interpolant scripts, each interpolant
checked by z3: A implies I, I and B are unsat, I mentions only constants of
both sides. A and B are the assertions live at the query.

  scripts/interpolants_pushpop_diff.py BUILD/bin/orvane [-n RUNS] [-s SEED]
      [-- extra orvane arguments, e.g. --check-interpolant]

Prints one line per failing script (kept as fail_<seed>.smt2) and a summary;
exits 1 on any failure.
"""
import argparse
import random
import re
import subprocess
import sys

W = 6
CONSTS = ["x", "y", "z", "u", "v"]


def rand_term(rng, depth):
    if depth == 0 or rng.random() < 0.3:
        if rng.random() < 0.25:
            return "(_ bv%d %d)" % (rng.randrange(1 << W), W)
        return rng.choice(CONSTS)
    op = rng.choice(["bvadd", "bvmul", "bvand", "bvor", "bvxor", "bvsub"])
    return "(%s %s %s)" % (op, rand_term(rng, depth - 1),
                           rand_term(rng, depth - 1))


def rand_atom(rng):
    op = rng.choice(["=", "bvult", "bvule", "distinct", "bvslt"])
    atom = "(%s %s %s)" % (op, rand_term(rng, 2), rand_term(rng, 2))
    return atom if rng.random() < 0.7 else "(not %s)" % atom


def script(rng):
    """The script and, per get-interpolant, (A, B) as lists of terms."""
    lines = ["(set-option :produce-interpolants true)", "(set-logic QF_BV)"]
    lines += ["(declare-const %s (_ BitVec %d))" % (c, W) for c in CONSTS]
    levels = [[]]
    queries = []
    n = 0
    for _ in range(rng.randrange(10, 40)):
        r = rng.random()
        if r < 0.15:
            lines.append("(push 1)")
            levels.append([])
        elif r < 0.27 and len(levels) > 1:
            lines.append("(pop 1)")
            levels.pop()
        elif r < 0.75:
            t = rand_atom(rng)
            lines.append("(assert (! %s :named a%d))" % (t, n))
            levels[-1].append(("a%d" % n, t))
            n += 1
        else:
            live = [a for lvl in levels for a in lvl]
            lines.append("(check-sat)")
            # Asked only where the answer is unsat: a refused query ends
            # the script.
            if len(live) >= 2 and z3_unsat([t for _, t in live]):
                k = rng.randrange(1, len(live))
                a = rng.sample(live, k)
                b = [t for t in live if t not in a]
                lines.append("(get-interpolant (%s))" %
                             " ".join(name for name, _ in a))
                queries.append((len(lines) - 2, a, b))
    return lines, queries


def z3_unsat(terms):
    smt = ["(set-logic QF_BV)"]
    smt += ["(declare-const %s (_ BitVec %d))" % (c, W) for c in CONSTS]
    smt += ["(assert %s)" % t for t in terms]
    smt.append("(check-sat)")
    out = subprocess.run(["z3", "-in"], input="\n".join(smt), text=True,
                         capture_output=True).stdout.strip()
    return out == "unsat"


def syms(text):
    return set(c for c in CONSTS if re.search(r"\b%s\b" % c, text))


def run_one(orvane, extra, seed):
    rng = random.Random(seed)
    lines, queries = script(rng)
    text = "\n".join(lines) + "\n"
    proc = subprocess.run([orvane] + extra, input=text, text=True,
                          capture_output=True, timeout=60)
    out = [l for l in proc.stdout.splitlines() if l.strip()]
    if proc.returncode != 0:
        return "exit %d: %s" % (proc.returncode, proc.stderr.strip()[:200]), text
    # One answer per check-sat, one interpolant after each unsat query.
    answers = iter(out)
    qi = {line: (a, b) for line, a, b in queries}
    for i, line in enumerate(lines):
        if line != "(check-sat)":
            continue
        ans = next(answers, None)
        if i not in qi:
            continue
        a, b = qi[i]
        if ans != "unsat":
            return "answer %s where z3 says unsat" % ans, text
        itp = next(answers, "")
        at = [t for _, t in a]
        bt = [t for _, t in b]
        if not z3_unsat(at + ["(not %s)" % itp]):
            return "A does not imply I: %s" % itp, text
        if not z3_unsat(bt + [itp]):
            return "I is consistent with B: %s" % itp, text
        if not syms(itp) <= syms(" ".join(at)) & syms(" ".join(bt)):
            return "not shared: %s" % itp, text
    return None, text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvane")
    ap.add_argument("-n", type=int, default=100)
    ap.add_argument("-s", type=int, default=1)
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args = ap.parse_args(argv)
    args.extra = extra
    fails = 0
    for seed in range(args.s, args.s + args.n):
        msg, text = run_one(args.orvane, args.extra, seed)
        if msg is not None:
            fails += 1
            with open("fail_%d.smt2" % seed, "w") as f:
                f.write(text)
            print("seed %d: %s" % (seed, msg))
    print("%d scripts, %d failed" % (args.n, fails))
    sys.exit(1 if fails else 0)


if __name__ == "__main__":
    main()
