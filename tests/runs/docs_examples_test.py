#!/usr/bin/env python3
"""Runs every example of a guide: each ```lp block followed by a ```text
block whose first line is "$ kelto ARGS prog.lp" is written to prog.lp and
run with ARGS; standard output must hold the lines after the command (as a
multiset: the order of answer sets is not part of the language).

usage: docs_examples_test.py KELTO GUIDE.md"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"```lp\n(.*?)```\n```text\n\$ kelto ([^\n]*)\n(.*?)```", re.S)


def main():
    kelto, guide = os.path.abspath(sys.argv[1]), sys.argv[2]
    text = open(guide).read()
    examples = BLOCK.findall(text)
    if text.count("```lp") != len(examples):
        print(f"{guide}: an lp block without its command and output")
        return 1
    failures = 0
    for program, args, expected in examples:
        line = text[: text.index(program)].count("\n") + 1
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "prog.lp"), "w") as f:
                f.write(program)
            p = subprocess.run([kelto] + shlex.split(args), cwd=folder, capture_output=True, text=True, timeout=60)
        if "is not supported in this build" in p.stderr:
            print(f"{guide}:{line}: skipped ({p.stderr.strip()})")
            continue
        if sorted(p.stdout.splitlines()) != sorted(expected.splitlines()) or p.returncode != 0:
            failures += 1
            print(f"{guide}:{line}: kelto {args} (status {p.returncode})")
            print("  expected:\n" + "".join("    " + l + "\n" for l in expected.splitlines()))
            print("  got:\n" + "".join("    " + l + "\n" for l in (p.stdout + p.stderr).splitlines()))
    print(f"{len(examples)} examples, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
