% 3-colouring of a small graph: every node gets exactly one colour and
% adjacent nodes differ.
node(1). node(2). node(3). node(4).
edge(1,2). edge(2,3). edge(3,4). edge(4,1). edge(1,3).
col(red). col(green). col(blue).

colour(X,red) v colour(X,green) v colour(X,blue) :- node(X).
:- edge(X,Y), colour(X,C), colour(Y,C).
