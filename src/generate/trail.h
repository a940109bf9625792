// Trails of saved counter values. A location is saved before it changes;
// undoing to a level writes the saved values back in reverse order. Level
// markers are written lazily, so a choice point costs nothing until
// something below it changes.
#pragma once

#include <cstdint>
#include <vector>

template <class T>
class STACK {
public:
    struct ELEMENT {
        T* address;  // null for a level marker
        T value;     // saved value, or the marker's level
    };

    // Saves *address for undoing at recursionLevel. Nothing is saved at
    // level 0: the well-founded model is never undone within a run.
    [[gnu::always_inline]] void save(T* address, int recursionLevel)
    {
        if (level != recursionLevel) {
            if (recursionLevel <= 0) return;
            openLevels(recursionLevel);
        }
        elements.push_back({address, *address});
    }

    // Restores every location saved above level L.
    void undo(int L)
    {
        if (L >= level) return;
        // A local cursor, one resize at the end: popping one by one would
        // store the vector's end at every step.
        const ELEMENT* data = elements.data();
        size_t n = elements.size();
        while (n > 0) {
            ELEMENT e = data[--n];
            if (e.address) *e.address = e.value;
            else if (static_cast<long long>(e.value) == L + 1) break;
        }
        elements.resize(n);
        level = L;
    }

    void clear()
    {
        elements.clear();
        level = -1;
    }
    int getLevel() const { return level; }
    size_t size() const { return elements.size(); }

private:
    [[gnu::noinline]] void openLevels(int recursionLevel)
    {
        while (level < recursionLevel) {
            ++level;
            elements.push_back({nullptr, static_cast<T>(level)});
        }
    }

    std::vector<ELEMENT> elements;
    int level = -1;
};

// Trail of flags that only go from 0 to 1 while a level is open, such as
// "this constraint has a false literal": only the index is kept, and
// undoing clears the flag. Level markers are written lazily as in STACK.
class FLAG_TRAIL {
public:
    // Sets the flags of every index in [begin, end) and returns how many
    // were not set before. Branch-free: which flags are already set is
    // as good as random, and a mispredicted branch per index costs more
    // than an extra store.
    uint32_t setAll(uint8_t* flags, const uint32_t* begin, const uint32_t* end, int recursionLevel)
    {
        uint32_t added = 0;
        if (recursionLevel <= 0) {
            // Level 0 is never undone: nothing to keep.
            for (const uint32_t* it = begin; it != end; ++it) {
                added += flags[*it] ^ 1;
                flags[*it] = 1;
            }
            return added;
        }
        if (level != recursionLevel) openLevels(recursionLevel);
        size_t need = top + static_cast<size_t>(end - begin);
        if (elements.size() < need) elements.resize(need * 2 + 64);
        uint32_t* out = elements.data();
        size_t t = top;
        for (const uint32_t* it = begin; it != end; ++it) {
            uint32_t index = *it;
            uint32_t fresh = flags[index] ^ 1;
            flags[index] = 1;
            out[t] = index;
            t += fresh;
            added += fresh;
        }
        top = t;
        return added;
    }

    // Clears every flag set above level L.
    void undo(uint8_t* flags, int L)
    {
        if (L >= level) return;
        const uint32_t* data = elements.data();
        while (top > 0) {
            uint32_t e = data[--top];
            if (!(e & MARK)) flags[e] = 0;
            else if (static_cast<int>(e & ~MARK) == L + 1) break;
        }
        level = L;
    }

    void clear()
    {
        top = 0;
        level = -1;
    }

private:
    static constexpr uint32_t MARK = 0x80000000u;  // indices stay below it

    [[gnu::noinline]] void openLevels(int recursionLevel)
    {
        while (level < recursionLevel) {
            ++level;
            if (elements.size() <= top) elements.resize(2 * top + 64);
            elements[top++] = MARK | static_cast<uint32_t>(level);
        }
    }

    std::vector<uint32_t> elements;  // [0, top) in use
    size_t top = 0;
    int level = -1;
};
