// A helper program fed through its standard input, such as the video
// encoder of a capture. It is started with fork and exec from an argument
// vector, never through a shell, so no argument is ever read as a command.
// Its standard output and error go to an unlinked temporary file, from
// which the caller takes the last line for its own error message.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // ends a child that still runs (SIGTERM) and waits for it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs args[0], looked up on PATH, with args as its argument vector.
    // False, with a one-line reason in error, when it cannot be run.
    bool Start(const std::vector<std::string>& args, std::string& error);
    // Writes all of data to the child's input. False when the child has
    // stopped reading (it ended or failed); SIGPIPE must be ignored.
    bool Write(const void* data, size_t size);
    // Closes the child's input and waits for it to end: its exit code, or
    // -1 when a signal ended it.
    int Wait();
    // The last non-empty line the child wrote, without line end.
    std::string LastOutputLine() const;
    // The last 4 KiB the child wrote.
    std::string OutputTail() const;

private:
    pid_t pid = -1;   // -1: not running
    int input = -1;   // write end of the child's standard input
    FILE* output = nullptr;
};
