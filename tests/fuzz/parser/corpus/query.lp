#maxint = 20.
p(1..5). q(X) :- p(X), X = Y + 1, #succ(Y, X), *(X, X, Z), #int(Z).
r(X) :- p(X), X == 3, not q(X). s(X) :- p(X), X != 2, <=(X, 4), X <> 1.
a :- b. a? b, not c? #maxint = 3 + X, p(X)?
