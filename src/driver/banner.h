// The startup banner and the licence text: the one place that names this
// build (tag, date, compiler) and holds the licence.
#pragma once

#include <ostream>

// Writes prefix, the banner line and a blank line to standard output; with
// -v the first three licence paragraphs and a line end follow.
void printLogo(const char* prefix);

// The whole licence text (-license).
void printLicence(std::ostream& out);

// The first three licence paragraphs without the blank lines between them,
// then a line end.
void printLicenceParagraphs(std::ostream& out);

// "Kelto [build <tag>/<date>   <compiler>]".
const char* bannerLine();
