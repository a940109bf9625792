// End-to-end case driver: reads the *.test tables under a folder (format in
// tests/e2e/README.md), runs each case against the kelto binary in a fresh
// temporary folder, and compares standard output, error stream and status.
//
//   e2e_runner KELTO DIR [FILTER]
//
// Standard library and POSIX only, so it builds wherever Kelto builds.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The limit applies to each command line of a case separately, as pump() starts a new deadline
// each time.
constexpr int CaseTimeoutSeconds = 60;
// Standard output and error stream are capped separately, each at 64 MiB.
constexpr size_t MaxCapturedBytes = 64u << 20;  // a runaway case cannot exhaust memory
constexpr size_t MaxDiffLines = 80;

// ---------------------------------------------------------------------------
// Cases and their parsing.

struct Expected {
    bool given = false;  // a missing section means "must be empty"
    std::vector<std::string> lines;
};

// CaseFileParser fills one Case per "===" header and runCase() consumes it unchanged. All command
// lines of a case share its files, stdin, expected streams and status.
struct Case {
    std::string file;  // path of the .test file relative to DIR
    fs::path folder;   // folder of the .test file, for fixtures
    std::string name;
    int line = 0;  // line of the "===" header
    // One command line per "args:" line; every one must give the expected
    // output (cases that show options changing nothing list several).
    std::vector<std::vector<std::string>> commands;
    int status = 0;
    std::vector<std::string> uses;
    bool sortStdout = false, sortStderr = false;
    std::vector<std::pair<std::string, std::string>> files;
    std::string stdinText;
    Expected out, err;

