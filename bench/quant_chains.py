#!/usr/bin/env python3
"""Long chains of universally bound bit-vector variables under one wide
body, timed against z3 at rewrite levels 0 and 2.

  quant_chains.py ORVANE [LENGTH...]

For each chain length (default 100 300 1000 3000) prints the answer, the
program's seconds at each level, z3's seconds and the ratios. Quantifiers are keyed up to the names of their
variables before their bodies are rewritten, so the cost of the key shows
up as the gap between the two levels.
"""
import os
import subprocess
import sys
import tempfile
import time


def script(n):
    vs = ["x%d" % i for i in range(n)]
    decls = " ".join("(%s (_ BitVec 8))" % v for v in vs)
    return ("(declare-const a (_ BitVec 8))\n"
            "(assert (forall (%s) (bvuge (bvor %s) a)))\n(check-sat)\n" %
            (decls, " ".join(vs)))


def timed(cmd):
    t = time.time()
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    return p.stdout.strip(), time.time() - t


def main():
    orvane = sys.argv[1]
    lengths = [int(a) for a in sys.argv[2:]] or [100, 300, 1000, 3000]
    print("%6s %8s %8s %9s %8s %8s %8s %8s" %
          ("length", "answer", "rwl0 s", "rwl2 s", "z3 s", "rwl0/z3",
           "rwl2/z3", "rwl2/rwl0"))
    with tempfile.TemporaryDirectory() as d:
        for n in lengths:
            f = os.path.join(d, "chain%d.smt2" % n)
            with open(f, "w") as out:
                out.write(script(n))
            a0, t0 = timed([orvane, "-rwl", "0", f])
            a2, t2 = timed([orvane, "-rwl", "2", f])
            az, tz = timed(["z3", f])
            answer = a2 if a0 == a2 == az else "%s/%s/%s" % (a0, a2, az)
            print("%6d %8s %8.2f %9.2f %8.2f %8.1f %8.1f %8.1f" %
                  (n, answer, t0, t2, tz, t0 / tz, t2 / tz, t2 / t0))


if __name__ == "__main__":
    main()
