// The reset of process-wide state, run before every test through a
// listener, so that no test sees what an earlier one left behind.
#include "process_state.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "base/options.h"
#include "base/timer.h"
#include "core/aggregate.h"
#include "core/atom.h"
#include "core/gatom.h"
#include "core/ginterpret.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "driver/pipeline.h"
#include "frontends/diagnosis.h"
#include "frontends/plan.h"
#include "frontends/sql.h"
#include "generate/stability_hook.h"
#include "parser/parser.h"

void ResetProcessState()
{
    // The built-ins hold predicate indices 0 to 9 whichever test runs first.
    if (ATOM::Predicates.size() == 0) registerBuiltins();
    ResetOptions();
    ResetParsedProgram();
    GroundIDB.clear();
    GroundConstraints.clear();
    GroundWConstraints.clear();
    ViolatedWConstraints.clear();
    I.clear();
    MaxWeakConstraintLevel = 0;
    GATOM::frozen = false;
    GATOM::h2iTable.clear();
    GATOM::i2hTable.clear();
    ResetAggregateTables();
    GINTERPRET::SIZE = GATOMSET::SIZE = 0;
    parser_file.clear();
    parser_line = 0;
    parser_errors = 0;
    ParserStateInternal = true;
    ModelCallback = CheckCallback = nullptr;
    CallbackAfterParsing = CallbackAfterGrounding = nullptr;
    SafeExitHook = nullptr;
    StabilityCheck = nullptr;
    QueryAnswered = false;
    QueryI.reset();
    ResetDiagnosisInput();
    ResetDiagnosis();
    ResetSQLFrontend();
    for (TIMER& t : timer) t.reset();
    ResetPlanning();
}

namespace {

class ResetBeforeEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
};

[[maybe_unused]] const bool listenerInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

}  // namespace
