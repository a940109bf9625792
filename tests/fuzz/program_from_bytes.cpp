// The byte-to-program generator of the differential fuzz target; see
// program_from_bytes.h.
#include "program_from_bytes.h"

#include <string>

namespace {

// Reads choices off the input; past its end every choice is 0.
class CHOICES {
public:
    CHOICES(const uint8_t* data, size_t size) : data(data), size(size) {}
    // Takes one byte and reduces it modulo n, so the result lies in 0 to n - 1: byte 7 with n = 3
    // gives 1.
    unsigned pick(unsigned n)
    {
        // With a single option there is nothing to choose, so no byte is used up; this also keeps
        // n = 0 away from the modulo.
        if (n <= 1) return 0;
        unsigned v = at < size ? data[at++] : 0;
        return v % n;
    }
    bool more() const { return at < size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// run() draws propositions from 2 to 6, so this array needs at least six entries for proposition()
// to stay inside it.
const char* const kPropositions[] = {"a", "b", "c", "e", "f", "g"};
const char* const kUnary[] = {"p", "q", "r"};

class GENERATOR {
public:
    GENERATOR(const uint8_t* data, size_t size) : in(data, size) {}
    GENERATED_PROGRAM run();

private:
    std::string proposition() { return kPropositions[in.pick(propositions)]; }
    // Yields 1 to domain, the same constants for which run() writes dom facts, so ground atoms
    // stay inside the domain.
    std::string constant() { return std::to_string(1 + in.pick(domain)); }
    std::string groundAtom()
    {
        if (in.pick(4) == 0) return std::string(kUnary[in.pick(3)]) + "(" + constant() + ")";
        return proposition();
    }
    std::string literal() { return (in.pick(3) == 0 ? "not " : "") + groundAtom(); }
    std::string literals(unsigned count)
    {
        std::string out;
        for (unsigned i = 0; i < count; ++i) out += (i ? ", " : "") + literal();
        return out;
    }
    // Joins one to three atoms with " v ". They are drawn independently, so the same atom may
    // appear twice in a head.
    std::string head()
    {
        std::string out = groundAtom();
        for (unsigned extra = in.pick(3); extra > 0; --extra) out += " v " + groundAtom();
        return out;
    }
    std::string aggregate();
    void statement();

    CHOICES in;
    unsigned propositions = 0, domain = 0;
    GENERATED_PROGRAM program;
};

// Builds one aggregate literal over X, for example "#count{X : p(X), not q(X)} >= 3". The first
// condition in the set is positive, so X is bound even when the second one is negated.
std::string GENERATOR::aggregate()
{
    static const char* const functions[] = {"#count", "#sum", "#min", "#max"};
    static const char* const relations[] = {">=", ">", "<=", "<", "="};
    std::string set = std::string(functions[in.pick(4)]) + "{X : " + kUnary[in.pick(3)] + "(X)";
    if (in.pick(2)) set += std::string(", ") + (in.pick(2) ? "not " : "") + kUnary[in.pick(3)] + "(X)";
    set += "}";
    // Ranges from 0 to domain + 3. With domain = 3 that is 0 to 6, so a sum over all of 1, 2 and 3
    // can just reach the largest bound.
    std::string bound = std::to_string(in.pick(4 + domain));
    std::string out;
    // One pick in three gives the form with two guards. The lower guard, 0 to 2, is drawn apart
    // from the upper one and may exceed it, as in "2 <= ... <= 0".
    if (in.pick(3) == 0) out = std::to_string(in.pick(3)) + " <= " + set + " <= " + bound;
    else out = set + " " + relations[in.pick(5)] + " " + bound;
    program.aggregates = true;
    return (in.pick(4) == 0 ? "not " : "") + out;
}

void GENERATOR::statement()
{
    std::string& out = program.text;
    switch (in.pick(9)) {
    case 0:
    case 1:
        out += head();
        // With n = 0 the head stands alone, as a fact or a disjunction without a body.
        if (unsigned n = in.pick(4)) out += " :- " + literals(n);
        break;
    case 2:
        out += ":- " + literals(1 + in.pick(3));
        break;
    case 3: {
        // Rules with a variable are safe through dom(X).
        out += std::string(kUnary[in.pick(3)]) + "(X)";
        if (in.pick(2)) out += std::string(" v ") + kUnary[in.pick(3)] + "(X)";
        out += " :- dom(X)";
        for (unsigned n = in.pick(3); n > 0; --n)
            out += std::string(", ") + (in.pick(2) ? "not " : "") + kUnary[in.pick(3)] + "(X)";
        if (in.pick(2)) out += ", " + literal();
        break;
    }
    case 4:
        out += head() + " :- " + aggregate();
        if (in.pick(2)) out += ", " + literal();
        break;
    case 5:
        // The bracket follows the full stop, as in ":~ a, not b. [2:1]", so this case writes its
        // own line end and returns before the common ".\n" is added.
        out += ":~ " + literals(1 + in.pick(2)) + ". [" + std::to_string(1 + in.pick(3)) + ":" +
               std::to_string(1 + in.pick(2)) + "]\n";
        program.weakConstraints = true;
        return;
    case 6:
        out += groundAtom();
        break;
    case 7:
        out += ":- dom(X), " + std::string(in.pick(2) ? "not " : "") + kUnary[in.pick(3)] + "(X), " +
               kUnary[in.pick(3)] + "(X)";
        break;
    default:
        out += ":- " + aggregate();
        if (in.pick(2)) out += ", " + literal();
        break;
    }
    out += ".\n";
}

GENERATED_PROGRAM GENERATOR::run()
{
    // These two picks come first because the atom and constant builders use them as their ranges.
    // Empty input gives propositions = 2 and domain = 1, and the program is just "dom(1).".
    propositions = 2 + in.pick(5);
    domain = 1 + in.pick(3);
    for (unsigned i = 1; i <= domain; ++i) program.text += "dom(" + std::to_string(i) + "). ";
    program.text += "\n";
    // Each statement takes at least one byte for its kind. When the bytes run out in the middle,
    // the remaining picks are 0 and the statement is still completed: a last byte of 2 gives ":-
    // not p(1).".
    for (unsigned statements = 0; statements < 14 && in.more(); ++statements) statement();
    return program;
}

}  // namespace

GENERATED_PROGRAM programFromBytes(const uint8_t* data, size_t size) { return GENERATOR(data, size).run(); }
