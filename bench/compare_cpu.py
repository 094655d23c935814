#!/usr/bin/env python3
"""bench/compare.sh by CPU time: runs orvane, z3 and cvc5 on every .smt2
file under DIR, each run limited to TIMEOUT seconds of CPU time, and prints
per solver solved, wrong, unknown/time-out, total CPU seconds, PAR-2 and the
ratio of its PAR-2 to the best one's. On a loaded machine CPU time keeps
the figures of parallel runs comparable where wall time does not.

  bench/compare_cpu.py DIR [TIMEOUT] [JOBS] [--solver NAME=COMMAND]...
                       [--only NAME,...] [--times FILE]

--solver adds a solver (for example an older build, `old=/tmp/old/orvane`);
--only keeps the named ones; --times writes one line per run (solver, file,
expected, answer, CPU seconds). The expected answer is the folder name
(sat/unsat) or the file's (set-info :status ...).
"""
import concurrent.futures
import os
import re
import resource
import shutil
import subprocess
import sys


def expected(path):
    parent = os.path.basename(os.path.dirname(path))
    if parent in ("sat", "unsat"):
        return parent
    with open(path, errors="replace") as f:
        m = re.search(r"\(set-info :status (sat|unsat)\)", f.read())
    return m.group(1) if m else ""


def one(name, cmd, path, limit):
    def lim():
        resource.setrlimit(resource.RLIMIT_CPU, (limit, limit + 1))

    p = subprocess.Popen(cmd + [path], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, preexec_fn=lim)
    chunks = []
    # Read all output, then reap with the child's own resource usage.
    while True:
        b = p.stdout.read(65536)
        if not b:
            break
        chunks.append(b)
    _, status, ru = os.wait4(p.pid, 0)
    cpu = ru.ru_utime + ru.ru_stime
    ans = "timeout"
    for line in b"".join(chunks).decode(errors="replace").splitlines():
        if line.strip() in ("sat", "unsat", "unknown"):
            ans = line.strip()
            break
    if cpu > limit:
        ans = "timeout"
    return name, path, expected(path), ans, cpu


def main():
    args = sys.argv[1:]
    extra, only, times = [], None, None
    rest = []
    i = 0
    while i < len(args):
        if args[i] == "--solver":
            n, c = args[i + 1].split("=", 1)
            extra.append((n, c.split()))
            i += 2
        elif args[i] == "--only":
            only = args[i + 1].split(",")
            i += 2
        elif args[i] == "--times":
            times = args[i + 1]
            i += 2
        else:
            rest.append(args[i])
            i += 1
    if not rest:
        sys.exit(__doc__)
    d = rest[0]
    limit = int(rest[1]) if len(rest) > 1 else 10
    jobs = int(rest[2]) if len(rest) > 2 else os.cpu_count()
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    solvers = []
    ob = os.environ.get("ORVANE_BIN", os.path.join(here, "build/bin/orvane"))
    if os.access(ob, os.X_OK):
        solvers.append(("orvane", [ob]))
    for s in ("z3", "cvc5"):
        if shutil.which(s):
            solvers.append((s, [s]))
    solvers += extra
    if only:
        solvers = [s for s in solvers if s[0] in only]
    if not solvers:
        sys.exit("no solver found")
    files = sorted(
        os.path.join(r, f) for r, _, fs in os.walk(d, followlinks=True) for f in fs
        if f.endswith(".smt2"))
    if not files:
        sys.exit("no .smt2 files under " + d)
    # Peers side by side: the runs of one file follow each other.
    tasks = [(n, c, f, limit) for f in files for n, c in solvers]
    with concurrent.futures.ThreadPoolExecutor(jobs) as ex:
        results = list(ex.map(lambda t: one(*t), tasks))
    if times:
        with open(times, "w") as o:
            for r in results:
                o.write("%s %s %s %s %.3f\n" % r)
    print("files: %d, CPU time-out: %ds" % (len(files), limit))
    print("%-8s %8s %6s %8s %10s %10s %7s" %
          ("solver", "solved", "wrong", "unk/to", "cpu_s", "par2_s", "ratio"))
    rows = []
    wrongs = []
    for n, _ in solvers:
        solved = wrong = unk = 0
        total = par2 = 0.0
        for name, f, exp, ans, cpu in results:
            if name != n:
                continue
            total += min(cpu, limit)
            if ans in ("sat", "unsat"):
                if exp and exp != ans:
                    wrong += 1
                    wrongs.append("WRONG %s: %s expected %s got %s" %
                                  (n, f, exp, ans))
                else:
                    solved += 1
                    par2 += cpu
            else:
                unk += 1
                par2 += 2 * limit
        rows.append((n, solved, wrong, unk, total, par2))
    best = min(r[5] for r in rows)
    for n, solved, wrong, unk, total, par2 in rows:
        print("%-8s %8d %6d %8d %10.1f %10.1f %7.2f" %
              (n, solved, wrong, unk, total, par2,
               par2 / best if best > 0 else 1.0))
    for w in wrongs:
        print(w)


if __name__ == "__main__":
    main()
