#!/usr/bin/env python3
"""Incremental bit-vector scripts, generated from a seed, and a driver that
feeds them to a solver one check at a time over standard input and times
every answer.

  incremental.py gen pushpop|assuming SEED ROUNDS FILE
  incremental.py run FILE CMD...

`gen` writes a script whose checks are separated by lines ";; round"; `run`
sends it round by round, waits for each answer and prints the answers'
count, the total seconds, the mean milliseconds per check over the first
and the last tenth of the rounds, the solver's resident size after the first
check, after the first tenth and at the end, and its peak.
"""
import random
import resource
import subprocess
import sys
import time

W = 32
MASK = (1 << W) - 1
VARS = ["a", "b", "c", "d", "e", "f"]
NMUL = 2


def hexw(v):
    return "#x%08x" % (v & MASK)


def base_formula(rng):
    """A satisfiable 32-bit formula over VARS whose checks take some work:
    products and sums tied to a hidden solution."""
    sol = {v: rng.getrandbits(W) | 1 for v in VARS}
    out = []
    for _ in range(NMUL):
        x, y, z, u = rng.sample(VARS, 4)
        val = (sol[x] * sol[y] + sol[z] * sol[u]) & MASK
        out.append("(= (bvadd (bvmul %s %s) (bvmul %s %s)) %s)" % (x, y, z, u, hexw(val)))
    for _ in range(3):
        x, y = rng.sample(VARS, 2)
        val = (sol[x] ^ (sol[y] << 3)) & MASK
        out.append("(= (bvxor %s (bvshl %s #x00000003)) %s)" % (x, y, hexw(val)))
    return sol, out


def constraint(rng, sol):
    """A random constraint over VARS, true or false of the hidden solution."""
    x, y = rng.sample(VARS, 2)
    k = rng.getrandbits(W)
    # Mostly true of the hidden solution, so that answers are mixed.
    true = rng.random() < 0.8
    shape = rng.randrange(4)
    if shape == 0:
        s = (sol[x] + sol[y]) & MASK
        k = min(MASK, s + 1 + (k >> 4)) if true else s
        return "(bvult (bvadd %s %s) %s)" % (x, y, hexw(k))
    if shape == 1:
        m = rng.getrandbits(8) << rng.randrange(24)
        v = sol[x] & m if true else (sol[x] ^ m) & m
        return "(= (bvand %s %s) %s)" % (x, hexw(m), hexw(v))
    if shape == 2:
        # A product of two variables: a few thousand clauses of its own.
        p = (sol[x] * sol[y] + k) & MASK
        op = "bvuge" if true else "bvult"
        return "(%s (bvadd (bvmul %s %s) %s) %s)" % (op, x, y, hexw(k), hexw(p))
    v = (sol[x] - sol[y]) & MASK
    return "(not (= (bvsub %s %s) %s))" % (x, y, hexw(k if true else v))


def gen(kind, seed, rounds, path):
    rng = random.Random(seed)
    sol, base = base_formula(rng)
    lines = ["(set-logic QF_BV)"]
    lines += ["(declare-const %s (_ BitVec %d))" % (v, W) for v in VARS]
    lines += ["(assert %s)" % f for f in base]
    if kind == "pushpop":
        for _ in range(rounds):
            lines.append(";; round")
            lines.append("(push 1)")
            lines.append("(assert %s)" % constraint(rng, sol))
            lines.append("(assert %s)" % constraint(rng, sol))
            lines.append("(check-sat)")
            lines.append("(pop 1)")
    else:
        nlits = 60
        for i in range(nlits):
            lines.append("(declare-const p%d Bool)" % i)
            lines.append("(assert (= p%d %s))" % (i, constraint(rng, sol)))
        for _ in range(rounds):
            lits = []
            for i in rng.sample(range(nlits), 3):
                lits.append("p%d" % i if rng.random() < 0.5 else "(not p%d)" % i)
            lines.append(";; round")
            lines.append("(check-sat-assuming (%s))" % " ".join(lits))
    lines.append(";; round")
    lines.append("(exit)")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def resident_mb(pid):
    try:
        with open("/proc/%d/statm" % pid) as f:
            return int(f.read().split()[1]) * resource.getpagesize() / (1 << 20)
    except OSError:
        return 0.0


def run(path, cmd):
    with open(path) as f:
        chunks = f.read().split(";; round\n")
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1)
    times = []
    rss = []
    answers = {"sat": 0, "unsat": 0, "unknown": 0}
    start = time.monotonic()
    proc.stdin.write(chunks[0])
    for chunk in chunks[1:-1]:
        t0 = time.monotonic()
        proc.stdin.write(chunk)
        proc.stdin.flush()
        line = proc.stdout.readline().strip()
        if line not in answers:
            print("unexpected output: %r" % line, file=sys.stderr)
            proc.kill()
            sys.exit(1)
        answers[line] += 1
        times.append(time.monotonic() - t0)
        rss.append(resident_mb(proc.pid))
    proc.stdin.write(chunks[-1])
    proc.stdin.close()
    proc.wait()
    total = time.monotonic() - start
    n = max(1, len(times) // 10)
    first = 1000 * sum(times[:n]) / n
    last = 1000 * sum(times[-n:]) / n
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    peak = usage.ru_maxrss / 1024
    cpu = usage.ru_utime + usage.ru_stime
    print("checks %d sat %d unsat %d unknown %d total_s %.2f cpu_s %.2f first_ms %.1f last_ms %.1f "
          "rss_mb_at_start %.1f rss_mb_after_first %.1f rss_mb_at_end %.1f peak_mb %.1f"
          % (len(times), answers["sat"], answers["unsat"], answers["unknown"], total, cpu, first, last,
             rss[0], rss[n - 1], rss[-1], peak))


if __name__ == "__main__":
    if sys.argv[1] == "gen":
        gen(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    else:
        run(sys.argv[2], sys.argv[3:])
