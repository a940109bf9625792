-- Who can do what, and what must be done today; the plan is written back
-- into the table assignment.
CREATE TABLE person(name TEXT, hours INTEGER);
CREATE TABLE skill(name TEXT, task TEXT);
CREATE TABLE task(task TEXT, hours INTEGER);
CREATE TABLE assignment(task TEXT, name TEXT);
INSERT INTO person VALUES ('ann', 8), ('bob', 4), ('Cleo', 6);
INSERT INTO skill VALUES ('ann', 'wiring'), ('ann', 'paint'), ('bob', 'paint'), ('bob', 'roof'),
                         ('Cleo', 'roof'), ('Cleo', 'wiring');
INSERT INTO task VALUES ('wiring', 5), ('paint', 3), ('roof', 4);
INSERT INTO assignment VALUES ('yesterday', 'ann');
