// Warnings about the parsed program that point at likely typing mistakes:
// a predicate used in bodies that nothing defines, and output filters that
// name no predicate of the program.
#pragma once

// Run after parsing, before the front ends add their rules.
void WarnAboutUndefinedPredicates();
void WarnAboutUnknownFilters();
