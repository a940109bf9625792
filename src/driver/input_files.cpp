// Reading the input files. The file name's ending picks the parser; the
// main grammar takes everything else. parser_file and parser_line tell the
// parsers' messages where they are.
#include "driver/input_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "frontends/diag_input.h"
#include "frontends/plan.h"
#include "frontends/sql.h"
#include "parser/parser.h"

namespace {

// A file that does not exist, cannot be read, or is a folder cannot be
// opened as input.
bool openInput(const std::string& name, std::ifstream& in)
{
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) return false;
    in.open(name);
    return in.is_open();
}

void readWithParserFor(const std::string& name, std::istream& in)
{
    const char* text = name.c_str();
    if (isSuffix(text, ".hyp") || isSuffix(text, ".obs")) {
        if (!isDiagnosisFrontend(OptionFrontend)) TerminateWithError("No diagnosis frontend selected.");
        ReadDiagnosisFile(in, isSuffix(text, ".obs"));
    } else if (isSuffix(text, ".sql")) {
        if (OptionFrontend != FRONTEND_SQL) {
            TerminateWithError("SQL frontend not selected.");
        }
        ReadSQLInput(in);
    } else if (isSuffix(text, ".plan")) {
        if (!isPlanningFrontend(OptionFrontend)) {
            TerminateWithError("No planning frontend selected.");
        }
        ReadPlanFile(in);
    } else {
        ParseMainInput(in);
    }
}

void readFile(const std::string& name)
{
    parser_file = name;
    parser_line = 0;
    std::ifstream in;
    if (!openInput(name, in)) {
        // Going on without a file the user named would answer a different
        // program, so this counts as an error and the run stops after parsing.
        parseError("can't open input");
        return;
    }
    if (OptionVerbosity) std::cout << "Reading \"" << name << "\"" << std::endl;
    parser_line = 1;
    readWithParserFor(name, in);
    if (OptionVerbosity) std::cout << std::endl;
}

}  // namespace

bool isSuffix(const char* text, const char* suffix)
{
    if (!text || !suffix) return false;
    size_t length = strlen(text), suffixLength = strlen(suffix);
    return length >= suffixLength && strcmp(text + length - suffixLength, suffix) == 0;
}

void ReadInputs(const std::vector<std::string>& files, bool readStdin)
{
    ParserStateInternal = false;
    for (const std::string& name : files) readFile(name);
    if (readStdin) {
        parser_file.clear();
        parser_line = 1;
        ParseMainInput(std::cin);
    }
}
