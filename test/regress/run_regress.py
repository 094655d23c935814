#!/usr/bin/env python3
"""Runs one regression script through the program and compares its output.

A script (.smt2, .btor2 or .btor) says what it expects in comment lines:

  ; ARGS: -T 300 --bv-solver prop    options given to the program
  ; EXPECT: unsat                     one line of standard output, literally
  ; EXPECT-RE: (sat|unknown)          one line of standard output, a regex
  ; EXIT: 1                           the exit code (default 0)
  ; TIMEOUT: 10                       seconds it may take (default 60)
  ; ULIMIT-V: 6000000                 address-space limit in KiB
  ; SANITIZER-SKIP: why               not run in the sanitizer build

The EXPECT and EXPECT-RE lines, in order, are the whole standard output.
Internal names that end in a number (`@const_5`, `@vexa.var_16`, `@t48`)
are renumbered by their first appearance on both sides before comparing,
so that a script tests which names are the same, not the term ids.
The program runs in the script's folder on the file's bare name, so located
errors read `name:line:column`.

In the sanitizer build (test/CMakeLists.txt sets ORVANE_SANITIZE=1) the
program cannot start under an address-space limit, since AddressSanitizer
reserves terabytes of shadow memory: ULIMIT-V is not applied there (the run
says so). Instead the sanitizer's allocator fails, as the limit would, any
single allocation larger than the limit and any allocation once the resident
size exceeds the limit plus what the sanitizer itself keeps resident; the
program sees the failure instead of an abort. Where the sanitizer aborts
all the same (its operator new never throws), what the script tests cannot
be reproduced there: the run is skipped with a message (exit 77), like a
script that says SANITIZER-SKIP. The TIMEOUT of every script and the time limits
among its ARGS (-T, --time-limit-per) are multiplied by
ORVANE_TEST_TIME_FACTOR (default 1), which the sanitizer build sets, since
everything runs several times slower there: a limit keeps the same headroom
over the work it bounds.

  run_regress.py ORVANE_BIN SCRIPT
"""
import os
import re
import resource
import shlex
import subprocess
import sys
import time


def directives(path):
    args, expect, code, timeout, vlimit, skip = [], [], 0, 60.0, None, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\s*;+\s*([A-Z-]+):\s?(.*?)\s*$", line)
            if not m:
                continue
            key, val = m.group(1), m.group(2)
            if key == "ARGS":
                args += shlex.split(val)
            elif key == "EXPECT":
                expect.append(("lit", val))
            elif key == "EXPECT-RE":
                expect.append(("re", val))
            elif key == "EXIT":
                code = int(val)
            elif key == "TIMEOUT":
                timeout = float(val)
            elif key == "ULIMIT-V":
                vlimit = int(val) * 1024
            elif key == "SANITIZER-SKIP":
                skip = val
    return args, expect, code, timeout, vlimit, skip


# What the sanitizer itself keeps resident (shadow memory, quarantine) on
# top of the program's own memory.
ASAN_RSS_MB = 512
SANITIZER_OOM = re.compile(r"SUMMARY: AddressSanitizer: (out-of-memory|allocation-size-too-big)")
SKIP = 77

def scale_time_limits(args, factor):
    """The time limits among the program's options, multiplied by factor."""
    if factor == 1:
        return args
    scaled, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-T", "--time-limit-per") and i + 1 < len(args):
            scaled += [a, str(round(int(args[i + 1]) * factor))]
            i += 2
            continue
        if a.startswith("--time-limit-per="):
            a = f"--time-limit-per={round(int(a.split('=', 1)[1]) * factor)}"
        scaled.append(a)
        i += 1
    return scaled


INTERNAL = re.compile(r"(@[A-Za-z._]+)(\d+)")


def renumber(lines):
    seen = {}

    def one(m):
        name = m.group(0)
        if name not in seen:
            seen[name] = sum(1 for k in seen if k.startswith(m.group(1)) and
                             INTERNAL.fullmatch(k).group(1) == m.group(1))
        return f"{m.group(1)}<{seen[name]}>"

    return [INTERNAL.sub(one, line) for line in lines]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip())
        return 2
    binary, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    args, expect, code_want, timeout, vlimit, skip = directives(script)
    if not expect:
        print(f"FAIL: {script}: no EXPECT line")
        return 1
    sanitized = os.environ.get("ORVANE_SANITIZE") == "1"
    if sanitized and skip:
        print(f"skipped in the sanitizer build: {skip}")
        return SKIP
    factor = float(os.environ.get("ORVANE_TEST_TIME_FACTOR", "1"))
    timeout *= factor
    args = scale_time_limits(args, factor)
    env = dict(os.environ)
    unlimited = sanitized and vlimit is not None
    if unlimited:
        mb = max(1, vlimit >> 20)
        print(f"note: ULIMIT-V {vlimit >> 10} not applied in the sanitizer build "
              "(it cannot start under an address-space limit); allocations fail "
              f"above {mb} MB at once or {mb + ASAN_RSS_MB} MB resident instead")
        asan = (f"allocator_may_return_null=1:max_allocation_size_mb={mb}:"
                f"soft_rss_limit_mb={mb + ASAN_RSS_MB}")
        # Settings of the caller's come last, so they win.
        env["ASAN_OPTIONS"] = ":".join(o for o in [asan, env.get("ASAN_OPTIONS")] if o)
        vlimit = None

    def limit():
        if vlimit is not None:
            resource.setrlimit(resource.RLIMIT_AS, (vlimit, vlimit))

    start = time.monotonic()
    try:
        proc = subprocess.run([binary] + args + [os.path.basename(script)],
                              cwd=os.path.dirname(script), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout,
                              preexec_fn=limit, env=env)
    except subprocess.TimeoutExpired:
        print(f"FAIL: took more than {timeout:g} s")
        return 1
    took = time.monotonic() - start
    if unlimited and SANITIZER_OOM.search(proc.stderr):
        print(f"skipped: the sanitizer aborts where the address-space limit would fail "
              f"an allocation ({took:.2f} s)")
        return SKIP
    out = proc.stdout.splitlines()
    ok = proc.returncode == code_want and len(out) == len(expect)
    if ok:
        wants = renumber([want for _, want in expect])
        for (kind, _), want, got in zip(expect, wants, renumber(out)):
            if (kind == "lit" and got != want) or (kind == "re" and not re.fullmatch(want, got)):
                ok = False
                break
    if not ok:
        print(f"FAIL: exit {proc.returncode} (want {code_want}), {took:.2f} s")
        print("expected:")
        for kind, want in expect:
            print(f"  {'re ' if kind == 're' else ''}{want}")
        print("got:")
        for line in out:
            print(f"  {line}")
        if proc.stderr:
            print("stderr:")
            print(proc.stderr[-4000:])
        return 1
    print(f"ok ({took:.2f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
