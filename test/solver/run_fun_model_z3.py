#!/usr/bin/env python3
"""Random scripts over uninterpreted functions and sorts, their models checked
by z3.

Each script declares an uninterpreted sort, bit-vector and Boolean constants,
functions into and out of the sort and a few defined functions, asserts
random formulas, checks and asks for the model and for the values of random
terms, among them applications at arguments no assertion mentions and
equalities between functions and defined functions. z3 then gets the printed
model, with every abstract value declared as a constant and all of them
distinct, together with the assertions and each answered value as an
equality (an equality between functions as a quantified one): it must find
that sat. Answers are compared with z3's too.

  run_fun_model_z3.py ORVANE_BIN [--count N] [--seed S]

Exits with 77 (skipped) when z3 is not installed.
"""
import argparse
import random
import re
import shutil
import subprocess
import sys

FUNS = {
    # name: (argument sorts, codomain)
    "f": (["U"], "U"),
    "g": (["U", "B"], "Bool"),
    "h": (["B"], "U"),
    "k": (["U"], "B"),
    "m": (["B", "B"], "B"),
    "p": (["U"], "Bool"),
}
DEFS = [
    "(define-fun d1 ((a U)) U (ite (p a) a (f a)))",
    "(define-fun d2 ((a (_ BitVec 4)) (b (_ BitVec 4))) (_ BitVec 4)"
    " (bvadd a b))",
    "(define-fun d3 ((a U) (b (_ BitVec 4))) Bool (and (p a) (= b #x3)))",
    "(define-fun d4 ((a (_ BitVec 4))) U (h (bvand a #x1)))",
]
# Defined functions that may equal a declared one: (declared, defined).
FUN_EQS = [("f", "d1"), ("m", "d2"), ("g", "d3"), ("h", "d4")]
CONSTS = {"U": ["u0", "u1", "u2"], "B": ["x0", "x1", "x2"], "Bool": ["c"]}
SORTS = {"U": "U", "B": "(_ BitVec 4)", "Bool": "Bool"}


class Gen:
    def __init__(self, rng):
        self.rng = rng

    def term(self, sort, depth):
        r = self.rng
        if depth <= 0 or r.random() < 0.3:
            if sort == "B" and r.random() < 0.4:
                return "#x%x" % r.randrange(16)
            if sort == "Bool" and r.random() < 0.3:
                return r.choice(["true", "false"])
            return r.choice(CONSTS[sort])
        choices = [n for n, (_, c) in FUNS.items() if c == sort]
        if sort == "U":
            choices += ["d1", "d4", "ite"]
        elif sort == "B":
            choices += ["bvadd", "ite", "d2"]
        else:
            choices += ["bvult", "=", "not", "and", "or", "d3"]
        op = r.choice(choices)
        sub = depth - 1
        if op == "ite":
            return "(ite %s %s %s)" % (self.term("Bool", sub),
                                       self.term(sort, sub),
                                       self.term(sort, sub))
        if op in ("bvadd", "bvult"):
            return "(%s %s %s)" % (op, self.term("B", sub),
                                   self.term("B", sub))
        if op == "=":
            # No equalities over the uninterpreted sort: they are refused.
            return "(= %s %s)" % (self.term("B", sub), self.term("B", sub))
        if op == "not":
            return "(not %s)" % self.term("Bool", sub)
        if op in ("and", "or"):
            return "(%s %s %s)" % (op, self.term("Bool", sub),
                                   self.term("Bool", sub))
        args = {"d1": ["U"], "d2": ["B", "B"], "d3": ["U", "B"],
                "d4": ["B"]}.get(op) or FUNS[op][0]
        return "(%s %s)" % (op, " ".join(self.term(a, sub) for a in args))


def declarations():
    lines = ["(declare-sort U 0)"]
    for sort, names in CONSTS.items():
        for n in names:
            lines.append("(declare-const %s %s)" % (n, SORTS[sort]))
    for n, (args, cod) in FUNS.items():
        lines.append("(declare-fun %s (%s) %s)" %
                     (n, " ".join(SORTS[a] for a in args), SORTS[cod]))
    return lines + DEFS


def forall_eq(fun, defn):
    args = FUNS[fun][0]
    vs = ["(q%d %s)" % (i, SORTS[a]) for i, a in enumerate(args)]
    app = " ".join("q%d" % i for i in range(len(args)))
    return "(forall (%s) (= (%s %s) (%s %s)))" % (" ".join(vs), fun, app,
                                                 defn, app)


def forall_value(fun, value):
    """`fun` equals the lambda `value` at every argument, as a formula."""
    m = re.match(r"\(lambda \(((?:\(\S+ [^()]*(?:\([^()]*\))?\) ?)+)\) (.*)\)$",
                 value)
    if not m:
        return "(bad value %s)" % value
    params, body = m.group(1), m.group(2)
    names = re.findall(r"\((\S+) (?:\([^()]*\)|[^()\s]+)\)", params)
    return "(forall (%s) (= (%s %s) %s))" % (params, fun, " ".join(names),
                                             body)


