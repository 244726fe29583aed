/*
 * Runs a helper program with fork and execvp, feeding its standard input through a pipe and
 * collecting both of its outputs in a temporary file. Start learns of a failed exec through a
 * close-on-exec report pipe. Wait closes the input, so the child sees end of input, and then reaps
 * the child. The destructor sends SIGTERM to a child still running and reaps it. OutputTail reads
 * back the end of the file.
 */
#include "App/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kTailBytes = 4096;  // enough for the last line of any error

// In the child between fork and exec only async-signal-safe calls are
// allowed: the argument vector is built before the fork.
[[noreturn]] void ExecChild(char* const* argv, int input, int output, int report)
{
    // Standard output and error share the one output file; if dup2 fails, the child reports errno
    // and exits with 127 without running the program.
    if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) {
        int failure = errno;
        (void)!write(report, &failure, sizeof failure);
        _exit(127);
    }
    execvp(argv[0], argv);
    int failure = errno;
    (void)!write(report, &failure, sizeof failure);  // tells the parent why exec failed
    // _exit skips the atexit handlers and stdio flushing that the forked copy shares with the
    // parent.
    _exit(127);
}

int WaitFor(pid_t pid)
{
    int status = 0;
    // Retries when a signal interrupts the wait; any other failure, or an end by signal, gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildProcess::~ChildProcess()
{
    if (input >= 0)
        close(input);
    if (pid > 0) {
        kill(pid, SIGTERM);
        WaitFor(pid);
    }
    if (output)
        std::fclose(output);
}

bool ChildProcess::Start(const std::vector<std::string>& args, std::string& error)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int inputPipe[2], reportPipe[2];
    output = std::tmpfile();
    // The pipes are close-on-exec, so the child keeps only the ends that dup2 copied onto its
    // standard descriptors.
    if (!output || pipe2(inputPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + args[0] + ": " + std::strerror(errno);
        return false;
    }
    if (pipe2(reportPipe, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + args[0] + ": " + std::strerror(errno);
        close(inputPipe[0]);
        close(inputPipe[1]);
        return false;
    }
    pid = fork();
    if (pid == 0)
        ExecChild(argv.data(), inputPipe[0], fileno(output), reportPipe[1]);
    // errno is saved before the close calls below can change it.
    int forkError = errno;
    close(inputPipe[0]);
    close(reportPipe[1]);
    input = inputPipe[1];
    int execError = 0;
    // The report pipe closes unread on a successful exec (close-on-exec).
    ssize_t got = pid > 0 ? read(reportPipe[0], &execError, sizeof execError) : 0;
    close(reportPipe[0]);
    if (pid < 0 || got > 0) {
        error = std::string("cannot run ") + args[0] + ": " + std::strerror(pid < 0 ? forkError : execError);
        if (pid > 0)
            WaitFor(pid);
        pid = -1;
        return false;
    }
    return true;
}

bool ChildProcess::Write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Partial writes carry on from where they stopped; an error such as EPIPE ends the loop.
        ssize_t written = write(input, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

int ChildProcess::Wait()
{
    if (input >= 0)
        close(input);
    input = -1;
    // After a first Wait or a failed Start, pid is -1, so a later call returns -1 without waiting.
    int code = pid > 0 ? WaitFor(pid) : -1;
    pid = -1;
    return code;
}

std::string ChildProcess::OutputTail() const
{
    struct stat info;
    if (!output || fstat(fileno(output), &info) != 0)
        return {};
    size_t size = size_t(info.st_size);
    // A 10000-byte output gives the bytes from offset 5904 to its end.
    size_t count = std::min(size, kTailBytes);
    std::string tail(count, '\0');
    // pread leaves the offset the child shares with us alone.
    ssize_t got = pread(fileno(output), tail.data(), count, off_t(size - count));
    tail.resize(got > 0 ? size_t(got) : 0);
    return tail;
}

std::string ChildProcess::LastOutputLine() const
{
    std::string tail = OutputTail();
    // Trailing line ends are dropped first, so a final newline does not leave the last line empty.
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    size_t lineStart = tail.find_last_of('\n');
    return lineStart == std::string::npos ? tail : tail.substr(lineStart + 1);
}