    // The filter on the command line is searched for in this text, so it can match the path as
    // well as the case name.
    std::string id() const { return file + ":" + name; }
};

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Splits at blanks; "..." keeps blanks and may be empty.
bool splitArgs(const std::string& text, std::vector<std::string>& out)
{
    std::string current;
    bool inToken = false, quoted = false;
    for (char c : text) {
        // A quote marks a token as begun even if nothing follows, which is how "" yields an empty
        // argument. Quotes may also open inside a token: x"y z" becomes the single argument xy z.
        if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inToken) out.push_back(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inToken) out.push_back(current);
    // An open quote at the end of the text is reported as failure, though the tokens read so far
    // are already in out.
    return !quoted;
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// A file name inside the case folder: relative, without "..".
bool safeRelativeName(const std::string& name)
{
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute()) return false;
    // Whole path components are compared, so a/../b is refused while a..b is accepted.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// A line-by-line state machine: inCase tells whether a "===" header has been seen, and section
// which "---" block is collecting lines. Cases gather in found and reach the caller only if the
// whole file is well formed. An object serves for one file, as parse() doesn't reset that state.
class CaseFileParser {
public:
    CaseFileParser(const fs::path& path, std::string relative) : path(path), relative(std::move(relative)) {}

    // Appends the cases of the file; false (with errors filled) on a format error.
    bool parse(std::vector<Case>& cases, std::vector<std::string>& errors)
    {
        std::ifstream in(path);
        if (!in) return fail(errors, 0, "cannot read the file");
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            if (!line(text, number, errors)) return false;
        }
        // The last case has no following header to close it, so the end of the file does.
        finishCase();
        // Names must be unique within a file because file and name together form the id that
        // reports and the filter use.
        for (size_t i = 0; i < found.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (found[i].name == found[j].name)
                    return fail(errors, found[i].line, "case name '" + found[i].name + "' used twice");
        cases.insert(cases.end(), found.begin(), found.end());
        return true;
    }

private:
    enum class Section { NONE, FILE, STDIN, STDOUT, STDERR };

    // Returns false so that callers can record the error and leave in one statement.
    bool fail(std::vector<std::string>& errors, int number, const std::string& what)
    {
        errors.push_back(relative + ":" + std::to_string(number) + ": " + what);
        return false;
    }

    bool line(const std::string& text, int number, std::vector<std::string>& errors)
    {
        // Headers are recognised before section content. An expected output therefore cannot
        // contain a line that begins with "===", or with "---" and a blank.
        if (startsWith(text, "===")) {
            finishCase();
            std::string name = trim(text.substr(3));
            if (name.empty()) return fail(errors, number, "case without a name");
            current = Case{};
            current.file = relative;
            current.folder = path.parent_path();
            current.name = name;
            current.line = number;
            inCase = true;
            section = Section::NONE;
            return true;
        }
        if (!inCase) {
            if (trim(text).empty() || text[0] == '#') return true;
            return fail(errors, number, "text before the first '=== name' line");
        }
        if (startsWith(text, "--- ")) return startSection(trim(text.substr(4)), number, errors);
        if (section != Section::NONE) {
            // Inside a section nothing is skipped: blank lines and lines beginning with '#' are
            // content, including a blank line left before the next header.
            sectionLines.push_back(text);
            return true;
        }
        return directive(text, number, errors);
    }

    bool directive(const std::string& text, int number, std::vector<std::string>& errors)
    {
        if (trim(text).empty() || text[0] == '#') return true;
        size_t colon = text.find(':');
        std::string key = colon == std::string::npos ? text : text.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : trim(text.substr(colon + 1));
        if (key == "args") {
            // An "args:" line with nothing after it still adds a command, one without arguments.
            current.commands.emplace_back();
            if (!splitArgs(value, current.commands.back())) return fail(errors, number, "unbalanced '\"' in args");
        } else if (key == "status") {
            char* end = nullptr;
            long status = strtol(value.c_str(), &end, 10);
            // The test of *end rejects trailing text such as "3x". A value too large for long
            // comes back from strtol as its limit and fails the range check.
            if (value.empty() || *end || status < 0 || status > 255)
                return fail(errors, number, "status must be a number from 0 to 255");
            current.status = static_cast<int>(status);
        } else if (key == "use") {
            for (const std::string& name : splitWords(value)) {
                // The name is used both below the folder of the .test file and below the temporary
                // folder, so it must not lead out of either.
                if (!safeRelativeName(name)) return fail(errors, number, "bad fixture name '" + name + "'");
                current.uses.push_back(name);
            }
        } else if (key == "sort") {
            for (const std::string& stream : splitWords(value)) {
                if (stream == "stdout") current.sortStdout = true;
                else if (stream == "stderr") current.sortStderr = true;
                else return fail(errors, number, "sort: expects stdout and/or stderr");
            }
        } else {
            return fail(errors, number, "unknown line '" + text + "' (expected args:, status:, use:, sort: or ---)");
        }
        return true;
    }

    bool startSection(const std::string& header, int number, std::vector<std::string>& errors)
    {
        // The previous section is stored first: this sets its given flag, which the checks for a
        // second stdout or stderr below depend on. It also needs sectionFile and sectionLines
        // before they are overwritten.
        endSection();
        sectionLines.clear();
        if (startsWith(header, "file ")) {
            sectionFile = trim(header.substr(5));
            if (!safeRelativeName(sectionFile)) return fail(errors, number, "bad file name '" + sectionFile + "'");
            section = Section::FILE;
        } else if (header == "stdin") {
            section = Section::STDIN;
        } else if (header == "stdout") {
            if (current.out.given) return fail(errors, number, "second stdout section");
            section = Section::STDOUT;
        } else if (header == "stderr") {
            if (current.err.given) return fail(errors, number, "second stderr section");
            section = Section::STDERR;
        } else {
            return fail(errors, number, "unknown section '--- " + header + "'");
        }
        return true;
    }

    void endSection()
    {
        switch (section) {
        case Section::NONE: break;
        case Section::FILE: current.files.emplace_back(sectionFile, joinLines(sectionLines)); break;
        // Several stdin sections are joined in order, unlike stdout and stderr, which may appear
        // only once.
        case Section::STDIN: current.stdinText += joinLines(sectionLines); break;
        // Setting given even for a section without lines makes a later duplicate detectable. To
        // the comparison, an empty section and a missing one are the same.
        case Section::STDOUT: current.out = {true, sectionLines}; break;
        case Section::STDERR: current.err = {true, sectionLines}; break;
        }
        section = Section::NONE;
    }

    void finishCase()
    {
        // Does nothing before the first header, so both a header and the end of the file can call
        // it unconditionally.
        if (!inCase) return;
        endSection();
        found.push_back(current);
        inCase = false;
    }

    fs::path path;
    std::string relative;
    std::vector<Case> found;
    Case current;
    bool inCase = false;
    Section section = Section::NONE;
    std::string sectionFile;
    std::vector<std::string> sectionLines;
};

// ---------------------------------------------------------------------------
// Running one case.

struct Outcome {
    std::string out, err;
    // Stays -1 when the process did not exit by itself, a value that no expected status from 0 to
    // 255 can equal.
    int status = -1;
    int signal = 0;
    bool timedOut = false;
    std::string setupError;  // the case could not be run at all
};

void appendCapped(std::string& to, const char* data, size_t n)
{
    // Bytes beyond the cap are dropped, but pump() keeps reading them, so the child does not block
    // on a full pipe.
    if (to.size() < MaxCapturedBytes) to.append(data, std::min(n, MaxCapturedBytes - to.size()));
}

// pump() serves three pipes from one thread. A blocking write of a large input could wait for a
// child that is itself waiting for its output to be read.
bool setNonBlocking(int fd) { return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0; }

// Feeds stdin and collects both output streams until the child closes them
// or the deadline passes.
void pump(int inFd, int outFd, int errFd, const std::string& input, Outcome& outcome)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(CaseTimeoutSeconds);
    size_t written = 0;
    // With no input the pipe is closed at once, so the child sees the end of its stdin instead of
    // waiting.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    char buffer[65536];
    // Only the output streams keep the loop going; input still unwritten when both have closed is
    // discarded.
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        // The wait is cut to at most one second, after which the deadline is checked again. On a
        // timeout ready is 0 and on an interrupted call negative, so the loop below is skipped in
        // both cases.
        int ready = poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < n && ready > 0; ++i) {
            if (!fds[i].revents) continue;
            int fd = fds[i].fd;
            if (fd == inFd) {
                ssize_t w = write(inFd, input.data() + written, input.size() - written);
                // A pipe may take only part of the data, so the next round continues from this
                // offset.
                if (w > 0) written += static_cast<size_t>(w);
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    close(inFd);  // done, or the child stopped reading
                    inFd = -1;
                }
                continue;
            }
            ssize_t r = read(fd, buffer, sizeof buffer);
            if (r > 0) {
                // This also runs when poll reports only a hang-up: reading then returns what is
                // left and finally 0, which closes the stream below.
                appendCapped(fd == outFd ? outcome.out : outcome.err, buffer, static_cast<size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(fd);
                (fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    // Descriptors already closed were set to -1 and are skipped; after a timeout this closes the
    // ones still open.
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);
}

// Starts the binary with folder as its working directory, lets pump() exchange the data and then
// collects the exit status. Trouble before the child exists goes into setupError; trouble inside
// the child shows up as status 126 or 127.
Outcome runKelto(const std::string& kelto, const fs::path& folder, const Case& c, const std::vector<std::string>& command)
{
    Outcome outcome;
    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec removes the original descriptors from the started program. If it kept its own
    // copy of the write end of stdin, it would never see the end of its input.
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC)) {
        outcome.setupError = std::string("pipe: ") + strerror(errno);
        return outcome;
    }
    // Messages name the program by its first argument; keep it stable.
    std::vector<char*> argv;
    std::string programName = "kelto";
    argv.push_back(programName.data());
    // argv needs writable strings, hence the copy. The pointers refer into programName and args,
    // which must stay unchanged until execv.
    std::vector<std::string> args = command;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        outcome.setupError = std::string("fork: ") + strerror(errno);
        return outcome;
    }
    if (pid == 0) {
        // The child leaves with _exit so that it does not flush output buffers inherited from the
        // parent a second time.
        if (chdir(folder.c_str()) != 0) _exit(126);
        // The copies made by dup2 do not carry the close-on-exec flag, so 0, 1 and 2 survive
        // execv.
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        execv(kelto.c_str(), argv.data());
        // Reached only if execv failed. Descriptor 2 is already the pipe, so the message appears
        // in the case's captured error stream.
        dprintf(2, "e2e_runner: cannot run %s: %s\n", kelto.c_str(), strerror(errno));
        _exit(127);
    }
    // The parent must give up the child's ends. While it held a write end of an output pipe,
    // reading would never report the end of the stream.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    setNonBlocking(inPipe[1]);
    setNonBlocking(outPipe[0]);
    setNonBlocking(errPipe[0]);
    pump(inPipe[1], outPipe[0], errPipe[0], c.stdinText, outcome);
    // The kill must come before the wait, which would otherwise last as long as the child runs.
    if (outcome.timedOut) kill(pid, SIGKILL);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus)) outcome.signal = WTERMSIG(wstatus);
    return outcome;
}

