-- Every pair of nodes joined by a path of the graph in edges.lp.
-- The facts e(X,Y) are the rows of a relation with columns src and dst.
DATALOG SCHEMA e(src, dst);

WITH RECURSIVE path(src, dst) AS (
    SELECT e.src, e.dst FROM e
    UNION
    SELECT p.src, e.dst FROM path p, e WHERE p.dst = e.src)
SELECT path.src, path.dst FROM path;
