#maxint = 10.
a(Y) :- p(Y), #count{X : q(X,Y)} > 0.
b(Y) :- p(Y), Y = #sum{X : q(X,Z), not r(Z)}.
c :- 1 < #min{X : p(X)} <= 3, not #max{X : p(X)} > 2.
d :- #count{X : p(X), 1 < #count{Y : q(X,Y)}} >= 1.
e(1..3).
