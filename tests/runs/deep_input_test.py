#!/usr/bin/env python3
"""Inputs whose size sits in one place (a chain of rules, one big component,
a long body, deep nesting), run under a 256 KB stack: no step may recurse in
the size of the input. The full-size versions (a million rules) are in
bench/exhaustion/run.sh.

usage: deep_input_test.py KELTO"""

import os
import resource
import subprocess
import sys
import tempfile

KELTO = os.path.abspath(sys.argv[1])
STACK = 256 * 1024
N = 20000
failures = []


def small_stack():
    resource.setrlimit(resource.RLIMIT_STACK, (STACK, STACK))


def chain():
    return "p0.\n" + "".join(f"p{i} :- p{i - 1}.\n" for i in range(1, N + 1))


def cycle_disjunctive():
    # One component of 2N atoms with disjunctive heads: not head-cycle-free.
    rules = ["a0 v c."]
    for i in range(1, N):
        rules += [f"a{i} v b{i} :- a{i - 1}.", f"a{i} v b{i} :- b{i - 1}."]
    rules += [f"a0 :- a{N - 1}.", f"a0 :- b{N - 1}."]
    return "\n".join(rules) + "\n"


def predicate_chain():
    return "p0(1).\n" + "".join(f"p{i}(X) :- p{i - 1}(X).\n" for i in range(1, N + 1))


def long_body():
    facts = "".join(f"a{i}(1). a{i}(2).\n" for i in range(5000))
    return facts + "h(X) :- " + ", ".join(f"a{i}(X)" for i in range(5000)) + ".\n"


def nested(depth):
    inner = "".join(f"#count{{{i % 2 + 1} : p({i % 2 + 1}), " for i in range(depth - 1))
    inner += f"#count{{{depth % 2 + 1} : p({depth % 2 + 1})}} >= 1" + "} >= 1" * (depth - 1)
    return "p(1). p(2).\nok :- " + inner + ".\n"


# (name, program, options, texts of which the output must contain one)
CASES = [
    ("chain", chain(), ["-n=1"], (f"p{N}",)),
    ("chain, look-ahead search", chain(), ["-n=1", "--search=lookahead"], (f"p{N}",)),
    ("chain, instantiation", chain(), ["-instantiate"], (f"p{N} :- p{N - 1}.",)),
    # Which answer set comes first is the search's choice: {c}, or a0 with
    # one of a_i, b_i for every i.
    ("disjunctive component", cycle_disjunctive(), ["-n=1"], ("{c}", "{a0, ")),
    ("disjunctive component, look-ahead search", cycle_disjunctive(), ["-n=1", "--search=lookahead"], ("{c}", "{a0, ")),
    ("predicate chain", predicate_chain(), ["-n=1"], (f"p{N}(1)",)),
    ("long body", long_body(), ["-n=1"], ("h(2)",)),
    ("aggregates nested to the limit", nested(200), ["-n=1"], ("ok",)),
]


def main():
    with tempfile.TemporaryDirectory() as folder:
        for name, program, options, expected in CASES:
            path = os.path.join(folder, "input.lp")
            with open(path, "w") as f:
                f.write(program)
            p = subprocess.run([KELTO, "-silent", *options, path], capture_output=True, timeout=120,
                               preexec_fn=small_stack)
            out = p.stdout.decode()
            if p.returncode != 0:
                failures.append(f"{name}: status {p.returncode}, {p.stderr.decode()[-200:]!r}")
            elif not any(e in out for e in expected):
                failures.append(f"{name}: {expected!r} missing from {out[:200]!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
