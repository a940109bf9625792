// Subsumption between rules. `p(X) :- q(X).` subsumes
// `p(X) v r(X) :- q(X), s(X).`: whenever the body of the second holds, so
// does the body of the first, and its head atom is one of the second's, so
// the second adds nothing. The matching picks, step by step, the literal
// with the fewest candidates and commits to one of them; it never
// backtracks, so it may miss a subsumption but never reports a false one.
#include "rewrite/subsumption.h"

#include <algorithm>
#include <set>

namespace {

using LITERALS = std::vector<LITERAL>;

const TERM* partnerOf(const SUBSTITUTION& substitution, const TERM& variable)
{
    for (const auto& [from, to] : substitution)
        if (from == variable) return &to;
    return nullptr;
}

bool existsMatching(const LITERAL& l1, const LITERAL& l2, const SUBSTITUTION& substitution)
{
    if (l1.atom.isAggregate() || l2.atom.isAggregate()) return false;
    if (l1.atom.getIndex() != l2.atom.getIndex() || l1.negative != l2.negative) return false;
    const TERMS& a1 = l1.atom.getParams();
    const TERMS& a2 = l2.atom.getParams();
    if (a1.empty()) return true;
    SUBSTITUTION copy = substitution;
    for (size_t k = 0; k < a1.size(); ++k) {
        if (!a1[k].isVar()) {
            if (a1[k] != a2[k]) return false;
            continue;
        }
        const TERM* partner = partnerOf(copy, a1[k]);
        if (partner && *partner != a2[k]) return false;
        if (!partner) copy.emplace_back(a1[k], a2[k]);
    }
    return true;
}

void updateSubstitution(SUBSTITUTION& substitution, const LITERAL& l1, const LITERAL& l2)
{
    const TERMS& a1 = l1.atom.getParams();
    const TERMS& a2 = l2.atom.getParams();
    for (size_t k = 0; k < a1.size(); ++k) {
        if (!a1[k].isVar()) continue;
        std::pair<TERM, TERM> pair(a1[k], a2[k]);
        bool present = false;
        for (const auto& p : substitution) present = present || p == pair;
        if (!present) substitution.push_back(pair);
    }
}

bool isCommutative(const LITERAL& l)
{
    if (l.atom.isAggregate()) return false;
    unsigned p = l.atom.getIndex();
    return p == BI_EQ || p == BI_NEQ || p == BI_PLUS || p == BI_TIMES;
}

LITERAL exchangedFirstTwo(const LITERAL& l)
{
    LITERAL swapped = l;
    std::swap(swapped.atom.getParams()[0], swapped.atom.getParams()[1]);
    return swapped;
}

// The number of ways (0, 1 or 2) l1 maps onto l2; the substitution is
// extended by the first way found.
unsigned Match(const LITERAL& l1, const LITERAL& l2, SUBSTITUTION& substitution)
{
    unsigned ways = 0;
    bool direct = existsMatching(l1, l2, substitution);
    bool swappedToo = false;
    LITERAL swapped;
    if (isCommutative(l1) && l2.atom.getIndex() == l1.atom.getIndex() && !l2.atom.isAggregate()) {
        swapped = exchangedFirstTwo(l2);
        swappedToo = existsMatching(l1, swapped, substitution);
    }
    if (direct) {
        updateSubstitution(substitution, l1, l2);
        ++ways;
    }
    if (swappedToo) {
        if (!direct) updateSubstitution(substitution, l1, swapped);
        ++ways;
    }
    return ways;
}

// Sum of the ways `literal` maps onto each element of `container`, each
// tried on a fresh copy of the substitution; `candidate` is the last element
// that matched, or the container's size if none did.
unsigned countCandidates(const LITERAL& literal, const LITERALS& container, size_t& candidate,
                         const SUBSTITUTION& substitution)
{
    unsigned count = 0;
    candidate = container.size();
    for (size_t i = 0; i < container.size(); ++i) {
        SUBSTITUTION fresh = substitution;
        unsigned ways = Match(literal, container[i], fresh);
        if (ways) candidate = i;
        count += ways;
    }
    return count;
}

unsigned unboundVariables(const LITERAL& l, const SUBSTITUTION& substitution)
{
    std::set<unsigned> unbound;
    for (const TERM& t : l.atom.getParams())
        if (t.isVar() && !partnerOf(substitution, t)) unbound.insert(t.index);
    return static_cast<unsigned>(unbound.size());
}

bool moreNotYetInstantiatedVars(const LITERAL& l1, const LITERAL& l2, const SUBSTITUTION& substitution)
{
    if (l1.atom.getParams().empty()) return false;
    if (l2.atom.getParams().empty()) return true;
    return unboundVariables(l1, substitution) > unboundVariables(l2, substitution);
}

// The literal of c1 with the fewest candidates in c2 (ties go to a later
// literal with more unbound variables), its last candidate, and that
// count; 0 as soon as some literal of c1 has no candidate.
unsigned calculateMinCandidates(const LITERALS& c1, const LITERALS& c2, size_t& best, size_t& candidate,
                                const SUBSTITUTION& substitution)
{
    unsigned min = 0;
    for (size_t i = 0; i < c1.size(); ++i) {
        size_t c;
        unsigned count = countCandidates(c1[i], c2, c, substitution);
        if (count == 0) return 0;
        if (min == 0 || count < min ||
            (count == min && moreNotYetInstantiatedVars(c1[i], c1[best], substitution))) {
            min = count;
            best = i;
            candidate = c;
        }
    }
    return min;
}

LITERALS headLiterals(const RULE& r)
{
    LITERALS out;
    for (const ATOM& a : r.head) out.emplace_back(a, false);
    return out;
}

LITERALS bodyLiterals(const RULE& r) { return LITERALS(r.body.begin(), r.body.end()); }

// What a rule needs of any rule it subsumes: each of its head predicates
// in the other's head, each body predicate with the same sign in the
// other's body. Sorted, so that a pair is ruled out by one merge instead of
// a matching; a rule with an aggregate literal subsumes nothing.
struct SIGNATURE {
    std::vector<unsigned> keys;
    bool hasAggregate = false;
};

SIGNATURE signatureOf(const RULE& r)
{
    SIGNATURE s;
    for (const ATOM& a : r.head) s.keys.push_back(a.getIndex() * 3);
    for (const LITERAL& l : r.body) {
        if (l.atom.isAggregate()) s.hasAggregate = true;
        else s.keys.push_back(l.atom.getIndex() * 3 + (l.negative ? 2 : 1));
    }
    std::sort(s.keys.begin(), s.keys.end());
    s.keys.erase(std::unique(s.keys.begin(), s.keys.end()), s.keys.end());
    return s;
}

bool maySubsume(const SIGNATURE& s1, const SIGNATURE& s2)
{
    return !s1.hasAggregate && std::includes(s2.keys.begin(), s2.keys.end(), s1.keys.begin(), s1.keys.end());
}

}  // namespace

