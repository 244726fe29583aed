#include "ContainedRun.h"

#include "Report.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

// AddressSanitizer reserves terabytes of address space for its shadow
// memory, so a sanitized build cannot limit the address space.
#if defined(__SANITIZE_ADDRESS__)
#define MRZCONV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MRZCONV_ADDRESS_SANITIZER 1
#endif
#endif

namespace Mrzconv {
namespace {

void SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit{soft, hard};
    setrlimit(resource, &limit);
}

// Bytes of address space this process holds now: libraries, heap, stacks.
rlim_t AddressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

std::string MemoryMessage(const WorkLimits& limits, const std::string& file)
{
    return "converting " + file + " needs more than " + std::to_string(limits.megabytes) +
           " MB of memory (--memory-limit raises it)";
}

[[noreturn]] void RunChild(const WorkLimits& limits, const std::string& file, const std::function<int()>& work)
{
    // SIGXCPU at the limit ends the child; SIGKILL a second later in case
    // something catches it.
    SetLimit(RLIMIT_CPU, rlim_t(limits.seconds), rlim_t(limits.seconds) + 1);
#ifndef MRZCONV_ADDRESS_SANITIZER
    rlim_t bytes = AddressSpaceInUse() + (rlim_t(limits.megabytes) << 20);
    SetLimit(RLIMIT_AS, bytes, bytes);
#endif
    SetLimit(RLIMIT_CORE, 0, 0);  // a crash here is expected and reported, not dumped
    int code = 1;
    try {
        code = work();
    } catch (const std::bad_alloc&) {
        ReportError(MemoryMessage(limits, file));
    }
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}

double SecondsOfProcessor(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

int RunContained(const WorkLimits& limits, const std::string& file, const std::function<int()>& work)
{
    // Buffered output would otherwise be written by both processes.
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        ReportError(std::string("cannot start the conversion: ") + strerror(errno));
        return 1;
    }
    if (child == 0)
        RunChild(limits, file, work);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            ReportError(std::string("lost the conversion of ") + file + ": " + strerror(errno));
            return 1;
        }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    int signal = WTERMSIG(status);
    if (signal == SIGXCPU || (signal == SIGKILL && SecondsOfProcessor(usage) >= limits.seconds))
        ReportError("converting " + file + " takes more than " + std::to_string(limits.seconds) +
                    " s of processor time (--time-limit raises it)");
    else
        ReportError("converting " + file + " crashed the importer (" + strsignal(signal) +
                    "): the file is damaged or made to break it");
    return 1;
}

}  // namespace Mrzconv
