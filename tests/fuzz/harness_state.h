// What every in-process fuzz target shares: a fresh start of the tables a
// run fills (so an input behaves the same alone as in a session), and the
// standard streams silenced while the code under test runs.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

// Puts the interning tables, the predicate table, the parsed program, the
// options and the front ends' state back as they are before a run.
void freshState();

// Runs body with the position set to file line 1, std::cout and
// std::cerr discarded; an orderly exit with status 1 inside body returns
// here (fuzz_exit.cpp).
void runSilenced(const char* file, const std::function<void()>& body);

// Reads text as the file `file` with read, silenced.
void readSilenced(const char* file, const std::string& text, const std::function<void(std::istream&)>& read);

// A front end's step after parsing, silenced, as a run takes it: the
// parser now builds generated statements and nothing is ground yet.
void afterParsingSilenced(const std::function<void()>& step);
