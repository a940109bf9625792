// Child processes and atom lists for the cross-checks; see peer_process.h.
#include "peer_process.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

// Runs shell commands and turns what they print into data that the cross-checks can compare. run()
// collects standard output and the exit status; standard error arrives only if the command
// redirects it. prepareCrosscheck comes first, since it checks for the peer and creates the
// scratch folder, while optionsFor picks the solver options from the seed alone.
RUN run(const std::string& command)
{
    RUN r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    int status = pclose(pipe);
    // A shell ended by a signal has no exit status and is reported as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool toolAvailable(const std::string& tool, const std::string& missing)
{
    if (run("command -v " + tool + " > /dev/null 2>&1 && echo yes").output.find("yes") != std::string::npos) return true;
    std::cout << missing << std::endl;
    return false;
}

std::string checkFolders(const std::string& failures)
{
    mkdir(failures.c_str(), 0755);
    // mkdtemp writes the final name into this buffer, so it has to be a modifiable array.
    char dirTemplate[] = "/tmp/crosscheck.XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    return dir ? dir : "";
}

ANSWER_SET splitAtoms(const std::string& text, char separator)
{
    ANSWER_SET atoms;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        // Separators inside parentheses or quotes belong to the atom: "p(a, b), q" splits into
        // "p(a, b)" and "q". Spaces separate too, so ", " yields no empty atom.
        bool outside = depth == 0 && !quoted;
        if (outside && (c == separator || c == ' ')) {
            if (!current.empty()) atoms.push_back(current);
            current.clear();
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '(') ++depth;
        else if (!quoted && c == ')') --depth;
        current += c;
    }
    if (!current.empty()) atoms.push_back(current);
    std::sort(atoms.begin(), atoms.end());
    return atoms;
}

std::vector<ANSWER_SET> peerAnswers(const std::string& out, bool& complete)
{
    std::vector<ANSWER_SET> answers;
    std::istringstream in(out);
    std::string line;
    complete = false;
    while (std::getline(in, line)) {
        if (line.rfind("Answer:", 0) == 0) {
            std::string atoms;
            std::getline(in, atoms);
            answers.push_back(splitAtoms(atoms, ' '));
        }
        if (line == "SATISFIABLE" || line == "UNSATISFIABLE") complete = true;
    }
    return answers;
}

int prepareCrosscheck(const std::string& clingo, const std::string& failures, std::string& dir)
{
    if (!toolAvailable(clingo, "clingo not found: cross-check skipped (apt-get install gringo).")) return 77;
    dir = checkFolders(failures);
    return dir.empty() ? 2 : 0;
}

std::string optionsFor(const std::string& options, unsigned long seed)
{
    std::vector<std::string> sets;
    std::string current;
    // The added "|" closes the last set. Even empty options give one empty set, so the modulo
    // below never divides by zero.
    for (char c : options + "|") {
        if (c != '|') {
            current += c;
            continue;
        }
        sets.push_back(current);
        current.clear();
    }
    // With three sets, seeds 0 to 2 use cdcl, 3 to 5 lookahead and 6 to 8 cdcl again, unless
    // EngineMode fixes the engine.
    std::string chosen = sets[seed % sets.size()];
    // Each option set meets both engines: the engine changes every round
    // through the sets.
    if (EngineMode == "cdcl") return chosen + " --search=cdcl";
    if (EngineMode == "lookahead") return chosen + " --search=lookahead";
    return chosen + ((seed / sets.size()) % 2 ? " --search=lookahead" : " --search=cdcl");
}

// Any value other than "cdcl" and "lookahead" alternates.
std::string EngineMode = "alternate";

std::string otherEngine(const std::string& options)
{
    std::string result = options;
    // The replaced lengths, 14 and 19, include the leading space.
    size_t at = result.find(" --search=cdcl");
    if (at != std::string::npos) return result.replace(at, 14, " --search=lookahead");
    at = result.find(" --search=lookahead");
    if (at != std::string::npos) return result.replace(at, 19, " --search=cdcl");
    return result;
}
