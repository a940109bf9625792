% n queens on an n x n board (here n = 6): one queen in every row, no two
% queens share a column or a diagonal. Arithmetic needs #maxint.
#maxint = 14.
row(1..6).

q(X,Y) v nq(X,Y) :- row(X), row(Y).
hasq(X) :- q(X,Y).
:- row(X), not hasq(X).
:- q(X,Y1), q(X,Y2), Y1 < Y2.
:- q(X1,Y), q(X2,Y), X1 < X2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, S = X1 + Y1, S = X2 + Y2.
:- q(X1,Y1), q(X2,Y2), X1 < X2, D = X1 + Y2, D = X2 + Y1.

% Try: kelto -filter=q examples/queens.lp
