% Weak constraints: cover every edge with as few vertices as possible
% (level 1), and among the smallest covers prefer cheap vertices (weights
% may be fractional, they are kept in thousandths).
edge(a,b). edge(b,c). edge(c,d). edge(d,a). edge(a,c).
vertex(X) :- edge(X,Y).
vertex(Y) :- edge(X,Y).

in(X) v out(X) :- vertex(X).
:- edge(X,Y), out(X), out(Y).

:~ in(X). [1:2]
:~ in(a). [2.5:1]
:~ in(c). [0.5:1]

% Try: kelto -filter=in examples/optimal.lp
