// Limits the grounder enforces with a clear message instead of letting a
// value overflow or an allocation explode later.
#pragma once

#include <cstdint>

// Weak-constraint levels index per-level cost tables.
constexpr int64_t MAX_WEAK_CONSTRAINT_LEVEL = 1000000;
