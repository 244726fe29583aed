// The readers log every refusal on standard output; thousands of inputs a
// second would spend the fuzzing time writing them. libFuzzer reports on
// standard error, which stays.
#pragma once

#include <fcntl.h>
#include <unistd.h>

inline void SilenceStandardOutput()
{
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}
