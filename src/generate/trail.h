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
        while (!elements.empty()) {
            ELEMENT e = elements.back();
            elements.pop_back();
            if (e.address) *e.address = e.value;
            else if (static_cast<long long>(e.value) == L + 1) break;
        }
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
    [[gnu::always_inline]] void set(uint8_t* flags, uint32_t index, int recursionLevel)
    {
        flags[index] = 1;
        if (level != recursionLevel) {
            if (recursionLevel <= 0) return;
            openLevels(recursionLevel);
        }
        elements.push_back(index);
    }

    // Clears every flag set above level L.
    void undo(uint8_t* flags, int L)
    {
        if (L >= level) return;
        while (!elements.empty()) {
            uint32_t e = elements.back();
            elements.pop_back();
            if (!(e & MARK)) flags[e] = 0;
            else if (static_cast<int>(e & ~MARK) == L + 1) break;
        }
        level = L;
    }

    void clear()
    {
        elements.clear();
        level = -1;
    }

private:
    static constexpr uint32_t MARK = 0x80000000u;  // indices stay below it

    [[gnu::noinline]] void openLevels(int recursionLevel)
    {
        while (level < recursionLevel) {
            ++level;
            elements.push_back(MARK | static_cast<uint32_t>(level));
        }
    }

    std::vector<uint32_t> elements;
    int level = -1;
};
