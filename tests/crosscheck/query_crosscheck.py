"""Cross-checks brave and cautious query answers of random programs with
variables against clingo's --enum-mode=brave|cautious.
Usage: query_crosscheck.py KELTO COUNT [SEED]
Non-ground queries p(X)? must list exactly the consequences; ground
queries p(1)? must get the right verdict, and a witness must be one of the
program's answer sets."""

import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_crosscheck  # noqa: E402
import search_programs  # noqa: E402


def clingo_consequences(text, mode):
    """The brave or cautious consequences, or None without answer sets."""
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        out = subprocess.run(["clingo", "--enum-mode=" + mode, "-n", "0", "--outf=2", path],
                             capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    witnesses = json.loads(out).get("Call", [{}])[-1].get("Witnesses", [])
    return set(witnesses[-1]["Value"]) if witnesses else None


def kelto(binary, text, mode):
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        p = subprocess.run([binary, "-silent", "-" + mode, path], capture_output=True, text=True, timeout=60)
    finally:
        os.unlink(path)
    return p.returncode, [line for line in p.stdout.splitlines() if line]


def check(binary, program, clingo_text, mode, predicate, value):
    """A list of problems (empty when kelto agrees)."""
    consequences = clingo_consequences(clingo_text, mode)
    answer_sets = None
    problems = []
    if value is None:
        status, lines = kelto(binary, program + "%s(X)?\n" % predicate, mode)
        if consequences is None:
            expected = ["No stable model found."]
        else:
            expected = sorted(a[len(predicate) + 1:-1] for a in consequences if a.startswith(predicate + "("))
        if status != 0 or sorted(lines) != expected:
            problems.append("%s %s(X)?: expected %s got %s" % (mode, predicate, expected, lines))
        return problems
    atom = "%s(%d)" % (predicate, value)
    status, lines = kelto(binary, program + atom + "?\n", mode)
    holds = consequences is not None and atom in consequences
    if mode == "brave":
        verdict = "bravely true, evidenced by" if holds else "bravely false."
    else:
        verdict = "cautiously false, evidenced by" if consequences is not None and not holds else "cautiously true."
    if status != 0 or len(lines) != 1 or not lines[0].startswith(atom + " is " + verdict):
        problems.append("%s %s?: expected '%s' got %s" % (mode, atom, verdict, lines))
    elif "evidenced by" in lines[0]:
        witness = search_crosscheck.normalise(lines[0].split("evidenced by ", 1)[1])
        answer_sets = search_crosscheck.clingo_sets(clingo_text)
        wanted = witness[1:-1].split(", ")
        if witness not in answer_sets or (atom in wanted) != (mode == "brave"):
            problems.append("%s %s?: witness %s is no fitting answer set" % (mode, atom, witness))
    return problems


def main():
    binary, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    failures = 0
    for i in range(count):
        program, clingo_text = search_programs.random_nonground_program(rng)
        mode = rng.choice(["brave", "cautious"])
        predicate = rng.choice(["p", "q", "s"])
        value = rng.choice([None, None, 1, 2, 3])
        problems = check(binary, program, clingo_text, mode, predicate, value)
        if problems:
            failures += 1
            d = os.path.join(os.path.dirname(os.path.abspath(__file__)), "failures")
            os.makedirs(d, exist_ok=True)
            name = os.path.join(d, "query_%d_%d.lp" % (seed, i))
            with open(name, "w") as f:
                f.write(program)
            print("MISMATCH %s: %s" % (name, "; ".join(problems)))
            if failures > 10:
                break
    print("checked %d queries, %d disagreements" % (count, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
