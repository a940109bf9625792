#!/usr/bin/env python3
"""The same input and options must give byte-identical output on every run:
each case below runs three times and its standard output, error stream and
exit status must agree exactly, once times are masked. Addresses differ from
run to run (address-space randomisation), so an order taken from pointers or
from a hash of them shows up here.

usage: determinism_test.py KELTO EXAMPLES_FOLDER"""

import os
import re
import subprocess
import sys
import tempfile

KELTO = os.path.abspath(sys.argv[1])
EXAMPLES = os.path.abspath(sys.argv[2])
RUNS = 3

# Head cycles through disjunction and a component of 40 atoms, so that the
# minimality check and unfounded sets take part; many answer sets.
HEAD_CYCLES = """
node(1). node(2). node(3). node(4). node(5). node(6). node(7). node(8).
edge(1,2). edge(2,3). edge(3,1). edge(3,4). edge(4,5). edge(5,6). edge(6,4). edge(7,8). edge(8,7).
in(X) v out(X) :- node(X).
reach(X) v unreach(X) :- node(X).
reach(Y) :- reach(X), edge(X,Y), in(Y).
reach(X) :- reach(Y), edge(X,Y), in(X).
in(X) :- reach(X).
:- out(X), out(Y), edge(X,Y).
"""

# Several optima of equal cost on two levels: which optimum is printed,
# and in what order the -wctrace models come, must not vary.
TIES = """
#maxint = 20.
item(1..7).
pick(X) v skip(X) :- item(X).
:- #count{X : pick(X)} < 3.
:~ pick(X), X < 4. [1:2]
:~ pick(X). [X:1]
:~ skip(X), skip(Y), Y = X + 1. [2:1]
"""

# Brave and cautious reasoning over a program with variables and a query.
QUERY = """
p(1). p(2). p(3). p(4). e(3).
a(X) v b(X) :- p(X).
d(X) :- p(X), not a(X).
d(X) :- e(X).
:- a(1), a(2).
d(X)?
"""

FRONTEND_FILES = {
    "hc.lp": HEAD_CYCLES,
    "ties.lp": TIES,
    "query.lp": QUERY,
}


def example(name):
    return os.path.join(EXAMPLES, name)


# (name, arguments); "{x}" stands for the example x, other names for the
# files above. Every engine-dependent case runs under both engines.
CASES = [
    ("enumeration", ["-silent", "{colouring.lp}"]),
    ("enumeration-with-banner", ["{colouring.lp}"]),
    ("first-three", ["-silent", "-n=3", "{queens.lp}"]),
    ("aggregates", ["-silent", "{aggregates.lp}"]),
    ("head-cycles", ["-silent", "hc.lp"]),
    ("head-cycles-first-five", ["-silent", "-n=5", "hc.lp"]),
    ("strategic-companies", ["-silent", "{companies.lp}"]),
    ("weak-constraints", ["-silent", "{optimal.lp}"]),
    ("weak-ties", ["-silent", "ties.lp"]),
    ("weak-trace", ["-silent", "-wctrace", "ties.lp"]),
    ("brave", ["-silent", "-brave", "query.lp"]),
    ("cautious", ["-silent", "-cautious", "query.lp"]),
    ("brave-head-cycles", ["-silent", "-brave", "{companies.lp}"]),
    ("stats", ["-silent", "-stats", "{queens.lp}"]),
    ("stats-detailed", ["-silent", "-stats++", "hc.lp"]),
    ("stats-weak", ["-silent", "-stats++", "ties.lp"]),
    ("json", ["-silent", "--json", "ties.lp"]),
    ("instantiate", ["-instantiate", "{colouring.lp}"]),
    ("instantiate-aggregates", ["-instantiate", "{aggregates.lp}"]),
    ("instantiate-head-cycles", ["-instantiate", "hc.lp"]),
    ("objects", ["-silent", "{birds.lp}"]),
    ("sql", ["-silent", "-FS", "{edges.lp}", "{closure.sql}"]),
    ("diagnosis", ["-silent", "-FD", "{medical.lp}", "{medical.hyp}", "{medical.obs}"]),
    ("diagnosis-cost", ["-silent", "-FDmincost", "{medical.lp}", "{medical_weighted.hyp}", "{medical.obs}"]),
    ("secure-plans", ["-silent", "-FPsec", "{bomb.plan}"]),
    ("optimistic-plans-stats", ["-silent", "-FPopt", "-stats", "{blocks.plan}"]),
]
ENGINES = [[], ["--search=lookahead"]]

TIME = re.compile(rb"\d+\.\d{6}")
WORST = re.compile(rb"^(Worst single[^:]*:\s*)\S+$", re.M)
JSON_TIME = re.compile(rb'"time": \{[^}]*\}')


def masked(stream):
    """The stream with every time replaced by a mark: times (on the error
    stream, and in the --json document) are the only thing allowed to
    change."""
    stream = TIME.sub(b"<time>", stream)
    stream = WORST.sub(rb"\1<time>", stream)
    return JSON_TIME.sub(b'"time": {}', stream)


def run(folder, args):
    argv = [KELTO] + [example(a[1:-1]) if a.startswith("{") else a for a in args]
    done = subprocess.run(argv, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return (done.returncode, masked(done.stdout), masked(done.stderr))


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a.splitlines(), b.splitlines())):
        if x != y:
            return f"line {i + 1}: {x[:120]!r} against {y[:120]!r}"
    return "one output is a prefix of the other"


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, text in FRONTEND_FILES.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        for name, args in CASES:
            for engine in ENGINES:
                label = " ".join([name] + engine)
                results = [run(folder, engine + args) for _ in range(RUNS)]
                first = results[0]
                if first[0] != 0:
                    failures.append(f"{label}: exit status {first[0]}: {first[2].decode(errors='replace')[:300]}")
                    continue
                if not first[1]:
                    failures.append(f"{label}: no output")
                    continue
                for other in results[1:]:
                    if other[0] != first[0]:
                        failures.append(f"{label}: exit status {first[0]}, then {other[0]}")
                    elif other[1] != first[1]:
                        failures.append(f"{label}: standard output differs, {first_difference(first[1], other[1])}")
                    elif other[2] != first[2]:
                        failures.append(f"{label}: error stream differs, {first_difference(first[2], other[2])}")
                    else:
                        continue
                    break
    for failure in failures:
        print("FAIL", failure)
    print(f"determinism: {len(CASES) * len(ENGINES)} cases, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
