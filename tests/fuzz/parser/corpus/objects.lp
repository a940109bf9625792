bird { fly(X) :- wing(X). wing(tweety). }
penguin : bird { -fly(X) :- swim(X). strict :- swim(X)! }
#import(db, "u", "p", "select", imp, type: U_INT, CONST).
#export(db, "u", "p", exp, table, "cond").
