#!/bin/sh
# Writes the search workloads in both syntaxes, PREFIX.kelto.lp for Kelto
# and PREFIX.clingo.lp for clingo, so that both solve the same problem:
#   queens N PREFIX                     n-queens, with variables
#   colour NODES EDGES SEED PREFIX      3-colouring of a random graph, with variables
#   companies COMPANIES SEED PREFIX [C [EVERY]]
#                                       strategic companies, with variables; with C
#                                       ("" for none), only answer sets in which company C
#                                       is strategic; every EVERY-th company (default 3) is
#                                       controlled by others: 1 gives head cycles
#   qbf EXISTS FORALL TERMS SEED PREFIX ∃X∀Y over a random DNF, by saturation, variable-free
#   minimal ATOMS CLAUSES SEED PREFIX   minimal models of random 3-clauses (positive
#                                       literals in the head), variable-free
#   noncolour NODES EDGES SEED PREFIX   a random graph has no 3-colouring, by saturation
#                                       over the colourings, with variables
#   conformant FLUENTS UNKNOWN ACTIONS HORIZON SEED PREFIX
#                                       a plan that reaches the goal from every initial
#                                       state, by saturation over the unknown fluents
#   ground-queens N PREFIX              n-queens, variable-free
#   ground-colour NODES EDGES SEED PREFIX  3-colouring, variable-free
#   hamilton NODES SEED PREFIX          Hamiltonian cycle in a random digraph with
#                                       4 arcs per node around a planted cycle
#   cover NODES EDGES SEED PREFIX       minimum-weight vertex cover (weak constraints)
#   subset ITEMS SEED PREFIX            items with weights and values: a #sum bound
#                                       on the weight, a #sum floor on the value
# Random choices use their own generator (Park-Miller), so that every awk
# writes the same instance for the same seed.
set -e
kind=$1
shift

# awk prelude: rnd(n) draws 0..n-1 from the seed in the variable `seed`.
RANDOM_AWK='
function rnd(n) { state = (state * 16807) % 2147483647; return int(state / 2147483647 * n) }
BEGIN { state = seed * 7919 + 17; if (state % 2147483647 == 0) state = 1; rnd(2); rnd(2) }
'

# awk: draw_edges(n, m) draws m distinct edges a < b among n nodes into
# ea[0..m-1], eb[0..m-1].
EDGES_AWK='
function draw_edges(n, m,   a, b, t, count) {
    count = 0
    while (count < m) {
        a = rnd(n); b = rnd(n)
        if (a == b) continue
        if (a > b) { t = a; a = b; b = t }
        if ((a, b) in seen) continue
        seen[a, b] = 1; ea[count] = a; eb[count] = b; count++
    }
}
'

write() {
    # $1 prefix; program text on standard input with "V" for disjunction.
    # #maxint is ours alone: the peer reads its line as a comment.
    text=$(cat)
    printf '%s\n' "$text" | sed 's/ V / v /g' > "$1.kelto.lp"
    printf '%s\n' "$text" | sed 's/ V / ; /g; s/^#maxint/%#maxint/' > "$1.clingo.lp"
}

# node/1 and edge/2 facts of a random graph: $nodes, $edges, $seed; with
# the argument "weights", a weight/2 of 1 to 9 after each node.
random_graph() {
    awk -v nodes="$nodes" -v edges="$edges" -v seed="$seed" -v weights="${1:-}" "$RANDOM_AWK$EDGES_AWK"'
    BEGIN {
        for (v = 0; v < nodes; v++) {
            printf "node(%d).\n", v
            if (weights != "") printf "weight(%d,%d).\n", v, 1 + rnd(9)
        }
        draw_edges(nodes, edges)
        for (e = 0; e < edges; e++) printf "edge(%d,%d).\n", ea[e], eb[e]
    }'
}

case $kind in
queens)
    n=$1
    write "$2" <<EOF
#maxint = $((2 * n + 2)).
row(1..$n).
q(X,Y) V nq(X,Y) :- row(X), row(Y).
hasq(X) :- q(X,Y).
:- row(X), not hasq(X).
:- q(X,Y1), q(X,Y2), Y1 < Y2.
:- q(X1,Y), q(X2,Y), X1 < X2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, S = X1 + Y1, S = X2 + Y2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, D = X1 + Y2, D = X2 + Y1.
EOF
    ;;
