% Objects with inheritance and defeasible rules. A bird flies if it has
% wings; a penguin is a bird, and a penguin that swims does not fly. The
% penguin's rule overrides the bird's rule for the birds it concerns, and
% only for those: tweety swims and does not fly, polly flies.
%
%   kelto -silent examples/birds.lp
%   kelto -silent -filter=fly examples/birds.lp

bird { fly(X) :- wing(X). }

penguin : bird { -fly(X) :- swim(X). }

wing(tweety). swim(tweety).
wing(polly).
