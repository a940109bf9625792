// Terms: the value in every argument position of every atom, ground or not.
// A term is two 32-bit words (kind, index); symbol texts and integer values
// live once in the interning tables, so terms copy, compare and hash as ints.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

// Interning table for symbol texts: dense indices in first-insertion order,
// text of an index in constant time. Never shrinks, never renumbers.
class NAMES_TABLE {
public:
    unsigned add(const char* name);               // index of name, interning it if new
    unsigned add(const std::string& name) { return add(name.c_str()); }
    bool find(const char* name, unsigned& index) const;  // lookup only
    const std::string& text(unsigned index) const { return i2h[index]; }
    unsigned size() const { return count; }
    // Makes `name` (new) refer to the existing `index`, and `index` print
    // as `name`; the old name keeps mapping to `index`. False if taken.
    bool rename(unsigned index, const std::string& name);

private:
    std::unordered_map<std::string, unsigned> h2i;
    std::vector<std::string> i2h;
    unsigned count = 0;
};

// Interning table for integer values. Facts files can hold millions of
// integers, so the value-to-index map is an open-addressing table of
// indices (linear probing) rather than a node-based map.
class INTEGER_TABLE {
public:
    unsigned add(int64_t value);
    int64_t value(unsigned index) const { return i2h[index]; }
    unsigned size() const { return count; }

private:
    void grow();
    std::vector<uint32_t> h2i;  // index + 1 per slot; 0 = empty
    std::vector<int64_t> i2h;
    unsigned count = 0;
};

class TERM {
public:
    enum TYPE : uint32_t { VARIABLE = 0, CONSTANT = 1, INTEGER = 2, NULL_CONST = 3 };

    TYPE type = NULL_CONST;
    uint32_t index = 0;

    TERM() = default;
    TERM(TYPE t, uint32_t i) : type(t), index(i) {}

    static TERM variable(unsigned number) { return TERM(VARIABLE, number); }
    static TERM constant(const char* text) { return TERM(CONSTANT, Strings.add(text)); }
    static TERM constant(const std::string& text) { return TERM(CONSTANT, Strings.add(text)); }
    static TERM integer(int64_t value) { return TERM(INTEGER, Integers.add(value)); }
    static TERM null() { return TERM(); }

    bool isVar() const { return type == VARIABLE; }
    bool isConst() const { return type == CONSTANT; }
    bool isInt() const { return type == INTEGER; }
    bool isNull() const { return type == NULL_CONST; }
    int64_t getInt() const { return Integers.value(index); }     // INTEGER only
    const std::string& getName() const { return Strings.text(index); }  // CONSTANT only

    std::ostream& printTo(std::ostream& out) const;

    static NAMES_TABLE Strings;
    static INTEGER_TABLE Integers;
};

using TERMS = std::vector<TERM>;

// Three-way order: variables < constants (by interning order) < integers
// (numerically) < null constant.
int compare(const TERM& a, const TERM& b);
inline bool operator<(const TERM& a, const TERM& b) { return compare(a, b) < 0; }
// Interning makes equality a plain comparison of both words.
inline bool operator==(const TERM& a, const TERM& b)
{
    return a.type == b.type && (a.type == TERM::NULL_CONST || a.index == b.index);
}
inline bool operator!=(const TERM& a, const TERM& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const TERM& t);

// Hash of a term: depends on its kind and value only, never on table sizes.
struct TERM_hasher {
    size_t operator()(const TERM& t) const
    {
        if (t.type == TERM::NULL_CONST) return 0;
        return (static_cast<size_t>(t.type) << 32) ^ t.index;
    }
};

// Variable numbering of the statement being read: the same name yields the
// same number, numbers are dense from 0 in order of first occurrence.
struct LOCAL_VARIABLES {
    unsigned count = 0;
    std::map<std::string, unsigned> names;
    void reset() { count = 0; names.clear(); }
};
extern LOCAL_VARIABLES LocalVariables;

// A statement may use at most this many variables; it is also the size of
// the grounder's substitution array.
constexpr unsigned MAX_VARIABLES = 60;

extern int MaxIntegerSeen;  // largest integer literal read so far; -1 if none

// A term from a scanned identifier: variable if upper-case initial, else an
// interned constant (quoted strings keep their quotes).
TERM* newTERM(const char* name);
TERM newAnonymousVariable();
TERMS* newTERMS(const TERM& t1);
TERMS* newTERMS(const TERM& t1, const TERM& t2);
TERMS* newTERMS(const TERM& t1, const TERM& t2, const TERM& t3);

// Short canonical token for naming auxiliary predicates; variables are
// renumbered through the caller's private table.
void identToToken(const TERM& t, std::string& buffer, LOCAL_VARIABLES& variables);
