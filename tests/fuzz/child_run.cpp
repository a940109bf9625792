// Forked driver runs for the fuzz targets; see child_run.h.
#include "child_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "driver/pipeline.h"
#include "fuzz_exit.h"

// A sanitizer report in a child must not look like the orderly status 1.
extern "C" const char* __asan_default_options() { return "exitcode=86:detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1"; }

namespace {

int memoryFile(const char* name)
{
    int fd = memfd_create(name, 0);
    if (fd < 0) {
        perror("memfd_create");
        abort();
    }
    return fd;
}

// Reads with explicit offsets until pread returns 0 or fails, so the result does not depend on
// where the file position stands.
std::string takeContents(int fd)
{
    std::string text;
    char buffer[65536];
    off_t at = 0;
    for (ssize_t n; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n) text.append(buffer, n);
    // The child's descriptors share their file position with these. Without the rewind, the next
    // child would start writing at the old position and leave a gap of NULs before its output.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) abort();
    return text;
}

void putContents(int fd, const std::string& text)
{
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        abort();
    // pwrite does not move the position, but an earlier child's reads did; the next child must
    // read from the start.
    lseek(fd, 0, SEEK_SET);
}

}  // namespace

void runDriverInChild(CHILD_RUN& run, const std::string& input, unsigned cpuSeconds)
{
    // Created on the first call and reused by later ones, so two runs must not overlap.
    static const int in = memoryFile("in"), out = memoryFile("out"), err = memoryFile("err");
    putContents(in, input);
    // Text still buffered here would be copied by fork and written a second time, into the child's
    // captured output.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        abort();
    }
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        rlimit cpu{cpuSeconds, cpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        std::vector<char*> argv;
        std::string name = "kelto";
        argv.push_back(name.data());
        // The pointers lead into the child's own copy of run.args, so the driver cannot alter the
        // caller's strings.
        for (std::string& a : run.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Must be set before exit, which then flushes and leaves by _exit instead of running the
        // fuzzer's handlers.
        inChildRun = true;
        exit(RunKelto(static_cast<int>(argv.size()) - 1, argv.data()));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    // An exit with 1 gives 1; death by SIGABRT (6) gives 134.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = takeContents(out);
    run.err = takeContents(err);
}

void reportFinding(const char* what, const std::string& input, const std::vector<const CHILD_RUN*>& runs)
{
    std::cerr << "\n==== finding: " << what << "\n---- input\n" << input;
    for (const CHILD_RUN* run : runs) {
        std::cerr << "\n---- kelto";
        for (const std::string& a : run->args) std::cerr << " '" << a << "'";
        std::cerr << "  (status " << run->status << ")\n" << run->out << "---- stderr\n" << run->err;
    }
    std::cerr << "====" << std::endl;
    abort();
}

void checkChildStatus(const CHILD_RUN& run, const std::string& input, std::vector<int> alsoAllowed)
{
    // These statuses are tested before alsoAllowed, so listing 86 or 99 there does not excuse
    // them.
    if (run.status == SANITIZER_STATUS) reportFinding("sanitizer report", input, {&run});
    if (run.status == 99) reportFinding("internal error", input, {&run});
    if (run.status == 128 + SIGXCPU) reportFinding("run longer than the CPU limit", input, {&run});
    if (run.status == 0 || run.status == 1) return;
    if (std::find(alsoAllowed.begin(), alsoAllowed.end(), run.status) != alsoAllowed.end()) return;
    reportFinding("unexpected exit status", input, {&run});
}
