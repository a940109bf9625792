p(1). p(2). q(X) :- p(X), not r(X). a v b | c ; d. :- a, not b.
r(X) :- p(X), X == 1. s(X) :- p(Y), X = Y + 1. -t(a). u :- -t(b).
