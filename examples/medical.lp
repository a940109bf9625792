% Abductive diagnosis: which diseases explain the symptoms observed? The
% theory says what each disease causes; the hypotheses (medical.hyp) are
% the diseases, the observations (medical.obs) the symptoms. A diagnosis
% is a set of diseases whose consequences include every symptom observed.
fever :- flu.
fever :- infection.
fever :- measles.
cough :- flu.
cough :- cold.
rash :- measles.

% Try: kelto -FD examples/medical.lp examples/medical.hyp examples/medical.obs
%      (every explaining set of diseases)
%      kelto -FDmin examples/medical.lp examples/medical.hyp examples/medical.obs
%      (only those without a superfluous disease: flu; cold and infection;
%      cold and measles)
%      kelto -FDsingle examples/medical.lp examples/medical.hyp examples/medical.obs
%      (one disease alone: flu)
%      kelto -FDmincost examples/medical.lp examples/medical_weighted.hyp examples/medical.obs
%      (the least unlikely explanation by the weights given: cold and infection)
