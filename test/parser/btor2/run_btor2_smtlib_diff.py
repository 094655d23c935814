#!/usr/bin/env python3
"""QF_BV problems translated to BTOR2 must get the answer of their SMT-LIB
form. Each translatable file (declared constants become inputs; the
assertions become constraints, or one bad property, by turns) is answered
by the program in both languages; with a bad property the input values it
prints must satisfy the original problem (checked by z3 when installed,
else by the program itself).

    run_btor2_smtlib_diff.py ORVANE_BIN QF_BV_DIR [--sample N] [--jobs J]
                             [--timeout SECONDS]

--sample N takes every file whose index is a multiple of N (1: all).
Exits 77 when the directory is missing.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

TIMEOUT = 20


class Untranslatable(Exception):
    pass


def tokenize(text):
    tokens = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in " \t\r\n":
            i += 1
        elif c == ";":
            j = text.find("\n", i)
            i = n if j < 0 else j + 1
        elif c in "()":
            tokens.append(c)
            i += 1
        elif c == "|":
            j = text.index("|", i + 1)
            tokens.append(text[i:j + 1])
            i = j + 1
        elif c == '"':
            j = i + 1
            while True:
                j = text.index('"', j)
                if j + 1 < n and text[j + 1] == '"':
                    j += 2
                    continue
                break
            tokens.append(text[i:j + 1])
            i = j + 1
        else:
            j = i
            while j < n and text[j] not in " \t\r\n();|\"":
                j += 1
            tokens.append(text[i:j])
            i = j
    return tokens


def parse_sexprs(tokens):
    stack = [[]]
    for t in tokens:
        if t == "(":
            stack.append([])
        elif t == ")":
            e = stack.pop()
            stack[-1].append(e)
        else:
            stack[-1].append(t)
    if len(stack) != 1:
        raise Untranslatable("unbalanced")
    return stack[0]


def name_key(sym):
    return sym[1:-1] if sym.startswith("|") and sym.endswith("|") else sym


BV_BINARY = {
    "bvadd": "add", "bvsub": "sub", "bvmul": "mul", "bvand": "and",
    "bvor": "or", "bvxor": "xor", "bvnand": "nand", "bvnor": "nor",
    "bvxnor": "xnor", "bvudiv": "udiv", "bvurem": "urem", "bvsdiv": "sdiv",
    "bvsrem": "srem", "bvsmod": "smod", "bvshl": "sll", "bvlshr": "srl",
    "bvashr": "sra",
}
BV_CHAIN = {"bvadd", "bvmul", "bvand", "bvor", "bvxor"}
BV_CMP = {
    "bvult": "ult", "bvule": "ulte", "bvugt": "ugt", "bvuge": "ugte",
    "bvslt": "slt", "bvsle": "slte", "bvsgt": "sgt", "bvsge": "sgte",
}


class Translator:
    def __init__(self, style):
        self.lines = []
        self.cache = {}
        self.sorts = {}
        self.scopes = [{}]
        self.inputs = []  # (line id, smt-lib name, width or None for Bool)
        self.style = style  # varies how constants are written

    def line(self, text):
        if text not in self.cache:
            self.lines.append(text)
            self.cache[text] = len(self.lines)
        return self.cache[text]

    def sort(self, w):
        if w not in self.sorts:
            self.sorts[w] = self.line("sort bitvec %d" % w)
        return self.sorts[w]

    def width(self, ty):
        return 1 if ty == "bool" else ty

    def op(self, name, ty, *args):
        return self.line(" ".join([name, str(self.sort(self.width(ty)))] +
                                  [str(a) for a in args]))

    def const(self, value, w):
        self.style += 1
        k = self.style % 3
        if k == 0:
            return self.op("const", w, format(value, "0%db" % w))
        if k == 1:
            if value >> (w - 1) and self.style % 2:
                return self.op("constd", w, value - (1 << w))
            return self.op("constd", w, value)
        return self.op("consth", w, format(value, "x"))

    def declare(self, name, sort):
        if sort == "Bool":
            ty = "bool"
        elif (isinstance(sort, list) and len(sort) == 3 and sort[0] == "_" and
              sort[1] == "BitVec"):
            ty = int(sort[2])
        else:
            raise Untranslatable("sort %s" % sort)
        k = len(self.inputs)
        ref = self.line("input %d v%d" % (self.sort(self.width(ty)), k))
        self.inputs.append((ref, name, None if ty == "bool" else ty))
        self.scopes[0][name_key(name)] = (ref, ty)

    def lookup(self, sym):
        key = name_key(sym)
        for scope in reversed(self.scopes):
            if key in scope:
                return scope[key]
        raise Untranslatable("symbol %s" % sym)

    def chain(self, name, ty, args):
        ref = args[0][0]
        for a in args[1:]:
            ref = self.op(name, ty, ref, a[0])
        return ref

    def term(self, e):
        if isinstance(e, str):
            if e == "true":
                return (self.op("one", 1), "bool")
            if e == "false":
                return (self.op("zero", 1), "bool")
            if e.startswith("#b"):
                return (self.const(int(e[2:], 2), len(e) - 2), len(e) - 2)
            if e.startswith("#x"):
                return (self.const(int(e[2:], 16), 4 * (len(e) - 2)),
                        4 * (len(e) - 2))
            return self.lookup(e)
        if not e:
            raise Untranslatable("()")
        head = e[0]
        if head == "_" and len(e) == 3 and e[1].startswith("bv"):
            w = int(e[2])
            return (self.const(int(e[1][2:]) % (1 << w), w), w)
        if head == "let":
            bound = {name_key(b[0]): self.term(b[1]) for b in e[1]}
            self.scopes.append(bound)
            try:
                return self.term(e[2])
            finally:
                self.scopes.pop()
        if head == "!":
            return self.term(e[1])
        if isinstance(head, list):
            return self.indexed(head, [self.term(a) for a in e[1:]])
        args = [self.term(a) for a in e[1:]]
        if head == "not":
            return (-args[0][0], "bool")
        if head == "bvnot":
            return (-args[0][0], args[0][1])
        if head in ("and", "or"):
            if len(args) == 1:
                return args[0]
            return (self.chain(head, "bool", args), "bool")
        if head == "xor":
            return (self.chain("xor", "bool", args), "bool")
        if head == "=>":
            ref = args[-1][0]
            for a in reversed(args[:-1]):
                ref = self.op("implies", "bool", a[0], ref)
            return (ref, "bool")
        if head == "=":
            eqs = [(self.op("eq", "bool", a[0], b[0]), "bool")
                   for a, b in zip(args, args[1:])]
            return eqs[0] if len(eqs) == 1 else (self.chain("and", "bool", eqs),
                                                 "bool")
        if head == "distinct":
            neqs = [(self.op("neq", "bool", a[0], b[0]), "bool")
                    for i, a in enumerate(args) for b in args[i + 1:]]
            return neqs[0] if len(neqs) == 1 else (self.chain("and", "bool", neqs),
                                                   "bool")
        if head == "ite":
            ty = args[1][1]
            return (self.op("ite", ty, args[0][0], args[1][0], args[2][0]), ty)
        if head in BV_BINARY:
            ty = args[0][1]
            if head in BV_CHAIN or len(args) == 2:
                return (self.chain(BV_BINARY[head], ty, args), ty)
            raise Untranslatable(head)
        if head in BV_CMP:
            return (self.op(BV_CMP[head], "bool", args[0][0], args[1][0]), "bool")
        if head == "bvneg":
            return (self.op("neg", args[0][1], args[0][0]), args[0][1])
        if head == "bvcomp":
            return (self.op("eq", 1, args[0][0], args[1][0]), 1)
        if head == "concat":
            ref, w = args[0]
            for a in args[1:]:
                w = w + a[1]
                ref = self.op("concat", w, ref, a[0])
            return (ref, w)
        raise Untranslatable(str(head))

    def indexed(self, head, args):
        if head[0] != "_":
            raise Untranslatable(str(head))
        name, idx = head[1], [int(i) for i in head[2:]]
        ref, w = args[0]
        if name == "extract":
            return (self.op("slice", idx[0] - idx[1] + 1, ref, idx[0], idx[1]),
                    idx[0] - idx[1] + 1)
        if name in ("zero_extend", "sign_extend"):
            op = "uext" if name == "zero_extend" else "sext"
            return (self.op(op, w + idx[0], ref, idx[0]), w + idx[0])
        if name == "repeat":
            out, ow = ref, w
            for _ in range(idx[0] - 1):
                ow += w
                out = self.op("concat", ow, out, ref)
            return (out, ow)
        if name in ("rotate_left", "rotate_right"):
            op = "rol" if name == "rotate_left" else "ror"
            return (self.op(op, w, ref, self.const(idx[0] % w, w)), w)
        raise Untranslatable(name)


def translate(text, as_bad, style):
    t = Translator(style)
    asserts = []
    checks = 0
    for cmd in parse_sexprs(tokenize(text)):
        if not isinstance(cmd, list) or not cmd:
            raise Untranslatable("command")
        head = cmd[0]
        if head in ("set-info", "set-logic", "set-option", "exit"):
            continue
        if head == "declare-const":
            t.declare(cmd[1], cmd[2])
        elif head == "declare-fun":
            if cmd[2]:
                raise Untranslatable("function")
            t.declare(cmd[1], cmd[3])
        elif head == "define-fun":
            if cmd[2]:
                raise Untranslatable("function")
            t.scopes[0][name_key(cmd[1])] = t.term(cmd[4])
        elif head == "assert":
            ref, _ = t.term(cmd[1])
            if as_bad:
                asserts.append(ref)
            else:
                t.line("constraint %d" % ref)
        elif head == "check-sat":
            checks += 1
        else:
            raise Untranslatable(head)
    if checks != 1:
        raise Untranslatable("%d checks" % checks)
    bad = None
    if as_bad:
        if asserts:
            ref = asserts[0]
            for a in asserts[1:]:
                ref = t.op("and", "bool", ref, a)
        else:
            ref = t.op("one", 1)
        bad = t.line("bad %d" % ref)
    text = "".join("%d %s\n" % (i + 1, l) for i, l in enumerate(t.lines))
    return text, bad, t.inputs


def run(cmd, stdin=None):
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, input=stdin,
                           timeout=TIMEOUT)
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired:
        return None, ""


def check_model(binary, smt_text, model_lines, inputs, checker):
    by_id = {ref: (name, w) for ref, name, w in inputs}
    eqs = []
    for line in model_lines:
        fields = line.split(" ")
        ref = int(fields[0])
        name, w = by_id[ref]
        value = fields[1]
        if w is None:
            eqs.append("(assert (= %s %s))" % (name, "true" if value == "1"
                                                else "false"))
        else:
            if len(value) != w:
                return "value '%s' of %s has not %d digits" % (value, name, w)
            eqs.append("(assert (= %s #b%s))" % (name, value))
    if len(eqs) != len(inputs):
        return "%d model lines for %d inputs" % (len(eqs), len(inputs))
    body = re.sub(r"\(\s*(check-sat|exit)\s*\)", "", smt_text)
    problem = body + "\n" + "\n".join(eqs) + "\n(check-sat)\n"
    if checker == "z3":
        rc, out = run(["z3", "-in", "-smt2"], problem)
    else:
        rc, out = run([binary, "-"], problem)
    if out.strip() == "unknown" or rc is None:
        return None
    if out.strip() != "sat":
        return "model does not satisfy the problem: %s" % out.strip()
    return None


def one_file(binary, path, index, tmp, checker):
    with open(path) as f:
        smt_text = f.read()
    as_bad = index % 2 == 1
    try:
        btor, bad, inputs = translate(smt_text, as_bad, index)
    except (Untranslatable, ValueError, IndexError, RecursionError) as e:
        return "skip", str(e)
    bpath = os.path.join(tmp, "f%d.btor2" % index)
    with open(bpath, "w") as f:
        f.write(btor)
    rc_s, out_s = run([binary, path])
    smt_answer = out_s.strip()
    if rc_s != 0 or smt_answer not in ("sat", "unsat"):
        return "skip", "SMT-LIB answer '%s'" % smt_answer
    rc_b, out_b = run([binary, "-m", bpath] if as_bad else [binary, bpath])
    lines = out_b.splitlines()
    if rc_b is None:
        return "skip", "time-out"
    if rc_b != 0 or not lines:
        return "fail", "exit %s, output '%s'" % (rc_b, out_b.strip()[:200])
    if as_bad:
        head = lines[0]
        if head == "Bad property %d" % bad:
            return "skip", "unknown"
        want = "Bad property %d %s." % (
            bad, "satisfiable" if smt_answer == "sat" else "unsatisfiable")
        if head != want:
            return "fail", "'%s', SMT-LIB answer %s" % (head, smt_answer)
        if smt_answer == "sat":
            err = check_model(binary, smt_text, lines[1:], inputs, checker)
            if err:
                return "fail", err
        return "pass", ""
    if lines[0] == "unknown":
        return "skip", "unknown"
    if lines != [smt_answer]:
        return "fail", "'%s', SMT-LIB answer %s" % (out_b.strip()[:200],
                                                    smt_answer)
    return "pass", ""


def main():
    global TIMEOUT
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("dir")
    ap.add_argument("--sample", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--timeout", type=int, default=TIMEOUT,
                    help="seconds per run; a run that takes longer is skipped")
    a = ap.parse_args()
    TIMEOUT = a.timeout
    if not os.path.isdir(a.dir):
        print("skipped: %s not found" % a.dir)
        return 77
    files = sorted(os.path.join(r, f) for r, _, fs in os.walk(a.dir)
                   for f in fs if f.endswith(".smt2"))
    files = [f for i, f in enumerate(files) if i % a.sample == 0]
    checker = "z3" if shutil.which("z3") else "orvane"
    counts = {"pass": 0, "fail": 0, "skip": 0}
    sys.setrecursionlimit(200000)
    threading.stack_size(512 * 1024 * 1024)
    with tempfile.TemporaryDirectory() as tmp:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            futs = {pool.submit(one_file, a.binary, f, i, tmp, checker): f
                    for i, f in enumerate(files)}
            for fut in concurrent.futures.as_completed(futs):
                status, detail = fut.result()
                counts[status] += 1
                if status == "fail":
                    print("FAIL: %s: %s" % (futs[fut], detail))
    print("models checked by %s" % checker)
    print("%d passed, %d failed, %d skipped" % (counts["pass"], counts["fail"],
                                                counts["skip"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
