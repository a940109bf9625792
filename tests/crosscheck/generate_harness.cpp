// Stand-alone driver for cross-checking the model generator: reads one
// variable-free program, builds its ground program directly (no grounder),
// and prints every answer set on its own line with sorted atoms.
// Build: g++ -std=c++20 -O2 -Isrc -o build-gen/generate_harness
//        tests/crosscheck/generate_harness.cpp build-gen/libkelto_lib.a
// Usage: generate_harness FILE [--noGUS] [--noHCF] [--n=N] [--optimal]
// With --optimal only the optimal answer sets are printed, each followed by
// its cost per level (lowest level first, in thousandths).
#include <fstream>
#include <iostream>
#include <sstream>

#include "../unit/generate_fixture.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: generate_harness FILE [--noGUS] [--noHCF] [--n=N]" << std::endl;
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    GeneratorSettings settings = generate_fixture::defaultSettings();
    unsigned n = 0;
    bool optimal = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--noGUS") settings.unfoundedSetPropagation = false;
        else if (a == "--noHCF") settings.headCycleFree = false;
        else if (a.rfind("--n=", 0) == 0) n = std::stoul(a.substr(4));
        else if (a == "--optimal") optimal = true;
    }
    if (!generate_fixture::load(text.str())) return 1;
    for (const std::string& s : optimal ? generate_fixture::solveOptimal(settings) : generate_fixture::solve(settings, n))
        std::cout << s << '\n';
    return 0;
}
