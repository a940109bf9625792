a.
b :- a.c.
