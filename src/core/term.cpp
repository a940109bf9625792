// Interning tables, term order and printing, and the statement-local
// variable numbering used while a statement is read.
#include "core/term.h"

#include <cctype>

// Turns symbol texts and integer values into dense indices that terms carry instead of the data
// itself. Each table pairs a lookup from value to index with a vector from index to value, and the
// two must change together. Variables take their numbers from a separate statement-local counter,
// so these mean something only within one statement.
NAMES_TABLE TERM::Strings;
INTEGER_TABLE TERM::Integers;
LOCAL_VARIABLES LocalVariables;
int MaxIntegerSeen = -1;

unsigned NAMES_TABLE::add(const char* name)
{
    auto [it, inserted] = h2i.try_emplace(name, count);
    if (inserted) {
        i2h.emplace_back(name);
        ++count;
    }
    return it->second;
}

bool NAMES_TABLE::find(const char* name, unsigned& index) const
{
    auto it = h2i.find(name);
    if (it == h2i.end()) return false;
    index = it->second;
    return true;
}

bool NAMES_TABLE::rename(unsigned index, const std::string& name)
{
    // A taken name fails before anything is changed. On success the old key stays in the map, so
    // both names lead to this index.
    if (!h2i.try_emplace(name, index).second) return false;
    i2h[index] = name;
    return true;
}

static inline size_t integerSlot(int64_t value, size_t mask)
{
    uint64_t h = static_cast<uint64_t>(value) * 0x9E3779B97F4A7C15ull;
    // The mask keeps only low bits, so the high bits of the product are folded down first.
    return (h ^ (h >> 29)) & mask;
}

// The slot count stays a power of two, which lets a mask replace the modulo. Slots depend on the
// mask, so every value is placed again from i2h; the indices themselves do not change.
void INTEGER_TABLE::grow()
{
    size_t slots = h2i.empty() ? 64 : h2i.size() * 2;
    h2i.assign(slots, 0);
    for (unsigned i = 0; i < count; ++i) {
        size_t s = integerSlot(i2h[i], slots - 1);
        while (h2i[s]) s = (s + 1) & (slots - 1);
        h2i[s] = i + 1;
    }
}

unsigned INTEGER_TABLE::add(int64_t value)
{
    // At most half the slots are ever used, so probing always meets an empty one and ends. With 64
    // slots the 33rd value triggers growth, as 33 * 2 exceeds 64.
    if ((static_cast<size_t>(count) + 1) * 2 > h2i.size()) grow();
    size_t mask = h2i.size() - 1, s = integerSlot(value, mask);
    while (uint32_t e = h2i[s]) {
        if (i2h[e - 1] == value) return e - 1;
        s = (s + 1) & mask;
    }
    h2i[s] = count + 1;
    i2h.push_back(value);
    return count++;
}

int compare(const TERM& a, const TERM& b)
{
    if (a.type != b.type) return static_cast<int>(a.type) - static_cast<int>(b.type);
    switch (a.type) {
    case TERM::VARIABLE:
    case TERM::CONSTANT:
        // Constants follow their interning order, not the alphabet: if b was read before a, b
        // sorts first.
        return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
    case TERM::INTEGER: {
        // Compare, never subtract: values may be far apart.
        int64_t x = a.getInt(), y = b.getInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return 0;
    }
}

std::ostream& TERM::printTo(std::ostream& out) const
{
    switch (type) {
    case VARIABLE: return out << '_' << index;
    case CONSTANT: return out << Strings.text(index);
    case INTEGER: return out << Integers.value(index);
    default: return out << "NullConst";
    }
}

std::ostream& operator<<(std::ostream& out, const TERM& t) { return t.printTo(out); }

// Within a statement X, Y, X yields variables 0, 1, 0. The caller owns the returned term.
TERM* newTERM(const char* name)
{
    if (isupper(static_cast<unsigned char>(name[0]))) {
        auto [it, inserted] = LocalVariables.names.try_emplace(name, LocalVariables.count);
        if (inserted) ++LocalVariables.count;
        return new TERM(TERM::VARIABLE, it->second);
    }
    return new TERM(TERM::CONSTANT, TERM::Strings.add(name));
}

// No name is recorded, so no later occurrence can share this number: X, anonymous, Y become 0, 1,
// 2.
TERM newAnonymousVariable() { return TERM(TERM::VARIABLE, LocalVariables.count++); }

TERMS* newTERMS(const TERM& t1) { return new TERMS{t1}; }
TERMS* newTERMS(const TERM& t1, const TERM& t2) { return new TERMS{t1, t2}; }
TERMS* newTERMS(const TERM& t1, const TERM& t2, const TERM& t3) { return new TERMS{t1, t2, t3}; }

// Pass the same table for all terms of one token: variables 7, 3, 7 then give _0_1_0, as would 4,
// 9, 4. The prefixes keep constant index 5 ($5) apart from integer 5 (#5).
void identToToken(const TERM& t, std::string& buffer, LOCAL_VARIABLES& variables)
{
    switch (t.type) {
    case TERM::VARIABLE: {
        auto [it, inserted] = variables.names.try_emplace(std::to_string(t.index), variables.count);
        if (inserted) ++variables.count;
        buffer += '_';
        buffer += std::to_string(it->second);
        break;
    }
    case TERM::CONSTANT:
        buffer += '$';
        buffer += std::to_string(t.index);
        break;
    case TERM::INTEGER:
        buffer += '#';
        buffer += std::to_string(t.getInt());
        break;
    default:
        break;
    }
}
