% Strategic companies: every product must still be made by a strategic
% company, and a company controlled by strategic companies is strategic.
% Strategic sets are the minimal such sets; the disjunction has head
% cycles, so each candidate is checked for minimality.
produced_by(pasta, barilla, saiwa).
produced_by(tomatoes, frutto, barilla).
produced_by(wine, barilla, saiwa).
produced_by(bread, frutto, saiwa).
controlled_by(frutto, barilla, saiwa).

strat(X) v strat(Y) :- produced_by(P, X, Y).
strat(W) :- controlled_by(W, X, Y), strat(X), strat(Y).

% Is barilla strategic in some strategic set (brave) or in all (cautious)?
% Without -brave or -cautious the query keeps only the answer sets in
% which it holds.
strat(barilla)?

% Try: kelto -brave examples/companies.lp
%      kelto -cautious examples/companies.lp