colour)
    nodes=$1 edges=$2 seed=$3
    {
        printf 'col(r). col(g). col(b).\n'
        printf 'c(X,r) V c(X,g) V c(X,b) :- node(X).\n'
        printf ':- edge(X,Y), c(X,C), c(Y,C).\n'
        random_graph
    } | write "$4"
    ;;
noncolour)
    # w saturates every colour of every node: a candidate survives the
    # minimality check only when no colouring avoids w, so an answer set
    # exists exactly when the graph has no 3-colouring.
    nodes=$1 edges=$2 seed=$3
    {
        printf 'col(r). col(g). col(b).\n'
        printf 'c(X,r) V c(X,g) V c(X,b) :- node(X).\n'
        printf 'w :- edge(X,Y), c(X,C), c(Y,C).\n'
        printf 'c(X,C) :- w, node(X), col(C).\n'
        printf ':- not w.\n'
        random_graph
    } | write "$4"
    ;;
companies)
    # Each product has two to four producers, every EVERY-th company is
    # controlled by two to four others; a company that produces or
    # controls with strategic partners is strategic itself.
    companies=$1 seed=$2 query=$4 every=${5:-3}
    {
        printf 'strat(Y1) V strat(Y2) V strat(Y3) V strat(Y4) :- produced_by(P,Y1,Y2,Y3,Y4).\n'
        printf 'strat(W) :- controlled_by(W,X1,X2,X3,X4), strat(X1), strat(X2), strat(X3), strat(X4).\n'
        awk -v n="$companies" -v every="$every" -v seed="$seed" "$RANDOM_AWK"'
        function pick4(exclude,   k, m, i, j, c) {
            m = 2 + rnd(3)
            for (i = 1; i <= m; i++) {
                do { c = rnd(n); dup = (c == exclude); for (j = 1; j < i; j++) if (chosen[j] == c) dup = 1 } while (dup)
                chosen[i] = c
            }
            for (i = m + 1; i <= 4; i++) chosen[i] = chosen[m]
            return sprintf("c%d,c%d,c%d,c%d", chosen[1], chosen[2], chosen[3], chosen[4])
        }
        BEGIN {
            for (p = 0; p < 2 * n; p++) printf "produced_by(p%d,%s).\n", p, pick4(-1)
            for (w = 0; w < n; w += every) printf "controlled_by(c%d,%s).\n", w, pick4(w)
        }'
        if [ -n "$query" ]; then printf ':- not strat(%s).\n' "$query"; fi
    } | write "$3"
    ;;
qbf)
    # ∃x ∀y: some term of the DNF holds. Guessing y and deriving w from a
    # true term, w saturates every y: a candidate survives the minimality
    # check only when every assignment of y makes a term true.
    exists=$1 forall=$2 terms=$3 seed=$4
    awk -v ne="$exists" -v na="$forall" -v nt="$terms" -v seed="$seed" "$RANDOM_AWK"'
    function sign() { return rnd(2) ? "" : "n" }
    # k distinct variables of prefix p among n, with random signs, in the
    # order drawn (awks differ in the order they evaluate arguments).
    function literals(p, n, k,   i, j, v, dup, out) {
        for (i = 1; i <= k; i++) {
            do { v = rnd(n); dup = 0; for (j = 1; j < i; j++) if (drawn[j] == v) dup = 1 } while (dup)
            drawn[i] = v
            out = out (i > 1 ? ", " : "") sign() p v
        }
        return out
    }
    BEGIN {
        for (i = 0; i < ne; i++) printf "x%d V nx%d.\n", i, i
        for (i = 0; i < na; i++) printf "y%d V ny%d.\ny%d :- w.\nny%d :- w.\n", i, i, i, i
        # Two existential and three universal literals per term.
        for (t = 0; t < nt; t++) {
            e = literals("x", ne, 2)
            printf "w :- %s, %s.\n", e, literals("y", na, 3)
        }
        printf ":- not w.\n"
    }' | write "$5"
    ;;
ground-queens)
    n=$1
    awk -v n="$n" '
    BEGIN {
        for (i = 0; i < n; i++) for (j = 0; j < n; j++) printf "q_%d_%d V nq_%d_%d.\nrow_%d :- q_%d_%d.\n", i, j, i, j, i, i, j
        for (i = 0; i < n; i++) printf ":- not row_%d.\n", i
        for (a = 0; a < n * n; a++) for (b = a + 1; b < n * n; b++) {
            i = int(a / n); j = a % n; k = int(b / n); l = b % n
            d1 = i - k; d2 = j - l
            if (d1 < 0) d1 = -d1
            if (d2 < 0) d2 = -d2
            if (i == k || j == l || d1 == d2) printf ":- q_%d_%d, q_%d_%d.\n", i, j, k, l
        }
    }' | write "$2"
    ;;
