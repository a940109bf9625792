% Consistency-based diagnosis of a circuit: out = (x and y) or (y and z).
% Each gate works as specified unless it is abnormal, ab(Gate); the
% hypotheses (circuit.hyp) are the abnormalities, the observations
% (circuit.obs) the measured output. A diagnosis is a set of abnormal
% gates that makes the description consistent with the measurement.
and(a1, x, y, u).
and(a2, y, z, v).
or(o1, u, v, out).

% Inputs: x = 1, y = 1, z = 0; so a working circuit outputs 1.
on(x). on(y). off(z).

on(C)  :- and(G, A, B, C), on(A), on(B), not ab(G).
off(C) :- and(G, A, B, C), off(A), not ab(G).
off(C) :- and(G, A, B, C), off(B), not ab(G).
on(C)  :- or(G, A, B, C), on(A), not ab(G).
on(C)  :- or(G, A, B, C), on(B), not ab(G).
off(C) :- or(G, A, B, C), off(A), off(B), not ab(G).
:- on(W), off(W).

% Try: kelto -FRmin examples/circuit.lp examples/circuit.hyp examples/circuit.obs
%      (the minimal diagnoses: ab(a1) or ab(o1))
%      kelto -FRsingle examples/circuit.lp examples/circuit.hyp examples/circuit.obs
%      kelto -FR examples/circuit.lp examples/circuit.hyp examples/circuit.obs
