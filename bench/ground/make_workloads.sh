#!/bin/sh
# Writes the grounding workloads into DIR (same content for both tools;
# none of them needs a syntax of its own):
#   tc.lp       transitive closure over a random graph (NODES, EDGES)
#   samegen.lp  same generation over a deep binary tree (DEPTH)
#   join.lp     a four-way join over a few hundred thousand facts (FACTS)
#   negation.lp stratified negation and a three-way join over facts
#   colouring.lp   3-colouring of a random graph (NODES2): a residual
#                  disjunctive program; colouring.gringo.lp is its twin in
#                  gringo's syntax
# Usage: bench/ground/make_workloads.sh DIR
set -e
dir=${1:?usage: make_workloads.sh DIR}
mkdir -p "$dir"
NODES=${NODES:-1000}
EDGES=${EDGES:-3000}
DEPTH=${DEPTH:-11}
FACTS=${FACTS:-100000}
NODES2=${NODES2:-20000}

awk -v n="$NODES" -v m="$EDGES" 'BEGIN {
    srand(7);
    while (count < m) {
        a = int(rand() * n); b = int(rand() * n);
        if ((a, b) in seen) continue;
        seen[a, b] = 1; count++;
        printf "edge(%d,%d).\n", a, b;
    }
    print "path(X,Y) :- edge(X,Y).";
    print "path(X,Z) :- path(X,Y), edge(Y,Z).";
}' > "$dir/tc.lp"

# Node i has children 2i+1 and 2i+2.
awk -v depth="$DEPTH" 'BEGIN {
    last = 2 ^ (depth + 1) - 1;
    for (i = 0; 2 * i + 2 < last; i++) {
        printf "par(%d,%d).\n", 2 * i + 1, i;
        printf "par(%d,%d).\n", 2 * i + 2, i;
    }
    print "person(0).";
    print "person(X) :- par(X,Y).";
    print "sg(X,X) :- person(X).";
    print "sg(X,Y) :- par(X,XP), sg(XP,YP), par(Y,YP), X != Y.";
}' > "$dir/samegen.lp"

awk -v n="$FACTS" 'BEGIN {
    srand(11);
    for (i = 0; i < n; i++) printf "r(%d,%d).\n", i, int(rand() * n);
    for (i = 0; i < n; i++) printf "s(%d,%d).\n", i, int(rand() * n);
    for (i = 0; i < n; i++) printf "t(%d,%d).\n", int(rand() * n), int(rand() * n);
    for (i = 0; i < n / 2; i++) printf "u(%d).\n", int(rand() * n);
    print "q(X,W) :- r(X,Y), s(Y,Z), t(Z,W), u(W).";
}' > "$dir/join.lp"

awk -v n="$FACTS" 'BEGIN {
    srand(13);
    for (i = 0; i < n; i++) printf "emp(e%d,d%d,%d).\n", i, int(rand() * 1000), int(rand() * 100);
    for (i = 0; i < 1000; i++) printf "dept(d%d,c%d).\n", i, int(rand() * 50);
    for (i = 0; i < 20; i++) printf "closed(c%d).\n", int(rand() * 50);
    print "works(E,C) :- emp(E,D,S), dept(D,C), not closed(C).";
    print "senior(E) :- emp(E,D,S), S > 80.";
    print "pair(E,F) :- works(E,C), senior(E), dept(D,C), emp(F,D,S), S > 98, E != F.";
    print "idle(E) :- emp(E,D,S), not works(E,C), dept(D,C).";
}' > "$dir/negation.lp"

awk -v n="$NODES2" 'BEGIN {
    srand(17);
    for (i = 0; i < n; i++) printf "node(%d).\n", i;
    for (i = 0; i < 3 * n; i++) printf "edge(%d,%d).\n", int(rand() * n), int(rand() * n);
    print "col(X,r) v col(X,g) v col(X,b) :- node(X).";
    print ":- edge(X,Y), col(X,C), col(Y,C).";
}' > "$dir/colouring.lp"
sed 's/ v /; /g' "$dir/colouring.lp" > "$dir/colouring.gringo.lp"
