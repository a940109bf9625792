"""Writes the search workloads with variables, in Kelto syntax and in clingo
syntax: n-queens, and 3-colouring of random graphs near the colourability
threshold (about 2.3 edges per node).
Usage: workloads.py queens N OUT_PREFIX | colour NODES EDGES SEED OUT_PREFIX"""

import random
import sys

QUEENS = """row(1..%(n)d).
q(X,Y) V nq(X,Y) :- row(X), row(Y).
hasq(X) :- q(X,Y).
:- row(X), not hasq(X).
:- q(X,Y1), q(X,Y2), Y1 < Y2.
:- q(X1,Y), q(X2,Y), X1 < X2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, S = X1 + Y1, S = X2 + Y2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, D = X1 + Y2, D = X2 + Y1.
"""

COLOUR = """col(r). col(g). col(b).
c(X,r) V c(X,g) V c(X,b) :- node(X).
:- edge(X,Y), c(X,C), c(Y,C).
"""


def write(prefix, text):
    with open(prefix + ".kelto.lp", "w") as f:
        f.write(text.replace(" V ", " v "))
    with open(prefix + ".clingo.lp", "w") as f:
        f.write(text.replace(" V ", " ; ").replace("#maxint", "%#maxint"))


def main():
    if sys.argv[1] == "queens":
        n = int(sys.argv[2])
        write(sys.argv[3], "#maxint = %d.\n" % (2 * n + 2) + QUEENS % {"n": n})
    else:
        nodes, edges, seed, prefix = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        rng = random.Random(seed)
        pairs = set()
        while len(pairs) < edges:
            a, b = rng.randrange(nodes), rng.randrange(nodes)
            if a != b:
                pairs.add((min(a, b), max(a, b)))
        facts = "".join("node(%d).\n" % v for v in range(nodes))
        facts += "".join("edge(%d,%d).\n" % p for p in sorted(pairs))
        write(prefix, COLOUR + facts)


if __name__ == "__main__":
    main()
