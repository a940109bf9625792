// Readers for option values. The list readers mimic "%u" on purpose: a
// number may be written with leading blanks or a sign, but only the digits
// standing at the current position are skipped afterwards, so "1, 2" reads
// both numbers and then stops at the blank as a bad delimiter.
#include "driver/option_values.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/options.h"

namespace {

template <class T>
bool readBounded(const char* prefix, const char* argument, T& target, long long min, long long max,
                 std::ostream& warnings)
{
    size_t length = std::char_traits<char>::length(prefix);
    if (std::char_traits<char>::compare(argument, prefix, length) != 0) return false;
    const char* text = argument + length;
    char* end = nullptr;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    bool valid = end != text && *end == 0 && errno == 0 && value >= min && value <= max;
    if (!valid) {
        warnings << "Argument to " << prefix << "<n> must be an integer between " << min << " and " << max
                 << " (inclusive) - ignored." << std::endl;
        return true;
    }
    target = static_cast<T>(value);
    return true;
}

const char* skipDigits(const char* p)
{
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// After an element: a comma goes on, the end stops quietly, anything else
// stops with a warning. Returns the next element or null to stop.
const char* afterElement(const char* p, const char* terminatedWarning, std::ostream& warnings)
{
    if (*p == ',') {
        ++p;
        if (*p == 0) {
            warnings << terminatedWarning << std::endl;
            return nullptr;
        }
        return p;
    }
    if (*p != 0)
        warnings << "Warning: Heuristic specification contains a bad delimiter: '" << *p << "'" << std::endl;
    return nullptr;
}

}  // namespace

bool readNumberOption(const char* prefix, const char* argument, int& target, int min, int max,
                      std::ostream& warnings)
{
    return readBounded(prefix, argument, target, min, max, warnings);
}

bool readNumberOption(const char* prefix, const char* argument, unsigned& target, unsigned min,
                      unsigned max, std::ostream& warnings)
{
    return readBounded(prefix, argument, target, min, max, warnings);
}

bool scanUnsigned(const char* text, unsigned& value)
{
    return sscanf(text, "%u", &value) == 1;
}

unsigned readUnsignedValue(const char* text)
{
    unsigned value = 0;
    if (!scanUnsigned(text, value)) value = 0;
    return value;
}

void ParseFilteredPredicates(const char* list, std::set<std::string>& names)
{
    const char* p = list;
    while (*p) {
        const char* end = p;
        while (*end && *end != ',') ++end;
        names.insert(std::string(p, end));
        p = *end ? end + 1 : end;
    }
}

void ParseHeuristicSpecification(const char* argument, size_t skip, std::vector<unsigned>& sequence,
                                 std::ostream& warnings)
{
    const char* p = argument + skip;
    while (p) {
        unsigned value = 0;
        if (!scanUnsigned(p, value)) {
            warnings << "Warning: Heuristic specification is bad: '" << p << "'" << std::endl;
            break;
        }
        sequence.push_back(value);
        p = afterElement(skipDigits(p), "Warning: Heuristic specification terminated by comma.", warnings);
    }
    if (sequence.empty()) warnings << "Warning: Empty heuristic specification. Using default heuristic." << std::endl;
}

void ParseCostBoundSpecification(const char* text, std::vector<unsigned long long>& bounds,
                                 std::ostream& warnings)
{
    const char* p = text;
    while (p) {
        unsigned value = 0;
        if (*p == '_') {
            bounds.push_back(NO_COST_BOUND);
            ++p;
        } else if (scanUnsigned(p, value)) {
            // The all-bits-set number doubles as "no bound"; its digits are
            // not skipped, so it also ends the list.
            if (value == UINT_MAX) {
                bounds.push_back(NO_COST_BOUND);
            } else {
                bounds.push_back(value);
                p = skipDigits(p);
            }
        } else {
            warnings << "Warning: costbound specification is bad: '" << p << "'" << std::endl;
            break;
        }
        p = afterElement(p, "Warning: costbound specification terminated by comma.", warnings);
    }
    if (bounds.empty()) warnings << "Warning: Empty costbound specification. Using default costbound." << std::endl;
}
