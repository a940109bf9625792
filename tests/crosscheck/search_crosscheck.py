"""Cross-checks the answer sets of random variable-free programs against
clingo. Usage: search_crosscheck.py HARNESS COUNT [SEED] [FLAGS...]
With --optimal, programs get weak constraints and only the optimal answer
sets (with their costs) are compared.
HARNESS prints one answer set per line ("{a, b}" with sorted atoms); every
answer set must be found exactly once. When HARNESS is the kelto binary
itself, its answer sets are normalised and FLAGS are passed as options
(with --optimal, the "Best model" and cost lines are compared). With --nonground, programs with
variables are checked (kelto binary only). Disagreements are saved under
tests/crosscheck/failures/."""

import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import search_programs  # noqa: E402


def clingo_sets(text):
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        out = subprocess.run(["clingo", "-n", "0", "--outf=2", path], capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    data = json.loads(out)
    result = []
    for call in data.get("Call", []):
        for w in call.get("Witnesses", []):
            result.append("{" + ", ".join(sorted(w["Value"])) + "}")
    return sorted(result)


def cost_of(atoms, weak):
    """Weight per level 1..max, in thousandths, that the answer set pays."""
    top = max(level for _, _, level in weak)
    cost = [0] * top
    for body, weight, level in weak:
        holds = all((b[4:] not in atoms) if b.startswith("not ") else (b in atoms) for b in body)
        if holds:
            cost[level - 1] += weight * 1000
    return cost


def clingo_optimal(text, weak):
    """The optimal answer sets as "{a, b} <w1,w2,...>" with the weight paid
    per level from level 1 up, in thousandths."""
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        out = subprocess.run(["clingo", "--opt-mode=optN", "-n", "0", "--outf=2", path],
                             capture_output=True, text=True).stdout
    finally:
        os.unlink(path)
    data = json.loads(out)
    witnesses = data.get("Call", [{}])[-1].get("Witnesses", [])
    models = data.get("Models", {})
    if "Optimal" in models:  # otherwise clingo found nothing to optimize
        witnesses = witnesses[len(witnesses) - models["Optimal"]:] if models["Optimal"] else []
    result = []
    for w in witnesses:
        atoms = set(w["Value"])
        vector = ",".join(str(c) for c in cost_of(atoms, weak))
        result.append("{" + ", ".join(sorted(atoms)) + "} <" + vector + ">")
    return sorted(result)


def normalise(line):
    """An answer set printed by kelto, with its atoms sorted."""
    inner = line.strip()[1:-1]
    return "{" + ", ".join(sorted(a for a in inner.split(", ") if a)) + "}"


def ours(harness, text, flags):
    with tempfile.NamedTemporaryFile("w", suffix=".lp", delete=False) as f:
        f.write(text)
        path = f.name
    kelto = os.path.basename(harness) == "kelto"
    try:
        if kelto:
            # The whole program: parser, propositional grounder, search.
            options = ["-silent"] + [f for f in flags if f not in ("--optimal", "--nonground")]
            p = subprocess.run([harness] + options + [path], capture_output=True, text=True, timeout=60)
        else:
            p = subprocess.run([harness, path] + flags, capture_output=True, text=True, timeout=60)
    finally:
        os.unlink(path)
    if p.returncode != 0:
        return None, p.stderr
    lines = [line for line in p.stdout.splitlines() if line]
    if kelto and "--optimal" in flags:
        return sorted(optimal_lines(lines)), ""
    if kelto:
        lines = [normalise(line) for line in lines]
    return sorted(lines), ""


def optimal_lines(lines):
    """kelto's "Best model: {..}" / "Cost ([Weight:Level]): <[w:l],..>" pairs
    as "{..} <w1,w2,..>" in thousandths."""
    out = []
    for model, cost in zip(lines[0::2], lines[1::2]):
        model = normalise(model.replace("Best model: ", ""))
        levels = cost.split(": ", 1)[1].strip("<>")
        weights = []
        for item in levels.split(","):
            weight = item.strip("[]").split(":")[0]
            whole, _, fraction = weight.partition(".")
            weights.append(str(int(whole) * 1000 + (int(fraction.ljust(3, "0")) if fraction else 0)))
        out.append(model + " <" + ",".join(weights) + ">")
    return out


def main():
    harness, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    flags = sys.argv[4:]
    rng = random.Random(seed)
    failures = 0
    tally = {}
    for i in range(count):
        if "--nonground" in flags:
            kind = "nonground"
            kelto, clingo = search_programs.random_nonground_program(rng)
            expected = clingo_sets(clingo)
        elif "--optimal" in flags:
            kind = "weak"
            kelto, clingo, weak = search_programs.random_weak_program(rng)
            expected = clingo_optimal(clingo, weak)
        else:
            kind = search_programs.KINDS[i % len(search_programs.KINDS)]
            kelto, clingo = search_programs.random_program(rng, kind)
            expected = clingo_sets(clingo)
        got, err = ours(harness, kelto, flags)
        tally[kind] = tally.get(kind, 0) + 1
        if got != expected:
            failures += 1
            d = os.path.join(os.path.dirname(os.path.abspath(__file__)), "failures")
            os.makedirs(d, exist_ok=True)
            name = os.path.join(d, "search_%d_%d.lp" % (seed, i))
            with open(name, "w") as f:
                f.write(kelto)
            print("MISMATCH %s (%s): expected %s got %s %s" % (name, kind, expected, got, err))
            if failures > 10:
                break
    print("checked %d programs %s, %d disagreements" % (sum(tally.values()), tally, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
