#!/usr/bin/env python3
"""Cost of produce-interpolants on the unsat files of the QF_BV corpus.

Runs every file once without the option and once with it (and, with
--also-no-abstraction, once more with it and abstraction off), each under a
time-out, and prints one line per file followed by the totals: files
finished, total seconds (a time-out counts as the time-out) and the ratio of
each configuration's total to the plain one.

  bench/interpolants_overhead.py [-t SECONDS] [-j JOBS] [--also-no-abstraction]
                                 [CORPUS_DIR]

ORVANE_BIN names the program (default build/bin/orvane).
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(binary, args, path, timeout):
    start = time.monotonic()
    try:
        proc = subprocess.run([binary] + args + [path], capture_output=True,
                              text=True, timeout=timeout,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return "timeout", timeout
    took = time.monotonic() - start
    lines = proc.stdout.split()
    return (lines[0] if lines else "error"), took


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-t", type=float, default=30.0)
    ap.add_argument("-j", type=int, default=2)
    ap.add_argument("--also-no-abstraction", action="store_true")
    ap.add_argument("corpus", nargs="?",
                    default=os.path.join(HERE, "..", "shared", "bench",
                                         "smtlib", "QF_BV", "unsat"))
    opts = ap.parse_args()
    binary = os.environ.get("ORVANE_BIN",
                            os.path.join(HERE, "build", "bin", "orvane"))
    if not os.path.isdir(opts.corpus):
        print(f"skipped: no corpus at {opts.corpus}")
        return 0
    configs = [("plain", []), ("interpolants", ["--produce-interpolants"])]
    if opts.also_no_abstraction:
        configs.append(("interpolants-noabs",
                        ["--produce-interpolants", "--abstraction=false"]))
    files = sorted(f for f in os.listdir(opts.corpus) if f.endswith(".smt2"))
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(opts.j) as pool:
        for f in files:
            for name, args in configs:
                path = os.path.join(opts.corpus, f)
                jobs[(f, name)] = pool.submit(run, binary, args, path, opts.t)
    totals = {name: 0.0 for name, _ in configs}
    done = {name: 0 for name, _ in configs}
    wrong = 0
    for f in files:
        cells = []
        for name, _ in configs:
            answer, took = jobs[(f, name)].result()
            totals[name] += took
            done[name] += answer in ("unsat", "sat", "unknown")
            wrong += answer == "sat"
            cells.append(f"{name} {answer} {took:.2f}")
        print(f"{f}: " + ", ".join(cells))
    print(f"files: {len(files)}, time-out {opts.t:g} s")
    for name, _ in configs:
        ratio = totals[name] / totals["plain"] if totals["plain"] else 0.0
        print(f"{name}: finished {done[name]}, total {totals[name]:.1f} s, "
              f"ratio {ratio:.2f}")
    if wrong:
        print(f"WRONG: {wrong} sat answers on unsat files")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