def run(cmd, script, timeout=30):
    p = subprocess.run(cmd, input=script, capture_output=True, text=True,
                       timeout=timeout)
    return p.stdout


def split_values(text):
    """The (term value) pairs of a get-value answer, as texts."""
    pairs, depth, start = [], 0, None
    body = text.strip()[1:-1]
    for i, ch in enumerate(body):
        if ch == "(":
            if depth == 0:
                start = i
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                pairs.append(body[start + 1:i])
    res = []
    for pair in pairs:
        # The term is the first balanced expression or symbol.
        if pair.startswith("("):
            d = 0
            for j, ch in enumerate(pair):
                d += ch == "("
                d -= ch == ")"
                if d == 0:
                    break
            res.append((pair[:j + 1], pair[j + 1:].strip()))
        else:
            t, v = pair.split(" ", 1)
            res.append((t, v.strip()))
    return res


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvane")
    ap.add_argument("--count", type=int, default=250)
    ap.add_argument("--seed", type=int, default=20261227)
    opts = ap.parse_args()
    z3 = shutil.which("z3")
    if not z3:
        print("skipped: z3 not installed")
        return 77
    rng = random.Random(opts.seed)
    gen = Gen(rng)
    decls = declarations()
    stats = {"sat": 0, "unsat": 0, "unknown": 0, "values": 0}
    failures = 0
    for n in range(opts.count):
        asserts = ["(assert %s)" % gen.term("Bool", rng.randint(2, 4))
                   for _ in range(rng.randint(1, 4))]
        if rng.random() < 0.3:
            # An equality over the sort that preprocessing substitutes: the
            # constant's value is then the term's.
            asserts.append("(assert (= u2 %s))" %
                           gen.term("U", 2).replace("u2", "u1"))
        queries = [gen.term(rng.choice(["U", "B", "Bool"]), 3)
                   for _ in range(4)]
        fun_eqs = rng.sample(FUN_EQS, 2)
        queries += ["(= %s %s)" % e for e in fun_eqs]
        queries.append(rng.choice(sorted(FUNS)))
        script = "\n".join(["(set-option :produce-models true)"] + decls +
                           asserts + ["(check-sat)", "(get-model)",
                                      "(get-value (%s))" % " ".join(queries)])
        out = run([opts.orvane], script + "\n")
        answer = out.split("\n", 1)[0].strip()
        expected = run([z3, "-in"], "\n".join(decls + asserts +
                                              ["(check-sat)"]) + "\n").strip()
        if answer not in ("sat", "unsat", "unknown"):
            print("script %d: no answer:\n%s\n%s" % (n, script, out))
            failures += 1
            continue
        stats[answer] += 1
        if answer != "unknown" and answer != expected:
            print("script %d: answered %s, z3 %s:\n%s" %
                  (n, answer, expected, script))
            failures += 1
            continue
        if answer != "sat":
            continue
        rest = out.split("\n", 1)[1]
        model_end = rest.index("\n)\n") + 3
        model, values = rest[:model_end], rest[model_end:]
        abstract = sorted(set(re.findall(r"\(as (@const_\w+) U\)", out)))

        def plain(text):
            return re.sub(r"\(as @const_(\w+) U\)", r"abs_\1", text)

        check = ["(declare-sort U 0)"]
        check += ["(declare-const abs_%s U)" % a[len("@const_"):]
                  for a in abstract]
        if len(abstract) > 1:
            check.append("(assert (distinct %s))" % " ".join(
                "abs_" + a[len("@const_"):] for a in abstract))
        check += [plain(l.strip()) for l in model.strip()[1:-1].split("\n")
                  if l.strip()]
        check += [d for d in DEFS]
        check += asserts
        for term, val in split_values(values):
            stats["values"] += 1
            if term in FUNS:
                check.append("(assert %s)" % forall_value(term, plain(val)))
            elif term.startswith("(= ") and term.split()[1] in FUNS and \
                    term.split()[2][:-1].startswith("d"):
                fun, defn = term[3:-1].split()
                eq = forall_eq(fun, defn)
                check.append("(assert %s)" % (eq if val == "true" else
                                             "(not %s)" % eq))
            else:
                check.append("(assert (= %s %s))" % (term, plain(val)))
        check.append("(check-sat)")
        res = run([z3, "-in"], "\n".join(check) + "\n").strip()
        if res != "sat":
            print("script %d: z3 rejects the model and values (%s):\n%s\n"
                  "--- output:\n%s--- check:\n%s" %
                  (n, res, script, out, "\n".join(check)))
            failures += 1
    print("%d scripts: %d sat, %d unsat, %d unknown; %d values checked; "
          "%d failures" % (opts.count, stats["sat"], stats["unsat"],
                           stats["unknown"], stats["values"], failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
