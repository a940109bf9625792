// Process-wide state between tests: the option globals, the program stores
// before and after grounding, the ground-atom table, the parser's position
// and the driver's callbacks and query answers. Every test starts from it.
#pragma once

// Puts every global that a run fills back as it is before a run starts.
// Predicates keep their registered arities (the table only grows), so test
// files still give their atoms a prefix of their own.
void ResetProcessState();
