// The banner line and the licence. The build date comes from the compiler
// and is written as YYYY-MM-DD, so the banner has no double blanks inside
// the date and only the three blanks before the compiler text.
#include "driver/banner.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "base/messages.h"
#include "base/options.h"

namespace {

const char* const BuildTag = "1.0";

const char* const LicenceText =
    "Kelto, answer-set programming with disjunction, negation and constraints.\n"
    "Copyright (C) the Kelto developers.\n"
    "\n"
    "Permission is granted to use, copy, modify and distribute this program,\n"
    "in source or binary form, for any purpose, provided that this notice is\n"
    "kept in every copy.\n"
    "\n"
    "This program comes WITHOUT ANY WARRANTY; without even the implied\n"
    "warranty of merchantability or fitness for a particular purpose.\n"
    "Run it with -license for the full terms.\n"
    "\n"
    "The authors shall not be liable for any claim, damages or other\n"
    "liability arising from the use of this program or from other dealings\n"
    "in it.\n"
    "\n"
    "Answer sets, instantiations and other output produced by this program\n"
    "belong to whoever supplied its input; these terms do not cover them.\n";

std::string compilerText()
{
#if defined(__clang__)
    return std::string("clang ") + __clang_version__;
#elif defined(__GNUC__)
    return std::string("g++ ") + __VERSION__;
#else
    return "unknown compiler";
#endif
}

// __DATE__ reads "Mmm dd yyyy" with a blank for a leading zero.
std::string buildDate()
{
    static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    const char* found = strstr(months, std::string(date, 3).c_str());
    int month = found ? static_cast<int>(found - months) / 3 + 1 : 0;
    int day = (date[4] == ' ' ? 0 : date[4] - '0') * 10 + (date[5] - '0');
    char text[32];
    snprintf(text, sizeof text, "%.4s-%02d-%02d", date + 7, month, day);
    return text;
}

}  // namespace

const char* bannerLine()
{
    static const std::string line =
        std::string("Kelto [build ") + BuildTag + "/" + buildDate() + "   " + compilerText() + "]";
    return line.c_str();
}

void printLogo(const char* prefix)
{
    std::cout << prefix << bannerLine() << "\n\n";
    if (OptionVerbosity) printLicenceParagraphs(std::cout);
    std::cout.flush();
}

void printLicence(std::ostream& out) { out << LicenceText; }

void printLicenceParagraphs(std::ostream& out)
{
    int pairs = 0;
    char previous = 0;
    for (const char* p = LicenceText; *p; ++p) {
        if (*p == '\n' && previous == '\n') {
            if (++pairs == 3) break;
            previous = 0;  // a third line end would start a new pair
            continue;
        }
        out << *p;
        previous = *p;
    }
    out << '\n';
}
