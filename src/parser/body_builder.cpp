// Body construction with the duplicate check of the grammar.
#include "parser/body_builder.h"

// Keeps positive and negative literals in separate lists without duplicates and joins them,
// positive ones first, when they are taken. Taking them empties the builder for the next body.
void BODY_BUILDER::add(LITERAL literal)
{
    size_t hash = ATOM_hasher()(literal.atom) * 2 + (literal.negative ? 1 : 0);
    std::vector<LITERAL>& group = literal.negative ? negative : positive;
    // An unknown hash proves the literal new; a known one may be a collision, so the literals
    // themselves are compared.
    if (hashes.count(hash))
        for (const LITERAL& present : group)
            if (present == literal) return;
    hashes.insert(hash);
    group.push_back(std::move(literal));
}

std::vector<LITERAL> BODY_BUILDER::takeLiterals()
{
    std::vector<LITERAL> all = std::move(positive);
    all.reserve(all.size() + negative.size());
    for (LITERAL& l : negative) all.push_back(std::move(l));
    positive.clear();
    negative.clear();
    hashes.clear();
    return all;
}

CONJUNCTION BODY_BUILDER::takeConjunction()
{
    CONJUNCTION body;
    body.raw() = takeLiterals();
    // raw() was filled directly, so the start of the negative part is computed afterwards.
    body.recomputeNegBegin();
    return body;
}
