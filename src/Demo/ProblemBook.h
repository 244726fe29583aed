// The error and warning lines a demo logged, kept by the file whose load
// logged them: a file's lines stay until that file loads again, whatever
// else is saved meanwhile. Lines logged outside any file's load belong to
// the file "" (the folder read, the frames), which live development forgets
// at each reload.
#pragma once

#include <set>
#include <string>
#include <vector>

class ProblemBook {
public:
    // The file loads again: its lines so far are forgotten.
    void Forget(const std::string& file);
    // level is "[ERR]" or "[WRN]"; a message of many lines gives a line each.
    void Add(const std::string& file, const char* level, const char* message);
    // Forgets the files not in live (the demo no longer loads them), but "".
    void KeepOnly(const std::set<std::string>& live);
    // Every line behind its level, each once, file by file in the order the
    // files first logged.
    std::vector<std::string> Lines() const;

private:
    // Past this, a file's lines are counted, not kept: a frame that logs
    // every time must not grow the book for ever.
    static constexpr size_t kLinesPerFile = 64;

    struct FileLines {
        std::string file;
        std::vector<std::string> lines;
    };
    std::vector<FileLines> files;
};
