// Program text of the main language written from action-language records:
// atoms and literals with an optional time argument, and the parsing of
// generated text with the run's end when the main parser refuses it.
#pragma once

#include <sstream>
#include <string>

#include "frontends/plan_state.h"

// name(args,time); "name(time)" without arguments, "name" without either.
void writeAtom(std::ostream& out, const KATOM& atom, const std::string& time);
// Built-ins as the main grammar reads them: "A < B", "#int(A)", "+(A,B,C)".
void writeLiteral(std::ostream& out, const KLITERAL& literal, const std::string& time);
bool languageC();

// Parses generated text; when the main parser refuses it, writes the
// header line and the detail (each followed by a line end, the detail
// indented) and ends the run with status 1.
void parseOrExit(std::stringstream& text, const char* header, const std::string& detail);
