// Captures what the code under test writes to standard output (the log and
// the direct messages), by pointing file descriptor 1 at a temporary file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

class CaptureStdout {
public:
    CaptureStdout()
    {
        fflush(stdout);
        file = tmpfile();
        saved = dup(1);
        dup2(fileno(file), 1);
    }
    ~CaptureStdout()
    {
        Finish();
        fclose(file);
    }
    // Everything written since construction; capture ends here.
    std::string Finish()
    {
        if (saved >= 0) {
            fflush(stdout);
            dup2(saved, 1);
            close(saved);
            saved = -1;
            std::string text;
            rewind(file);
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, n);
            captured = text;
        }
        return captured;
    }

private:
    FILE* file = nullptr;
    int saved = -1;
    std::string captured;
};