// Inline files are written first and fixtures copied after them, so a fixture replaces an inline
// file of the same name. A fixture keeps its relative path, with its subfolders created as needed.
bool prepareFolder(const Case& c, const fs::path& folder, std::string& error)
{
    std::error_code ec;
    for (const auto& [name, content] : c.files) {
        fs::path target = folder / name;
        // An error here is not examined on its own; it surfaces when the file in that folder
        // cannot be written.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary);
        out << content;
        if (!out) {
            error = "cannot write " + name;
            return false;
        }
    }
    for (const std::string& name : c.uses) {
        fs::path target = folder / name;
        fs::create_directories(target.parent_path(), ec);
        if (!fs::copy_file(c.folder / name, target, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy fixture " + (c.folder / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Comparison and diff.

// The banner line, "Kelto [build <tag>/<date>   <compiler>]".
bool isBanner(const std::string& s)
{
    const std::string head = "Kelto [build ";
    if (s.size() < head.size() + 1 || !startsWith(s, head.c_str()) || s.back() != ']') return false;
    // Both searches begin after the fixed head, and the slash must come before the three blanks.
    size_t slash = s.find('/', head.size()), blanks = s.find("   ", head.size());
    return slash != std::string::npos && blanks != std::string::npos && slash < blanks;
}

// "{{TIME}}": a time as the timers print it, seconds and six digits.
bool isTime(const std::string& s)
{
    size_t dot = s.find('.');
    // The dot must be followed by exactly six characters: in 0.123456 it is at position 1 and the
    // length is 8, which is 1 + 7.
    if (dot == std::string::npos || dot == 0 || s.size() != dot + 7) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != dot && !isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// "{{NUMBER}}": a number in the stream's default form (0, 12, 0.25, 1.5e-05).
bool isNumber(const std::string& s)
{
    size_t i = 0, digits = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
    // Digits on either side of the dot count together, so "5." and ".5" pass and a lone "." does
    // not. A leading sign is refused.
    if (digits == 0) return false;
    if (i < s.size() && s[i] == 'e') {
        if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t start = i;
        while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == start) return false;
    }
    return i == s.size();
}

// A new kind of placeholder needs only a text and a test function in the table below; the matcher
// expects the text to begin with "{{".
struct Placeholder {
    const char* text;
    bool (*accepts)(const std::string&);
};
const Placeholder Placeholders[] = {{"{{BANNER}}", isBanner}, {"{{TIME}}", isTime}, {"{{NUMBER}}", isNumber}};

bool hasPlaceholder(const std::string& expected)
{
    for (const Placeholder& p : Placeholders)
        if (expected.find(p.text) != std::string::npos) return true;
    return false;
}

// Matches expected[e..] against actual[a..]; each placeholder stands for
// a piece of the actual line that it accepts (lines are short, so trying
// every length is cheap).
bool matchFrom(const std::string& expected, size_t e, const std::string& actual, size_t a)
{
    size_t at = expected.find("{{", e);
    const Placeholder* found = nullptr;
    while (at != std::string::npos && !found) {
        for (const Placeholder& p : Placeholders)
            if (expected.compare(at, strlen(p.text), p.text) == 0) found = &p;
        // Braces that begin no known placeholder are treated as literal text, and the search goes
        // on behind them.
        if (!found) at = expected.find("{{", at + 2);
    }
    // With no placeholder left, the rest of both lines must be equal to the end.
    if (!found) return expected.compare(e, std::string::npos, actual, a, std::string::npos) == 0;
    size_t literal = at - e;
    if (actual.compare(a, literal, expected, e, literal) != 0) return false;
    size_t from = a + literal, rest = at + strlen(found->text);
    // A placeholder takes at least one character, and shorter pieces are tried first. For
    // "t={{TIME}}s" against "t=1.234567s" the pieces grow from "1" until "1.234567" is accepted,
    // and the remaining "s" must then match. If the rest fails, a longer piece is tried.
    for (size_t end = from + 1; end <= actual.size(); ++end)
        if (found->accepts(actual.substr(from, end - from)) && matchFrom(expected, rest, actual, end)) return true;
    return false;
}

bool lineMatches(const std::string& expected, const std::string& actual)
{
    if (!hasPlaceholder(expected)) return expected == actual;
    return matchFrom(expected, 0, actual, 0);
}

struct Lines {
    std::vector<std::string> lines;
    bool unterminated = false;  // the text does not end with a line end
};

// "a\nb" gives two lines and sets unterminated, "a\n" gives one line, and an empty text gives none
// and counts as terminated.
Lines splitLines(const std::string& text)
{
    Lines result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.lines.push_back(text.substr(start));
            result.unterminated = true;
            break;
        }
        result.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Shows where a line ends when blanks at its end matter.
std::string visible(const std::string& s)
{
    if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) return s + "$";
    return s;
}

void printDiffLine(std::ostream& report, char mark, const std::string& text, size_t& printed, size_t& skipped)
{
    if (printed < MaxDiffLines) {
        report << "    " << mark << ' ' << visible(text) << "\n";
        ++printed;
    } else {
        ++skipped;
    }
}

// Line diff by longest common subsequence ("-" expected, "+" actual).
void printDiff(std::ostream& report, const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    size_t n = expected.size(), m = actual.size(), printed = 0, skipped = 0;
    // The table below has about n * m cells, so its memory and the number of line matches grow
    // with the product of the lengths.
    if (n * m > 4'000'000) {  // too big to align: show both
        for (const auto& l : expected) printDiffLine(report, '-', l, printed, skipped);
        for (const auto& l : actual) printDiffLine(report, '+', l, printed, skipped);
    } else {
        // common[i][j] is the length of the best alignment of expected from i on with actual from
        // j on. The extra row and column of zeros stand for an exhausted side, and filling from
        // the end lets the walk below run forward.
        std::vector<std::vector<unsigned>> common(n + 1, std::vector<unsigned>(m + 1, 0));
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                common[i][j] = lineMatches(expected[i], actual[j]) ? common[i + 1][j + 1] + 1
                                                                   : std::max(common[i + 1][j], common[i][j + 1]);
        size_t i = 0, j = 0;
        // Each step takes a match if there is one, else drops the line whose loss keeps the longer
        // alignment; ties print '+' first. For expected a, b and actual b, common[0][1] is 0 and
        // common[1][0] is 1, so "- a" is printed and then b as common.
        while (i < n || j < m) {
            if (i < n && j < m && lineMatches(expected[i], actual[j])) {
                printDiffLine(report, ' ', actual[j], printed, skipped);
                ++i, ++j;
            } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
                printDiffLine(report, '+', actual[j++], printed, skipped);
            } else {
                printDiffLine(report, '-', expected[i++], printed, skipped);
            }
        }
    }
    if (skipped) report << "    ... " << skipped << " more lines\n";
}

// Compares as multisets: placeholders first take a matching line each.
bool compareSorted(std::ostream& report, const std::vector<std::string>& expected, std::vector<std::string> actual)
{
    std::vector<std::string> missing;
    std::vector<bool> used(actual.size(), false);
    std::multimap<std::string, size_t> byText;
    for (size_t j = 0; j < actual.size(); ++j) byText.emplace(actual[j], j);
    std::vector<const std::string*> placeholders;
    for (const std::string& e : expected) {
        if (hasPlaceholder(e)) {
            placeholders.push_back(&e);
            continue;
        }
        // Exact lines claim their partners before any placeholder does. With expected {{NUMBER}}
        // and 5 against actual 5 and 7, the literal takes 5 and leaves 7 to the placeholder.
        // Erasing the entry makes repeated lines count one by one.
        auto found = byText.find(e);
        if (found == byText.end()) {
            missing.push_back(e);
        } else {
            used[found->second] = true;
            byText.erase(found);
        }
    }
    for (const std::string* e : placeholders) {
        // Each placeholder line takes the first free match in output order and is not reassigned
        // later.
        size_t j = 0;
        while (j < actual.size() && (used[j] || !lineMatches(*e, actual[j]))) ++j;
        if (j == actual.size()) missing.push_back(*e);
        else used[j] = true;
    }
    std::vector<std::string> unexpected;
    for (size_t j = 0; j < actual.size(); ++j)
        if (!used[j]) unexpected.push_back(actual[j]);
    if (missing.empty() && unexpected.empty()) return true;
    size_t printed = 0, skipped = 0;
    report << "    (compared as a set of lines)\n";
    for (const auto& l : missing) printDiffLine(report, '-', l, printed, skipped);
    for (const auto& l : unexpected) printDiffLine(report, '+', l, printed, skipped);
    if (skipped) report << "    ... " << skipped << " more lines\n";
    return false;
}

// True when the stream matches; otherwise writes why to report.
bool compareStream(std::ostream& report, const char* stream, const Expected& expected, const std::string& text,
                   bool sorted)
{
    Lines actual = splitLines(text);
    std::ostringstream details;
    bool same;
    if (sorted) {
        same = compareSorted(details, expected.lines, actual.lines);
    } else {
        // The line counts are compared first, which keeps the index into expected.lines within
        // range.
        same = expected.lines.size() == actual.lines.size();
        for (size_t i = 0; same && i < actual.lines.size(); ++i) same = lineMatches(expected.lines[i], actual.lines[i]);
        if (!same) printDiff(details, expected.lines, actual.lines);
    }
    // A missing final line end fails the stream even when all lines agree; the report then has no
    // diff lines, only the note about the ending.
    if (same && !actual.unterminated) return true;
    report << "  " << stream << " differs (- expected, + actual):\n" << details.str();
    if (actual.unterminated) report << "    (the actual " << stream << " does not end with a line end)\n";
    return false;
}

// Arguments that are empty or contain blanks are quoted again, in the form that splitArgs() reads.
std::string commandLine(const std::vector<std::string>& command)
{
    std::string text = "kelto";
    for (const std::string& a : command)
        text += " " + (a.empty() || a.find_first_of(" \t") != std::string::npos ? "\"" + a + "\"" : a);
    return text;
}

// Runs one command line of a case; true when it passes, else the failure
// goes to report.
bool runCommand(const std::string& kelto, const Case& c, const std::vector<std::string>& command,
                std::ostream& report)
{
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kelto-e2e-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    std::ostringstream why;
    bool pass = false;
    if (!mkdtemp(name.data())) {
        why << "  cannot create a temporary folder: " << strerror(errno) << "\n";
    } else {
        fs::path folder(name.data());
        std::string error;
        Outcome outcome;
        // If the folder could not be prepared, the binary isn't started and only the setup error
        // is reported.
        if (!prepareFolder(c, folder, error)) outcome.setupError = error;
        else outcome = runKelto(kelto, folder, c, command);
        // The folder is removed before the result is judged, so a failing case leaves no files to
        // inspect.
        fs::remove_all(folder, ec);
        if (!outcome.setupError.empty()) {
            why << "  " << outcome.setupError << "\n";
        } else {
            pass = true;
            // The timeout is tested first because a case killed for it also ends by a signal and
            // would otherwise be reported as a crash.
            if (outcome.timedOut) {
                why << "  timed out after " << CaseTimeoutSeconds << " s and was killed\n";
                pass = false;
            } else if (outcome.signal) {
                why << "  killed by signal " << outcome.signal << " (" << strsignal(outcome.signal) << ")\n";
                pass = false;
            } else if (outcome.status != c.status) {
                why << "  status: expected " << c.status << ", got " << outcome.status << "\n";
                pass = false;
            }
            // The comparison stands to the left of && so that it runs even after an earlier
            // failure, and one report shows every difference.
            pass = compareStream(why, "stdout", c.out, outcome.out, c.sortStdout) && pass;
            pass = compareStream(why, "stderr", c.err, outcome.err, c.sortStderr) && pass;
        }
    }
    if (!pass) {
        report << "FAIL " << c.id() << " (line " << c.line << ")\n"
               << "  command: " << commandLine(command) << "\n"
               << why.str();
    }
    return pass;
}

// Runs every command line of a case (a case without "args:" runs kelto
// without arguments).
bool runCase(const std::string& kelto, const Case& c, std::ostream& report)
{
    std::vector<std::vector<std::string>> commands = c.commands;
    // The added empty command makes a case without "args:" run once; otherwise it would pass
    // without running anything.
    if (commands.empty()) commands.emplace_back();
    bool pass = true;
    // Every command gets a temporary folder of its own, so files written by one cannot influence
    // the next. The remaining commands run even after a failure.
    for (const std::vector<std::string>& command : commands) pass = runCommand(kelto, c, command, report) && pass;
    return pass;
}

std::vector<fs::path> findTestFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".test") files.push_back(it->path());
    // Directory iteration has no defined order; sorting keeps the order of cases and reports the
    // same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: e2e_runner KELTO DIR [FILTER]\n"
                  << "Runs the cases of DIR/**/*.test whose file:name contains FILTER.\n";
        return 2;
    }
    // With the signal ignored, writing to a closed pipe returns an error instead, which pump()
    // takes as the moment to close its end.
    signal(SIGPIPE, SIG_IGN);  // a case that does not read its stdin must not stop us
    std::error_code ec;
    // The child changes into its temporary folder before execv, so a relative path to the binary
    // would no longer lead to it.
    std::string kelto = fs::absolute(argv[1], ec).string();
    fs::path dir = argv[2];
    std::string filter = argc == 4 ? argv[3] : "";
    if (access(kelto.c_str(), X_OK) != 0) {
        std::cerr << "e2e_runner: " << kelto << " is not an executable\n";
        return 2;
    }
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "e2e_runner: " << dir.string() << " is not a folder\n";
        return 2;
    }

    std::vector<Case> cases;
    std::vector<std::string> formatErrors;
    for (const fs::path& file : findTestFiles(dir)) {
        CaseFileParser parser(file, fs::relative(file, dir, ec).generic_string());
        // The result can be ignored because an error is also recorded in formatErrors. A malformed
        // file contributes none of its cases, while the other files still run.
        parser.parse(cases, formatErrors);
    }
    for (const std::string& error : formatErrors) std::cout << "BAD FILE " << error << "\n";

    size_t passed = 0, failed = 0;
    std::vector<std::string> failures;
    for (const Case& c : cases) {
        if (!filter.empty() && c.id().find(filter) == std::string::npos) continue;
        if (runCase(kelto, c, std::cout)) {
            ++passed;
        } else {
            ++failed;
            failures.push_back(c.id());
        }
        std::cout.flush();
    }
    // A filter that selects nothing counts as a failure, so a mistyped name does not look like
    // success.
    if (!filter.empty() && passed + failed == 0) {
        std::cout << "e2e: no case matches '" << filter << "'\n";
        return 1;
    }
    std::cout << "e2e: " << passed << " passed, " << failed << " failed";
    if (!formatErrors.empty()) std::cout << ", " << formatErrors.size() << " bad test files";
    std::cout << "\n";
    for (const std::string& id : failures) std::cout << "  failed: " << id << "\n";
    // A malformed test file gives status 1 even if every case that ran has passed. Status 2 is
    // kept for wrong usage, a missing binary or a missing folder.
    return failed || !formatErrors.empty() ? 1 : 0;
}
