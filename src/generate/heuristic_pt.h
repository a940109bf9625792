// The bounded list of the best possibly-true literals (PTs) of one search
// node. Every PT that occurs in enough short clauses is looked ahead on,
// it and its complement; the best few are kept in order and the node
// branches on them one after the other, rebuilding the list only when it
// runs dry. A lookahead that fails turns its complement into a consequence
// at the node itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ginterpret.h"
#include "generate/heuristic_item.h"

class MODEL_GENERATOR;

class HeuristicPT {
public:
    // Binds the list to a generator and an interpretation and empties it.
    void start(MODEL_GENERATOR& generator, GINTERPRET& I);

    // Fills the list with the best PTs. False when lookaheads proved the
    // node inconsistent. An empty list afterwards means there is no PT.
    // Precondition: the list is empty (start() or every item used).
    bool createPTs();

    bool empty() const { return head == count; }
    size_t size() const { return count - head; }
    const HeuristicItem& front() const { return items[head]; }
    const HeuristicItem& at(size_t i) const { return items[head + i]; }
    void popFront() { ++head; }
    // Drops items from the front that are no longer PTs.
    void dropStale();
    // True when no lookahead of the last createPTs() failed: the
    // interpretation is the one the list was built for.
    bool builtWithoutFailures() const { return !interpretationChanged; }

    // Evaluates one PT and offers it to the list; false when the node is
    // inconsistent. `inserted` and `failed` count the lookaheads' outcomes.
    bool HandlePT(uint32_t atom, bool negative, unsigned& inserted, unsigned& failed);
    // Inserts a copy of the item, best first, keeping at most `capacity`.
    void insertIntoCache(uint32_t atom, bool negative, const HeuristicCounters* counters,
                         const HeuristicCounters* complement);

private:
    MODEL_GENERATOR* generator = nullptr;
    GINTERPRET* I = nullptr;
    // items[head, count) is the list; the slot at `count` is scratch for
    // the item being inserted. Slots are reused, never freed, so that a
    // node's list allocates nothing once it has grown.
    std::vector<HeuristicItem> items;
    size_t head = 0, count = 0;
    size_t capacity = 1;
    bool interpretationChanged = false;

    void partnerShortcut(uint32_t atom, unsigned& inserted, unsigned& failed, bool& ok);
};
