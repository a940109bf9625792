// The usage texts, written out line by line. Users and scripts compare
// them, so they are kept byte for byte, trailing blanks included (three
// lines below end in blanks on purpose).
#include "driver/usage.h"

#include "base/messages.h"

namespace {

// This text stops before the plan cache line because that line holds a number, and printUsage
// inserts it between the two constants. Adjacent literals join into one string with nothing added
// between them, so each line needs its own \n; without it, two options would run together. The
// blanks before \n in the -FPsoundcheck and -FPcompletecheck lines belong to the fixed output, so
// an editor must not strip them.
const char* const FrontendsHelp =
    "Frontends:\n"
    "\n"
    "-FD           Abductive diagnosis\n"
    "-FDmin        Abductive diagnosis, subset minimal\n"
    "-FDsingle     Abductive diagnosis, single error\n"
    "-FDmincost    Abductive diagnosis with Penalization\n"
    "-FR           Reiter's diagnosis\n"
    "-FRmin        Reiter's diagnosis, subset minimal\n"
    "-FRsingle     Reiter's diagnosis, single error\n"
    "-FP           Planning with \"K\" Action Language\n"
    "-FPopt        ...find optimistic plans in batch mode\n"
    "-FPsec        ...find secure plans in batch mode\n"
    "-FPc          Planning with \"C\" Action Language\n"
    "-FPcheck=<n>  Secure Check method <n>. Currently implemented: 1,2\n"
    "-FPsoundcheck=<n>    A sound secure check method.    \n"
    "-FPcompletecheck=<n> A complete secure check method. \n"
    "-planlength=<N> Maximum plan length for planning frontend\n"
    "-planminactions=<N> Minimum number of actions per time\n"
    "-planmaxactions=<N> Maximum number of actions per time\n";

// Starts with -FS, the last front end, because the plan cache line has to come out just before it;
// moving -FS up to the other front ends would change the order of the output. The defaults named
// here, such as cdcl and the closing "Default options" line, are plain text, so a changed default
// must be edited here by hand. The -wctrace line ends in a blank that must stay.
const char* const GeneralHelp =
    "-FS           SQL3\n"
    "\n"
    "General Options:\n"
    "\n"
    "--            Also read input from stdin.\n"
    "-brave        Perform brave reasoning.\n"
    "-cautious     Perform cautious reasoning.\n"
    "-costbound=<N,..,N> Compute the models with cost <= <N,..,N> (N=_ indicates that no bound is required).\n"
    "-det          Only compute the deterministic consequences.\n"
    "-instantiate  Only ground and print the instantiation.\n"
    "-n=<n>        Compute at most <n> stable models (-n=0 and -n=all give all).\n"
    "-N=<N>        Limit integers to [0,<N>].\n"
    "--search=<s>  Search engine: cdcl (conflict-driven, the default) or lookahead.\n"
    "--time-limit=<s> Stop the search after <s> seconds (exit status 124).\n"
    "-wait         Before terminating, wait until Return is pressed.\n"
    "\n"
    "Output Options:\n"
    "\n"
    "-filter=X[,Y[,...] Output only instances of the specified predicate(s).\n"
    " -pfilter=X[,Y[,...]\n"
    "              Output only positive instances of the specified predicate(s).\n"
    "-facts        Include facts as part of the output.\n"
    " -nofacts     Don't include facts as part of the output.\n"
    "--json        Print the result as one JSON document.\n"
    "-license      Print the license of this program.\n"
    "-silent       Suppress the startup banner and blank lines.\n"
    "-stats        Print statistics and timings regarding the computation.\n"
    "-v            Be a bit more verbose than usual.\n"
    "-wctrace      Print all (possibly not optimal) models \n"
    "              during computation of weak constraints.\n"
    "\n"
    "Optimizations:\n"
    "\n"
    "-OMS[-]       Magic Sets Rewriting.\n"
    "-OS[-]        Input subsumption checking.\n"
    "-O0           Disable all optimizations.\n"
    "-OR[-]        Input rewriting.\n"
    "-ORb[-]       Basic input rewriting.\n"
    "-ORp[-]       Projection rewriting.\n"
    "-ORdr[-]      Rewriting deletes rules whose body is\n"
    "              always false.\n"
    "-OGp[-]       Use special grounder for propositional input.\n"
    "-OGo(0|1|2)   Grounding performs (no|simple|advanced)\n"
    "              dynamic body reordering.\n"
    "-OGs          Grounding employs semi-naive evaluation.\n"
    "-OH[-]        Heuristics.\n"
    "-OM-          Special Model Checker mode. Not for general use!\n"
    "-OPf[-]       Partial model checking ``forwards''.\n"
    "\n"
    "Default options: -OR -ORdr -OGp -OGo2 -OGs -OH -OPf\n";

// The plan cache line shows the built-in default, whatever -plancache= said.
constexpr int DefaultPlanCacheSize = 10000;

}  // namespace

// Both forms share the first line and differ only after it. The function just writes and returns,
// so ending the run or choosing an exit status is left to the caller.
void printUsage(std::ostream& out, bool full)
{
    out << "usage: " << WhoAmI << " {FRONTEND} {OPTIONS} [filename [filename [...]]]\n\n";
    if (!full) {
        out << "Specify -help for more detailed usage information.\n\n";
    } else {
        // The number is formatted by the stream, so flags or a locale set on out would show: 10000
        // appears as 2710 if the stream is in hex mode. GeneralHelp already ends its last line, so
        // the two extra newlines leave two blank lines at the end.
        out << FrontendsHelp
            << "-plancache=<N>  Size of the plan cache (number of plans, defaults to " << DefaultPlanCacheSize
            << ")\n"
            << GeneralHelp << "\n\n";
    }
    // The newlines above do not flush by themselves; this pushes the text out before the caller
    // goes on, even if the process then ends without flushing its streams.
    out.flush();
}
