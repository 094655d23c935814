#!/usr/bin/env python3
"""Differential test of abstraction refinement: random push/pop scripts with
wide (33- to 64-bit) multiplications, divisions and remainders, answered by
the program with abstraction on (default options, eager refinement with
assertion abstraction and bvadd/ite abstraction, and definitions without
value instantiations, which renews the SAT solver as soon as a term falls
back to its definition), with it off, and by z3. Some checks assume one of
two Boolean constants defined at level 0 (check-sat-assuming).
Besides the self-checks (--check-model, --check-unsat-core), the model of
every sat answer is read back with get-value and z3 confirms that it
satisfies the assertions of that check. A time-out or an error is a
failure; where z3 gives up, the configurations must agree with each other,
and at least MIN_COMPARED of the scripts must have a z3 answer to compare
with. Exit 77 without z3."""
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

SEEDS = int(os.environ.get("ABSTRACTION_DIFF_SCRIPTS", "120"))
# The share of scripts that z3 must answer for the run to count.
MIN_COMPARED = 0.8
CONFIGS = {
    "on": ["--produce-models", "--check-model", "--check-unsat-core"],
    "off": ["--abstraction=false", "--produce-models"],
    "all": ["--produce-models", "--abstraction-eager-refine", "--abstraction-assert",
            "--abstraction-bvadd", "--abstraction-ite",
            "--abstraction-value-limit=2", "--check-model",
            "--check-unsat-core"],
    "definitions": ["--produce-models", "--abstraction-value-limit=0",
                    "--check-model", "--check-unsat-core"],
    "incbb": ["--produce-models", "--abstraction-inc-bitblast", "--abstraction-bvadd",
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
    for i in range(2):
        lines.append("(declare-const p%d Bool)" % i)
        lines.append("(assert (= p%d %s))" % (i, formula(rng, w, 2)))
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
        elif r < 0.9:
            lines.append("(check-sat)")
            checks += 1
        else:
            lit = rng.choice(["p0", "p1", "(not p0)", "(not p1)"])
            lines.append("(check-sat-assuming (%s))" % lit)
            checks += 1
    lines.append("(assert %s)" % formula(rng, w, 3))
    if rng.random() < 0.3:
        lines.append("(check-sat-assuming (%s))" % rng.choice(["p0", "p1"]))
    else:
        lines.append("(check-sat)")
    if level > 0:
        lines.append("(pop 1)")
    lines.append("(check-sat)")
    return "\n".join(lines) + "\n"


def checks_of(text):
    """Per check-sat of a script, the assertions in force."""
    stack = [[]]
    checks = []
    for line in text.splitlines():
        if line.startswith("(assert "):
            stack[-1].append(line)
        elif line == "(push 1)":
            stack.append([])
        elif line == "(pop 1)":
            stack.pop()
        elif line == "(check-sat)":
            checks.append([a for level in stack for a in level])
        elif line.startswith("(check-sat-assuming ("):
            lit = line[len("(check-sat-assuming ("):-2]
            checks.append([a for level in stack for a in level] +
                          ["(assert %s)" % lit])
    return checks


def with_get_values(text, variables, expected):
    """The script with a get-value of `variables` after each check-sat
    that z3 answered sat."""
    query = "(get-value (%s))" % " ".join(variables)
    out, i = "", 0
    for line in text.splitlines():
        out += line + "\n"
        if line.startswith("(check-sat"):
            if expected[i] == "sat":
                out += query + "\n"
            i += 1
    return out


# A run that takes longer hangs. The slowest script (seed 105, abstraction
# off) takes about a minute, and several times that in the sanitizer build,
# which sets the factor.
RUN_TIMEOUT = 900 * int(os.environ.get("ORVANE_TEST_TIME_FACTOR", "1"))


def answers(cmd, path, timeout=RUN_TIMEOUT):
    """(answers, values) of one run: the answer of each check-sat and the
    get-value output after each sat one; None on a time-out."""
    try:
        out = subprocess.run(cmd + [path], capture_output=True, text=True,
                             timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None
    if out.returncode != 0 or "error" in out.stdout:
        return ["error: " + out.stdout + out.stderr], []
    res, values = [], []
    block = None
    for l in out.stdout.splitlines():
        l = l.strip()
        if l in ("sat", "unsat", "unknown"):
            res.append(l)
        elif l == "(":
            block = ""
        elif l == ")" and block is not None:
            values.append(block)
            block = None
        elif block is not None:
            block += l
    return res, values


def model_equalities(values):
    """(= v value) for each pair of a get-value answer."""
    pairs = re.findall(r"\((v\d+_\d+|p\d) (#b[01]+|true|false)\)", values)
    return ["(= %s %s)" % p for p in pairs]


def z3_confirms(z3, tmp, name, header, assertions, equalities):
    """Whether z3 finds the assertions satisfied by the model."""
    path = os.path.join(tmp, name)
    with open(path, "w") as f:
        f.write(header + "\n".join(assertions) + "\n")
        for e in equalities:
            f.write("(assert %s)\n" % e)
        f.write("(check-sat)\n")
    res, _ = answers([z3, "-smt2", "-T:60"], path, 90)
    return res == ["sat"]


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
        """(compared, passed, failed, report) of one script."""
        path = os.path.join(tmp, "s%d.smt2" % seed)
        text = script(seed)
        with open(path, "w") as f:
            f.write(text)
        num_checks = text.count("(check-sat")
        expected, _ = answers([z3, "-smt2", "-T:60"], path)
        compared = (expected is not None and "unknown" not in expected
                    and len(expected) == num_checks)
        header = "\n".join(l for l in text.splitlines()
                           if l.startswith("(set-logic")
                           or l.startswith("(declare-const")) + "\n"
        variables = re.findall(r"\(declare-const (\S+) ", text)
        vpath = path
        if compared:
            vpath = os.path.join(tmp, "v%d.smt2" % seed)
            with open(vpath, "w") as f:
                f.write(with_get_values(text, variables, expected))
        checks = checks_of(text)
        passed, failed, report = 0, 0, ""
        got_all = {}
        for name, opts in CONFIGS.items():
            got, values = answers([orvane] + opts, vpath)
            what = "seed %d config %s: " % (seed, name)
            if got is None:
                failed += 1
                report += what + "time-out\n" + text
                continue
            got_all[name] = got
            if compared and got != expected:
                failed += 1
                report += what + "expected %s, got %s\n%s" % (expected, got,
                                                             text)
                continue
            if not compared:
                passed += 1
                continue
            sat_checks = [i for i, r in enumerate(got) if r == "sat"]
            if len(values) != len(sat_checks):
                failed += 1
                report += what + "%d models for %d sat answers\n%s" % (
                    len(values), len(sat_checks), text)
                continue
            bad = [i for i, v in zip(sat_checks, values)
                   if not z3_confirms(z3, tmp, "m%d_%s_%d.smt2" % (seed, name,
                                                                    i),
                                      header, checks[i],
                                      model_equalities(v))]
            if bad:
                failed += 1
                report += what + "z3 refutes the model of check %s\n%s" % (
                    bad, text)
                continue
            passed += 1
        if not compared:
            # No reference: the definite answers must agree.
            for i in range(num_checks):
                seen = {g[i] for g in got_all.values()
                        if i < len(g) and g[i] in ("sat", "unsat")}
                if len(seen) > 1:
                    failed += 1
                    report += "seed %d: configurations disagree on check " \
                        "%d: %s\n%s" % (seed, i, got_all, text)
        return int(compared), passed, failed, report

    failed = 0
    passed = 0
    compared = 0
    # The scripts are independent and each waits on processes: run them
    # side by side.
    workers = min(8, os.cpu_count() or 1)
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for c, p, f, report in pool.map(lambda s: run_seed(tmp, s),
                                        range(SEEDS)):
            compared += c
            passed += p
            failed += f
            if report:
                print(report, end="")
    print("%d passed, %d failed, %d of %d scripts compared with z3" % (
        passed, failed, compared, SEEDS))
    if compared < MIN_COMPARED * SEEDS:
        print("too few scripts answered by z3")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