bool subsumes(const RULE& r1, const RULE& r2)
{
    LITERALS head1 = headLiterals(r1), body1 = bodyLiterals(r1);
    const LITERALS head2 = headLiterals(r2), body2 = bodyLiterals(r2);
    SUBSTITUTION substitution;
    for (;;) {
        if (head1.empty() && body1.empty()) return true;
        size_t headBest = 0, headCandidate = 0, bodyBest = 0, bodyCandidate = 0;
        unsigned a = 0, b = 0;
        if (!head1.empty()) {
            a = calculateMinCandidates(head1, head2, headBest, headCandidate, substitution);
            if (a == 0) return false;
        }
        if (!body1.empty()) {
            if (body2.empty()) return false;
            b = calculateMinCandidates(body1, body2, bodyBest, bodyCandidate, substitution);
            if (b == 0) return false;
        }
        bool takeBody;
        if (a == 0 || (b != 0 && a > b)) takeBody = true;
        else if (a == b) takeBody = !moreNotYetInstantiatedVars(head1[headBest], body1[bodyBest], substitution);
        else takeBody = false;
        if (takeBody) {
            Match(body1[bodyBest], body2[bodyCandidate], substitution);
            body1.erase(body1.begin() + static_cast<long>(bodyBest));
        } else {
            Match(head1[headBest], head2[headCandidate], substitution);
            head1.erase(head1.begin() + static_cast<long>(headBest));
        }
    }
}

bool SubsumptionCheckingRewriting(RULES& idb)
{
    std::vector<SIGNATURE> signatures;
    signatures.reserve(idb.size());
    for (const RULE& r : idb) signatures.push_back(signatureOf(r));
    auto erase = [&](size_t k) {
        idb.erase(idb.begin() + static_cast<long>(k));
        signatures.erase(signatures.begin() + static_cast<long>(k));
    };
    for (size_t i = 0; i < idb.size();) {
        bool removed = false;
        for (size_t j = i + 1; j < idb.size();) {
            if (maySubsume(signatures[j], signatures[i]) && subsumes(idb[j], idb[i])) {
                erase(i);
                removed = true;
                break;
            }
            if (maySubsume(signatures[i], signatures[j]) && subsumes(idb[i], idb[j])) erase(j);
            else ++j;
        }
        if (!removed) ++i;
    }
    return true;
}
