$aux(X) :- p(X), $q. ta :- &.
