% Every task goes to one person who has the skill, and nobody works more
% hours than they have. The facts come from the data source "tasks"; the
% first answer set replaces the plan in the table assignment.
#import(tasks, "", "", "SELECT name, hours FROM person", person).
#import(tasks, "", "", "SELECT name, task FROM skill", skill).
#import(tasks, "", "", "SELECT task, hours FROM task", task, type: const, int).
#export(tasks, "", "", assign, assignment, "1 = 1").

#maxint = 20.
assign(T, P) v other(T, P) :- task(T, H), skill(P, T).
done(T) :- assign(T, P).
:- task(T, H), not done(T).
:- assign(T, P1), assign(T, P2), P1 != P2.
:- person(P, Max), #sum{H, T : assign(T, P), task(T, H)} > Max.