ground-colour)
    nodes=$1 edges=$2 seed=$3
    awk -v nodes="$nodes" -v edges="$edges" -v seed="$seed" "$RANDOM_AWK$EDGES_AWK"'
    BEGIN {
        for (v = 0; v < nodes; v++) printf "c_%d_r V c_%d_g V c_%d_b.\n", v, v, v
        draw_edges(nodes, edges)
        for (e = 0; e < edges; e++) {
            a = ea[e]; b = eb[e]
            printf ":- c_%d_r, c_%d_r.\n:- c_%d_g, c_%d_g.\n:- c_%d_b, c_%d_b.\n", a, b, a, b, a, b
        }
    }' | write "$4"
    ;;
hamilton)
    # The planted cycle visits the nodes in a random order; three more
    # arcs per node go to random other nodes. Reachability from node 0
    # through the chosen arcs makes the program non-tight.
    nodes=$1 seed=$2
    {
        printf 'hc(X,Y) V nhc(X,Y) :- arc(X,Y).\n'
        printf ':- hc(X,Y), hc(X,Z), Y != Z.\n'
        printf ':- hc(X,Y), hc(Z,Y), X != Z.\n'
        printf 'reached(Y) :- hc(0,Y).\n'
        printf 'reached(Y) :- reached(X), hc(X,Y).\n'
        printf ':- node(X), not reached(X).\n'
        awk -v n="$nodes" -v seed="$seed" "$RANDOM_AWK"'
        BEGIN {
            for (i = 0; i < n; i++) { order[i] = i; printf "node(%d).\n", i }
            for (i = n - 1; i > 0; i--) { j = rnd(i + 1); t = order[i]; order[i] = order[j]; order[j] = t }
            for (i = 0; i < n; i++) {
                a = order[i]; b = order[(i + 1) % n]
                seen[a, b] = 1; printf "arc(%d,%d).\n", a, b
                for (k = 0; k < 3; k++) {
                    c = rnd(n)
                    if (c == a || (a, c) in seen) continue
                    seen[a, c] = 1; printf "arc(%d,%d).\n", a, c
                }
            }
        }'
    } | write "$3"
    ;;
cover)
    nodes=$1 edges=$2 seed=$3
    {
        printf 'in(X) V out(X) :- node(X).\n'
        printf ':- edge(X,Y), out(X), out(Y).\n'
        printf ':~ in(X), weight(X,W). [W:1]\n'
        random_graph weights
    } | sed 's/^:~ in(X), weight(X,W). \[W:1\]$/:~ in(X), weight(X,W). [W:1]/' > "$4.tmp"
    sed 's/ V / v /g' "$4.tmp" > "$4.kelto.lp"
    sed 's/ V / ; /g; s/^:~ in(X), weight(X,W). \[W:1\]$/:~ in(X), weight(X,W). [W@1,X]/' "$4.tmp" > "$4.clingo.lp"
    rm -f "$4.tmp"
    ;;
subset)
    # Choose items of total weight at most 4 * ITEMS and value at least
    # 5 * ITEMS, no two items of one conflicting pair.
    items=$1 seed=$2
    {
        printf '#maxint = %d.\n' $((items * 20 + 20))
        printf 'take(I) V leave(I) :- item(I).\n'
        printf ':- conflict(I,J), take(I), take(J).\n'
        printf ':- #sum{W,I : take(I), weight(I,W)} > %d.\n' $((items * 4))
        printf ':- #sum{V,I : take(I), value(I,V)} < %d.\n' $((items * 5))
        awk -v n="$items" -v seed="$seed" "$RANDOM_AWK"'
        BEGIN {
            for (i = 0; i < n; i++) printf "item(%d).\nweight(%d,%d).\nvalue(%d,%d).\n", i, i, 1 + rnd(15), i, 1 + rnd(20)
            for (k = 0; k < n / 2; k++) { a = rnd(n); b = rnd(n); if (a != b) printf "conflict(%d,%d).\n", a, b }
        }'
    } | write "$3"
    ;;
