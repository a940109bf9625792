% Aggregates: choose items for a knapsack whose weight stays within the
% capacity, with at least three items and a value of at least 10.
item(lamp, 3, 4). item(tent, 5, 6). item(rope, 1, 2).
item(stove, 4, 5). item(map, 1, 1).

take(I) v leave(I) :- item(I, W, V).
:- #sum{W, I : take(I), item(I, W, V)} > 9.
:- #count{I : take(I)} < 3.
enough :- #sum{V, I : take(I), item(I, W, V)} >= 10.
:- not enough.

% Try: kelto -filter=take examples/aggregates.lp
