#!/bin/sh
# Writes the weak-constraint workloads into the folder $1, each twice: NAME.lp
# in our syntax and NAME.clingo.lp for clingo (`;` for `v`, weights in
# thousandths, every ground instance of a weak constraint with a tuple of
# its own, so that both solvers sum the same instances). Random graphs and
# weights come from awk's generator with a fixed seed: the files are the
# same on every run. Sizes: COVER, COLOUR, SETS (vertices, vertices, sets).
set -e
out=$1
[ -n "$out" ] || { echo "usage: make_workloads.sh FOLDER" >&2; exit 2; }
mkdir -p "$out"
COVER=${COVER:-70}
COLOUR=${COLOUR:-60}
SETS=${SETS:-60}

# Weighted vertex cover: one level, integer weights 1..9 on the vertices.
awk -v n="$COVER" -v seed=11 'BEGIN {
    srand(seed)
    for (i = 1; i <= n; i++) { printf "v(%d). w(%d,%d).\n", i, i, 1 + int(rand() * 9) }
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (rand() < 4.0 / n) printf "e(%d,%d).\n", i, j
}' > "$out/facts_cover"
{ cat "$out/facts_cover"
  echo "in(X) v out(X) :- v(X)."
  echo ":- out(X), out(Y), e(X,Y)."
  echo ":~ in(X), w(X,W). [W:1]"; } > "$out/cover.lp"
{ cat "$out/facts_cover"
  echo "in(X) ; out(X) :- v(X)."
  echo ":- out(X), out(Y), e(X,Y)."
  echo ":~ in(X), w(X,W). [W*1000@1,1,X,W]"; } > "$out/cover.clingo.lp"

# Three-colouring with preferences on two levels: as few red vertices as
# possible first (level 2), then the fractional price of green ones.
awk -v n="$COLOUR" -v seed=23 'BEGIN {
    srand(seed)
    for (i = 1; i <= n; i++) { printf "v(%d). p(%d,%d).\n", i, i, 1 + int(rand() * 5) }
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (rand() < 3.0 / n) printf "e(%d,%d).\n", i, j
}' > "$out/facts_colour"
{ cat "$out/facts_colour"
  echo "red(X) v green(X) v blue(X) :- v(X)."
  echo ":- e(X,Y), red(X), red(Y)."
  echo ":- e(X,Y), green(X), green(Y)."
  echo ":- e(X,Y), blue(X), blue(Y)."
  echo ":~ red(X). [1:2]"
  echo ":~ green(X), p(X,P). [P:1]"
  echo ":~ green(X). [0.25:1]"; } > "$out/colour.lp"
{ cat "$out/facts_colour"
  echo "red(X) ; green(X) ; blue(X) :- v(X)."
  echo ":- e(X,Y), red(X), red(Y)."
  echo ":- e(X,Y), green(X), green(Y)."
  echo ":- e(X,Y), blue(X), blue(Y)."
  echo ":~ red(X). [1000@2,1,X]"
  echo ":~ green(X), p(X,P). [P*1000@1,2,X,P]"
  echo ":~ green(X). [250@1,3,X]"; } > "$out/colour.clingo.lp"

# Set cover: every element covered by a chosen set; each set costs its
# price plus a fixed half.
awk -v n="$SETS" -v seed=37 'BEGIN {
    srand(seed)
    elements = int(n * 1.5)
    for (e = 1; e <= elements; e++) printf "elem(%d).\n", e
    for (s = 1; s <= n; s++) {
        printf "set(%d). cost(%d,%d).\n", s, s, 1 + int(rand() * 6)
        for (e = 1; e <= elements; e++) if (rand() < 3.0 / n) printf "el(%d,%d).\n", s, e
    }
    for (e = 1; e <= elements; e++) printf "el(%d,%d).\n", 1 + int(rand() * n), e
}' > "$out/facts_sets"
{ cat "$out/facts_sets"
  echo "in(S) v out(S) :- set(S)."
  echo "covered(E) :- in(S), el(S,E)."
  echo ":- elem(E), not covered(E)."
  echo ":~ in(S), cost(S,C). [C:1]"
  echo ":~ in(S). [0.5:1]"; } > "$out/sets.lp"
{ cat "$out/facts_sets"
  echo "in(S) ; out(S) :- set(S)."
  echo "covered(E) :- in(S), el(S,E)."
  echo ":- elem(E), not covered(E)."
  echo ":~ in(S), cost(S,C). [C*1000@1,1,S,C]"
  echo ":~ in(S). [500@1,2,S]"; } > "$out/sets.clingo.lp"
rm -f "$out"/facts_*