minimal)
    # Every answer set of a positive disjunctive program is a minimal
    # model of its rules read as clauses.
    atoms=$1 clauses=$2 seed=$3
    awk -v na="$atoms" -v nc="$clauses" -v seed="$seed" "$RANDOM_AWK"'
    BEGIN {
        for (c = 0; c < nc; c++) {
            head = ""; body = ""
            for (i = 1; i <= 3; i++) {
                do { v = rnd(na); dup = 0; for (j = 1; j < i; j++) if (drawn[j] == v) dup = 1 } while (dup)
                drawn[i] = v
                if (rnd(2)) head = head (head == "" ? "" : " V ") "p" v
                else body = body (body == "" ? "" : ", ") "p" v
            }
            if (body == "") printf "%s.\n", head
            else printf "%s :- %s.\n", head, body
        }
    }' | write "$4"
    ;;
conformant)
    # Actions set, reset or copy fluents; the initial value of the unknown
    # fluents is guessed and saturated by w, so that a plan survives the
    # minimality check only when it reaches the goal from every initial
    # state. Inertia looks only at the plan, never at the guessed state.
    # UNKNOWN is at least 3: the goal fluents are among them.
    fluents=$1 unknown=$2 actions=$3 horizon=$4 seed=$5
    {
        max=$fluents
        [ "$actions" -gt "$max" ] && max=$actions
        [ "$horizon" -gt "$max" ] && max=$horizon
        printf '#maxint = %d.\n' $((max + 1))
        printf 'step(0..%d).\n' $((horizon - 1))
        printf 'do(A,T) V skip(A,T) :- action(A), step(T).\n'
        printf ':- do(A,T), do(B,T), A < B.\n'
        printf 'h(F,0) V n(F,0) :- unknown(F).\n'
        printf 'h(F,0) :- init(F).\n'
        printf 'n(F,0) :- fluent(F), not unknown(F), not init(F).\n'
        printf 'touched(F,T) :- do(A,T), sets(A,F).\n'
        printf 'touched(F,T) :- do(A,T), resets(A,F).\n'
        printf 'touched(F,T) :- do(A,T), copies(A,P,F).\n'
        printf 'h(F,T1) :- do(A,T), sets(A,F), T1 = T + 1.\n'
        printf 'n(F,T1) :- do(A,T), resets(A,F), T1 = T + 1.\n'
        printf 'h(Q,T1) :- do(A,T), copies(A,P,Q), h(P,T), T1 = T + 1.\n'
        printf 'n(Q,T1) :- do(A,T), copies(A,P,Q), n(P,T), T1 = T + 1.\n'
        printf 'h(F,T1) :- h(F,T), step(T), not touched(F,T), T1 = T + 1.\n'
        printf 'n(F,T1) :- n(F,T), step(T), not touched(F,T), T1 = T + 1.\n'
        printf 'w :- goal(%d).\n' "$horizon"
        printf 'h(F,0) :- w, unknown(F).\n'
        printf 'n(F,0) :- w, unknown(F).\n'
        printf ':- not w.\n'
        awk -v nf="$fluents" -v nu="$unknown" -v nact="$actions" -v seed="$seed" "$RANDOM_AWK"'
        BEGIN {
            for (f = 0; f < nf; f++) {
                printf "fluent(%d).\n", f
                if (f < nu) printf "unknown(%d).\n", f
                else if (rnd(2)) printf "init(%d).\n", f
            }
            for (a = 0; a < nact; a++) {
                printf "action(%d).\n", a
                k = rnd(3)
                if (k == 0) printf "sets(%d,%d).\n", a, rnd(nf)
                else if (k == 1) printf "resets(%d,%d).\n", a, rnd(nf)
                else { p = rnd(nf); q = rnd(nf); if (p != q) printf "copies(%d,%d,%d).\n", a, p, q }
            }
            # The goal: three fluents unknown at first, all true at the horizon.
            g1 = rnd(nu); do g2 = rnd(nu); while (g2 == g1); do g3 = rnd(nu); while (g3 == g1 || g3 == g2)
            printf "goal(T) :- h(%d,T), h(%d,T), h(%d,T).\n", g1, g2, g3
        }'
    } | write "$6"
    ;;
*)
    echo "usage: workloads.sh queens|colour|companies|qbf|minimal|conformant|ground-queens|ground-colour|hamilton|cover|subset ARGS... PREFIX" >&2
    exit 2
    ;;
esac
