% A small directed graph for the SQL example (closure.sql):
%   build/kelto -silent -FS examples/edges.lp examples/closure.sql
e(1,2). e(2,3). e(3,4).
e(4,2). e(5,6).
