#!/usr/bin/env python3
"""Runs the commands that README.md shows and compares their output.

A shown run is an indented block whose first line is `$ COMMAND`; the lines
after it are the output, where a line `...` stands for any number of lines.
Commands run in the source folder, with `./build/` naming the build folder.
The example puzzle must have exactly the shown model: blocking the shown
values of x and y in its constraints leaves them unsatisfiable.

  check_readme_examples.py SOURCE_DIR BUILD_DIR
"""
import os
import re
import subprocess
import sys

# The runs the README shows; a block lost in an edit fails the test.
EXPECTED_COMMANDS = [
    "./build/bin/orvane examples/bv_puzzle.smt2",
    "./build/bin/orvane -m examples/bv_puzzle.btor2",
    "./build/examples/bv_model",
    "./build/examples/bv_model_c",
]


def shown_runs(readme):
    """(command, output lines) of each indented block that starts with $."""
    runs, block = [], None
    for line in readme.splitlines() + [""]:
        if line.startswith("    "):
            text = line[4:]
            if block is None:
                if not text.startswith("$ "):
                    block = False
                    continue
                block = [text[2:], []]
                runs.append(block)
            elif block:
                block[1].append(text)
        elif line.strip() == "" and block:
            block[1].append("")
        else:
            block = None
    for run in runs:
        while run[1] and run[1][-1] == "":
            run[1].pop()
    return runs


def matches(shown, actual):
    """`...` in `shown` matches any run of lines of `actual`."""
    if not shown:
        return not actual
    if shown[0] == "...":
        return any(matches(shown[1:], actual[i:]) for i in range(len(actual) + 1))
    return bool(actual) and shown[0] == actual[0] and matches(shown[1:], actual[1:])


def run(command, source_dir, build_dir):
    argv = [build_dir + "/" + a[len("./build/"):] if a.startswith("./build/") else a
            for a in command.split()]
    res = subprocess.run(argv, cwd=source_dir, capture_output=True, text=True,
                         timeout=120)
    return res.stdout.splitlines(), res.returncode


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip())
        return 2
    source_dir, build_dir = (os.path.abspath(a) for a in sys.argv[1:])
    with open(os.path.join(source_dir, "README.md"), encoding="utf-8") as f:
        runs = shown_runs(f.read())
    failed = 0
    commands = [c for c, _ in runs]
    for c in EXPECTED_COMMANDS:
        if c not in commands:
            print(f"FAIL: README.md shows no run of '{c}'")
            failed += 1
    for command, shown in runs:
        actual, code = run(command, source_dir, build_dir)
        if code != 0 or not matches(shown, actual):
            print(f"FAIL: $ {command} (exit {code}) prints:")
            print("\n".join("    " + l for l in actual))
            print("  README.md shows:")
            print("\n".join("    " + l for l in shown))
            failed += 1
        else:
            print(f"ok: $ {command}")

    # The puzzle's model is its only one.
    puzzle = dict(runs).get(EXPECTED_COMMANDS[0], [])
    model = dict(re.findall(r"^\s*\(([xy]) (#b[01]+)\)$", "\n".join(puzzle), re.M))
    with open(os.path.join(source_dir, "examples/bv_puzzle.smt2"), encoding="utf-8") as f:
        script = f.read()
    constraints = script[:script.index("(check-sat)")]
    if set(model) != {"x", "y"}:
        print("FAIL: no values of x and y shown for the puzzle")
        failed += 1
    else:
        blocked = (constraints + f"(assert (not (and (= x {model['x']}) "
                   f"(= y {model['y']}))))\n(check-sat)\n")
        res = subprocess.run([build_dir + "/bin/orvane"], input=blocked,
                             capture_output=True, text=True, timeout=120)
        if res.stdout.strip() != "unsat":
            print(f"FAIL: the puzzle has another model than x = {model['x']}, "
                  f"y = {model['y']}: {res.stdout.strip()}")
            failed += 1
        else:
            print("ok: the puzzle's model is unique")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
