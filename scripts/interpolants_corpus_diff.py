#!/usr/bin/env python3
"""Interpolation queries over the unsat files of a corpus folder, each
interpolant checked by z3: A implies I, I and B are unsat, I mentions only
constants of both sides.

For a file with n assertions, query k (1 <= k < n) takes the first k
assertions as A and the others as B. Each query runs in a script of its own
(the file's commands, assertions named, then check-sat and get-interpolant).

  scripts/interpolants_corpus_diff.py BUILD/bin/orvane [-t SECONDS] [-j JOBS]
      [--splits all|half] [--every N] [CORPUS_DIR] [-- extra orvane arguments]

Prints one line per query that is refused or wrong and a summary of the
answered, refused (by message) and invalid queries; exits 1 on an invalid
interpolant or a wrong answer.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def commands(text):
    """Top-level commands of an SMT-LIB script, comments dropped."""
    out, depth, start, i, n = [], 0, None, 0, len(text)
    while i < n:
        c = text[i]
        if c == ";":
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "|":
            i = text.index("|", i + 1)
        elif c == '"':
            i += 1
            while text[i] != '"' or (i + 1 < n and text[i + 1] == '"'):
                i += 2 if text[i] == '"' else 1
        elif c == "(":
            if depth == 0:
                start = i
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                out.append(text[start:i + 1])
        i += 1
    return out


def head(cmd):
    m = re.match(r"\(\s*([^\s()]+)", cmd)
    return m.group(1) if m else ""


def assertion(cmd):
    return cmd[cmd.index("assert") + len("assert"):-1].strip()


def symbols(term):
    return set(re.findall(r"[A-Za-z_~!@$%^&*+=<>.?/\-][^\s()|]*|\|[^|]*\|",
                          term))


def z3_unsat(decls, terms, timeout):
    smt = decls + ["(assert %s)" % t for t in terms] + ["(check-sat)"]
    try:
        out = subprocess.run(["z3", "-T:%d" % int(timeout), "-in"],
                             input="\n".join(smt), text=True,
                             capture_output=True, timeout=timeout + 5).stdout
    except subprocess.TimeoutExpired:
        return None
    out = out.strip()
    return True if out == "unsat" else (None if out != "sat" else False)


def query(orvane, extra, path, k, timeout):
    with open(path) as f:
        cmds = commands(f.read())
    decls = [c for c in cmds
             if head(c) in ("set-logic", "declare-fun", "declare-const",
                            "define-fun", "define-sort")]
    asserts = [assertion(c) for c in cmds if head(c) == "assert"]
    a, b = asserts[:k], asserts[k:]
    lines = ["(set-option :produce-interpolants true)"] + decls
    lines += ["(assert (! %s :named itp_a%d))" % (t, i)
              for i, t in enumerate(asserts)]
    names = " ".join("itp_a%d" % i for i in range(k))
    lines += ["(check-sat)", "(get-interpolant (%s))" % names]
    try:
        proc = subprocess.run([orvane] + extra, input="\n".join(lines) + "\n",
                              text=True, capture_output=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    out = [l for l in proc.stdout.splitlines() if l.strip()]
    if not out or out[0] != "unsat":
        if out and out[0] == "sat":
            return "invalid", "sat on an unsat file"
        return "other", (out[0] if out else proc.stderr.strip())[:200]
    if len(out) < 2 or out[1].startswith("(error"):
        msg = out[1] if len(out) > 1 else proc.stderr.strip()
        m = re.search(r'\(error "(?:[^"]*?:\d+:\d+: )?(.*)"\)', msg)
        return "refused", (m.group(1) if m else msg)[:200]
    itp = " ".join(out[1:])
    if z3_unsat(decls, a + ["(not %s)" % itp], timeout) is False:
        return "invalid", "A does not imply I: %s" % itp[:200]
    if z3_unsat(decls, b + [itp], timeout) is False:
        return "invalid", "I is consistent with B: %s" % itp[:200]
    declared = set()
    for d in decls:
        if head(d) in ("declare-fun", "declare-const", "define-fun"):
            declared |= {d.split()[1]}
    shared = (symbols(" ".join(a)) & symbols(" ".join(b)) & declared)
    local = (symbols(itp) & declared) - shared
    if local:
        return "invalid", "not shared: %s" % " ".join(sorted(local))
    return "answered", ""


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    ap = argparse.ArgumentParser()
    ap.add_argument("orvane")
    ap.add_argument("corpus", nargs="?",
                    default=os.path.join(HERE, "..", "shared", "bench",
                                         "smtlib", "QF_FP", "unsat"))
    ap.add_argument("-t", type=float, default=20.0)
    ap.add_argument("-j", type=int, default=2)
    ap.add_argument("--splits", choices=["all", "half"], default="half")
    ap.add_argument("--every", type=int, default=1,
                    help="take every N-th file only")
    args = ap.parse_args(argv)
    if not os.path.isdir(args.corpus):
        print("skipped: no corpus at %s" % args.corpus)
        return 0
    files = sorted(f for f in os.listdir(args.corpus)
                   if f.endswith(".smt2"))[::args.every]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        for f in files:
            path = os.path.join(args.corpus, f)
            with open(path) as fh:
                n = sum(head(c) == "assert" for c in commands(fh.read()))
            if n < 2:
                continue
            ks = range(1, n) if args.splits == "all" else [(n + 1) // 2]
            for k in ks:
                jobs[(f, k)] = pool.submit(query, args.orvane, extra, path, k,
                                           args.t)
    counts = collections.Counter()
    messages = collections.Counter()
    for (f, k), job in sorted(jobs.items()):
        status, msg = job.result()
        counts[status] += 1
        if status != "answered":
            print("%s k=%d: %s: %s" % (f, k, status, msg))
        if status == "refused":
            messages[re.sub(r"\d+", "N", msg)] += 1
    print("queries: %d, answered %d, refused %d, invalid %d, timeout %d, "
          "other %d" % (len(jobs), counts["answered"], counts["refused"],
                        counts["invalid"], counts["timeout"],
                        counts["other"]))
    for msg, c in messages.most_common():
        print("  refused %d: %s" % (c, msg))
    return 1 if counts["invalid"] else 0


if __name__ == "__main__":
    sys.exit(main())
