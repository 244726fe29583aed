// Standard output sent to /dev/null while one lives: a demo's load and
// reloads log a line per resource, which would bury a benchmark's table.
#pragma once

#include <unistd.h>

#include <cstdio>

class QuietStdout {
public:
    QuietStdout()
    {
        fflush(stdout);
        saved = dup(STDOUT_FILENO);
        FILE* null = fopen("/dev/null", "w");
        dup2(fileno(null), STDOUT_FILENO);
        fclose(null);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved;
};
