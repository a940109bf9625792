#!/bin/sh
# Writes the exhaustion inputs into DIR: programs whose size sits in one
# place (a chain, a component, a body, a head, a nesting) so that any
# processing step that recurses or allocates in that size shows itself.
#   chain.lp        p1 :- p0. p2 :- p1. ... (N rules, one propositional chain)
#   chain_neg.lp    p1 :- not p0. p2 :- not p1. ... (N negative steps)
#   chain_preds.lp  p1(X) :- p0(X). ... (N predicates, N components)
#   reach.lp        reach over a path of N edges (N semi-naive iterations)
#   cycle.lp        an N-atom positive cycle, entered by "p0 v q."
#   cycle_ground.lp the same cycle as one non-ground recursive rule
#   cycle_disj.lp   an N-atom component with disjunctive heads (not
#                   head-cycle-free: stability check on every candidate)
#   body.lp         one rule with a BODY-literal body, positive and negative
#   body_ground.lp  one non-ground rule with a BODY-literal body
#   disjunction.lp  one disjunction of DISJ atoms, and a constraint over them
#   nested.lp       aggregates nested to the parser's limit (NEST levels)
#   deepnest.lp     one level deeper than the limit ("memory exhausted")
#   For the memory sweep, one modest input per front end (FRONT facts):
#   closure.sql + graph.lp  SQL transitive closure over a random graph
#   diag.lp + diag.hyp + diag.obs  abductive diagnosis, FRONT hypotheses
#   blocks.plan     planning, FRONT/1000 + 3 blocks
#   colour.lp       3-colouring of a random graph of FRONT nodes (search)
# Usage: bench/exhaustion/make_inputs.sh DIR
set -e
dir=${1:?usage: make_inputs.sh DIR}
mkdir -p "$dir"
N=${N:-1000000}
BODY=${BODY:-100000}
DISJ=${DISJ:-100000}
NEST=${NEST:-200}
FRONT=${FRONT:-20000}

awk -v n="$N" 'BEGIN { print "p0."; for (i = 1; i <= n; i++) printf "p%d :- p%d.\n", i, i - 1 }' > "$dir/chain.lp"
awk -v n="$N" 'BEGIN { for (i = 1; i <= n; i++) printf "p%d :- not p%d.\n", i, i - 1 }' > "$dir/chain_neg.lp"
awk -v n="$N" 'BEGIN { print "p0(1). p0(2)."; for (i = 1; i <= n; i++) printf "p%d(X) :- p%d(X).\n", i, i - 1 }' > "$dir/chain_preds.lp"
awk -v n="$N" 'BEGIN {
    for (i = 0; i < n; i++) printf "edge(%d,%d).\n", i, i + 1;
    print "reach(0).";
    print "reach(Y) :- reach(X), edge(X,Y).";
}' > "$dir/reach.lp"
awk -v n="$N" 'BEGIN {
    print "p0 v q.";
    for (i = 1; i < n; i++) printf "p%d :- p%d.\n", i, i - 1;
    printf "p0 :- p%d.\n", n - 1;
}' > "$dir/cycle.lp"
awk -v n="$N" 'BEGIN {
    for (i = 0; i < n; i++) printf "next(%d,%d).\n", i, (i + 1) % n;
    print "p(0) v q.";
    print "p(Y) :- p(X), next(X,Y).";
}' > "$dir/cycle_ground.lp"
awk -v n="$N" 'BEGIN {
    print "a0 v c.";
    for (i = 1; i < n; i++) {
        printf "a%d v b%d :- a%d.\n", i, i, i - 1;
        printf "a%d v b%d :- b%d.\n", i, i, i - 1;
    }
    printf "a0 :- a%d.\na0 :- b%d.\n", n - 1, n - 1;
}' > "$dir/cycle_disj.lp"
awk -v n="$BODY" 'BEGIN {
    for (i = 0; i < n; i++) printf "a%d.\n", i;
    print "c v d.";
    printf "h :- c";
    for (i = 0; i < n; i++) printf ", a%d, not b%d", i, i;
    print ".";
    printf ":- d";
    for (i = 0; i < n; i++) printf ", a%d", i;
    print ".";
}' > "$dir/body.lp"
awk -v n="$BODY" 'BEGIN {
    for (i = 0; i < n; i++) printf "a%d(1). a%d(2).\n", i, i;
    printf "h(X) :- a0(X)";
    for (i = 1; i < n; i++) printf ", a%d(X)", i;
    print ".";
}' > "$dir/body_ground.lp"
awk -v n="$DISJ" 'BEGIN {
    printf "a0";
    for (i = 1; i < n; i++) printf " v a%d", i;
    print ".";
    printf "b :- a%d.\n", n - 1;
    printf ":- not b.\n";
}' > "$dir/disjunction.lp"
# #count{1 : p(1), #count{2 : p(2), ... } >= 1 ... } >= 1 (constants: a
# rule has room for only 60 variables)
nest() {
    awk -v n="$1" 'BEGIN {
        print "p(1). p(2).";
        printf "ok :- ";
        for (i = 0; i < n; i++) printf "#count{%d : p(%d)%s", i % 2 + 1, i % 2 + 1, (i + 1 < n ? ", " : "");
        for (i = 0; i < n; i++) printf "} >= 1";
        print ".";
    }'
}
nest "$NEST" > "$dir/nested.lp"
nest $((NEST + 1)) > "$dir/deepnest.lp"

