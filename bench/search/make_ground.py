"""Writes variable-free search workloads in both syntaxes (Kelto and
clingo), so that the search can be timed apart from grounding.
Usage: make_ground.py queens N OUT_PREFIX | colour NODES EDGES SEED OUT_PREFIX"""

import random
import sys


def queens(n):
    rules, constraints = [], []
    q = lambda i, j: "q_%d_%d" % (i, j)
    for i in range(n):
        for j in range(n):
            rules.append(([q(i, j), "nq_%d_%d" % (i, j)], []))
    for i in range(n):
        for j in range(n):
            rules.append((["row_%d" % i], [q(i, j)]))
        constraints.append(["not row_%d" % i])
    cells = [(i, j) for i in range(n) for j in range(n)]
    for a in range(len(cells)):
        i, j = cells[a]
        for b in range(a + 1, len(cells)):
            k, l = cells[b]
            if i == k or j == l or abs(i - k) == abs(j - l):
                constraints.append([q(i, j), q(k, l)])
    return rules, constraints


def colour(nodes, edges, seed):
    rng = random.Random(seed)
    rules, constraints = [], []
    colours = ["r", "g", "b"]
    for v in range(nodes):
        rules.append((["c_%d_%s" % (v, c) for c in colours], []))
    pairs = set()
    while len(pairs) < edges:
        a, b = rng.randrange(nodes), rng.randrange(nodes)
        if a != b:
            pairs.add((min(a, b), max(a, b)))
    for a, b in sorted(pairs):
        for c in colours:
            constraints.append(["c_%d_%s" % (a, c), "c_%d_%s" % (b, c)])
    return rules, constraints


def render(rules, constraints, disjunction):
    out = []
    for head, body in rules:
        out.append(disjunction.join(head) + (" :- " + ", ".join(body) if body else "") + ".")
    for body in constraints:
        out.append(":- " + ", ".join(body) + ".")
    return "\n".join(out) + "\n"


def main():
    kind = sys.argv[1]
    if kind == "queens":
        rules, constraints = queens(int(sys.argv[2]))
        prefix = sys.argv[3]
    else:
        rules, constraints = colour(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
        prefix = sys.argv[5]
    with open(prefix + ".kelto.lp", "w") as f:
        f.write(render(rules, constraints, " v "))
    with open(prefix + ".clingo.lp", "w") as f:
        f.write(render(rules, constraints, " ; "))


if __name__ == "__main__":
    main()
