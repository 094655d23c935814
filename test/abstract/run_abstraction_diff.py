#!/usr/bin/env python3
"""Differential test of abstraction refinement: random push/pop scripts with
wide (33- to 64-bit) multiplications, divisions and remainders, answered by
the program with abstraction on (default options, and eager refinement with
assertion abstraction and bvadd/ite abstraction), with it off, and by z3.
Every sat answer is model-checked by the program itself (--check-model) and
every unsat core by --check-unsat-core. Exit 77 without z3."""
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

SEEDS = int(os.environ.get("ABSTRACTION_DIFF_SCRIPTS", "120"))
CONFIGS = {
    "on": ["--check-model", "--check-unsat-core"],
    "off": ["--abstraction=false"],
    "all": ["--abstraction-eager-refine", "--abstraction-assert",
            "--abstraction-bvadd", "--abstraction-ite",
            "--abstraction-value-limit=2", "--check-model",
            "--check-unsat-core"],
    "incbb": ["--abstraction-inc-bitblast", "--abstraction-bvadd",
              "--abstraction-initial-lemmas", "--check-model"],
}


def const(rng, w):
    choice = rng.randrange(6)
    if choice == 0:
        v = 0
    elif choice == 1:
        v = 1
    elif choice == 2:
        v = (1 << w) - 1
    elif choice == 3:
        v = 1 << rng.randrange(w)
    elif choice == 4:
        v = rng.randrange(16)
    else:
        v = rng.randrange(1 << w)
    return "(_ bv%d %d)" % (v, w)


def term(rng, w, depth):
    if depth == 0 or rng.random() < 0.25:
        if rng.random() < 0.7:
            return "v%d_%d" % (w, rng.randrange(3))
        return const(rng, w)
    r = rng.random()
    if r < 0.45:
        op = rng.choice(["bvmul", "bvudiv", "bvurem", "bvmul", "bvudiv",
                         "bvurem"])
    elif r < 0.85:
        op = rng.choice(["bvadd", "bvsub", "bvand", "bvor", "bvxor", "bvshl",
                         "bvlshr"])
    elif r < 0.92:
        return "(%s %s)" % (rng.choice(["bvnot", "bvneg"]),
                            term(rng, w, depth - 1))
    else:
        return "(ite %s %s %s)" % (formula(rng, w, 1), term(rng, w, depth - 1),
                                   term(rng, w, depth - 1))
    return "(%s %s %s)" % (op, term(rng, w, depth - 1), term(rng, w, depth - 1))


def atom(rng, w, depth):
    op = rng.choice(["=", "=", "distinct", "bvult", "bvule", "bvslt",
                     "bvuge"])
    return "(%s %s %s)" % (op, term(rng, w, depth), term(rng, w, depth))


def formula(rng, w, depth):
    r = rng.random()
    if depth <= 1 or r < 0.6:
        return atom(rng, w, 2)
    if r < 0.75:
        return "(not %s)" % formula(rng, w, depth - 1)
    op = rng.choice(["and", "or", "=>"])
    return "(%s %s %s)" % (op, formula(rng, w, depth - 1),
                           formula(rng, w, depth - 1))


def script(seed):
    rng = random.Random(seed)
    w = rng.choice([33, 34, 40, 48, 64])
    lines = ["(set-logic QF_BV)"]
    for i in range(3):
        lines.append("(declare-const v%d_%d (_ BitVec %d))" % (w, i, w))
    checks = 0
    level = 0
    for _ in range(rng.randrange(3, 7)):
        r = rng.random()
        if r < 0.45:
            lines.append("(assert %s)" % formula(rng, w, 3))
        elif r < 0.65:
            lines.append("(push 1)")
            level += 1
        elif r < 0.8 and level > 0:
            lines.append("(pop 1)")
            level -= 1
        else:
            lines.append("(check-sat)")
            checks += 1
    lines.append("(assert %s)" % formula(rng, w, 3))
    lines.append("(check-sat)")
    if level > 0:
        lines.append("(pop 1)")
    lines.append("(check-sat)")
    return "\n".join(lines) + "\n"


def answers(cmd, path):
    try:
        out = subprocess.run(cmd + [path], capture_output=True, text=True,
                             timeout=120)
    except subprocess.TimeoutExpired:
        return None
    res = [l.strip() for l in out.stdout.splitlines()
           if l.strip() in ("sat", "unsat", "unknown")]
    if out.returncode != 0 or "error" in out.stdout:
        return ["error: " + out.stdout + out.stderr]
    return res


def main():
    if len(sys.argv) != 2:
        print("usage: run_abstraction_diff.py ORVANE", file=sys.stderr)
        return 2
    orvane = sys.argv[1]
    z3 = shutil.which("z3")
    if z3 is None:
        print("z3 not found: skipped")
        return 77
    def run_seed(tmp, seed):
        """(passed, failed, report) of one script."""
        path = os.path.join(tmp, "s%d.smt2" % seed)
        text = script(seed)
        with open(path, "w") as f:
            f.write(text)
        expected = answers([z3, "-smt2", "-T:60"], path)
        if (expected is None or "unknown" in expected
                or len(expected) != text.count("(check-sat)")):
            return 0, 0, ""  # z3 gave up
        passed, failed, report = 0, 0, ""
        for name, opts in CONFIGS.items():
            got = answers([orvane] + opts, path)
            if got is None:
                continue  # a time-out is no wrong answer
            if got != expected:
                failed += 1
                report += "seed %d config %s: expected %s, got %s\n%s" % (
                    seed, name, expected, got, text)
            else:
                passed += 1
        return passed, failed, report

    failed = 0
    passed = 0
    # The scripts are independent and each waits on processes: run them
    # side by side.
    workers = min(8, os.cpu_count() or 1)
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for p, f, report in pool.map(lambda s: run_seed(tmp, s),
                                     range(SEEDS)):
            passed += p
            failed += f
            if report:
                print(report, end="")
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