awk -v n="$FRONT" 'BEGIN {
    srand(5);
    for (i = 0; i < n / 10; i++) printf "e(%d,%d).\n", int(rand() * n / 20), int(rand() * n / 20);
}' > "$dir/graph.lp"
cat > "$dir/closure.sql" <<'SQL'
DATALOG SCHEMA e(src, dst);
WITH RECURSIVE path(src, dst) AS (
    SELECT e.src, e.dst FROM e
    UNION
    SELECT p.src, e.dst FROM path p, e WHERE p.dst = e.src)
SELECT path.src, path.dst FROM path;
SQL
awk -v n="$FRONT" 'BEGIN {
    for (i = 0; i < n; i++) printf "s%d :- h%d.\ns%d :- h%d.\n", i, i, (i + 1) % n, i;
}' > "$dir/diag.lp"
awk -v n="$FRONT" 'BEGIN { for (i = 0; i < n; i++) printf "h%d.\n", i }' > "$dir/diag.hyp"
awk -v n="$FRONT" 'BEGIN { for (i = 0; i < n; i++) printf "s%d.\n", i }' > "$dir/diag.obs"
awk -v n="$FRONT" 'BEGIN {
    blocks = int(n / 1000) + 3;
    print "fluents: block(B). on(B,L). covered(L). clear(L).";
    print "actions: move(B,L).";
    print "always:";
    print "  inertial block(B).";
    print "  caused clear(table).";
    print "  caused covered(L) if on(B,L).";
    print "  caused clear(B) if block(B), not covered(B).";
    print "  executable move(B,L) if block(B), clear(B), clear(L), B <> L.";
    print "  nonexecutable move(B,L) if on(B,L).";
    print "  caused on(B,L) after move(B,L).";
    print "  caused -on(B,L) after move(B,L1), on(B,L), L <> L1.";
    print "  inertial on(B,L).";
    print "  noConcurrency.";
    print "initially:";
    for (i = 0; i < blocks; i++) printf "  block(b%d). on(b%d,table).\n", i, i;
    printf "goal: on(b0,b1)";
    for (i = 1; i + 1 < blocks; i++) printf ", on(b%d,b%d)", i, i + 1;
    printf " ? (%d)\n", blocks - 1;
}' > "$dir/blocks.plan"
awk -v n="$FRONT" 'BEGIN {
    srand(17);
    for (i = 0; i < n; i++) printf "node(%d).\n", i;
    for (i = 0; i < 2 * n; i++) printf "edge(%d,%d).\n", int(rand() * n), int(rand() * n);
    print "col(X,r) v col(X,g) v col(X,b) :- node(X).";
    print ":- edge(X,Y), col(X,C), col(Y,C).";
}' > "$dir/colour.lp"
