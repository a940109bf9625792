a b c. d :- e f. g ) ) h. p(X) :- not X < 3. :- not r(X).
p(-1). q(X) :- p(X), X > - - 2. #maxint = a. #maxint = 5. #maxint = 6.
:~ a. [1.2345:1]
:~ c. [a:1]
x :- #count{X : p(X)} < 0. y :- c < #count{X : p(X)}.
child : parent { a. } #import(db, user, "p", select, a).
