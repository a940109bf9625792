// Aggregate atoms during propagation. Ground aggregate atoms are not yet
// propagated by the search: run() refuses programs that contain them, so
// these handlers are only reached for programs without aggregates, where
// no atom belongs to an aggregate set.
#include "generate/generator.h"

bool MODEL_GENERATOR::PropagateInAggregate(uint32_t, GINTERPRET&, bool) { return true; }

void MODEL_GENERATOR::PropagateFalseAggregate(uint32_t, GINTERPRET&) {}

void MODEL_GENERATOR::PropagateMustBeTrueAggregate(uint32_t, GINTERPRET&) {}
