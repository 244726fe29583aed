#include "Demo/ProblemBook.h"

#include <algorithm>
#include <sstream>

void ProblemBook::Forget(const std::string& file)
{
    std::erase_if(files, [&](const FileLines& entry) { return entry.file == file; });
}

void ProblemBook::Add(const std::string& file, const char* level, const char* message)
{
    auto found = std::find_if(files.begin(), files.end(), [&](const FileLines& entry) { return entry.file == file; });
    if (found == files.end())
        found = files.insert(files.end(), {file, {}});
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        line = std::string(level) + " " + line;
        if (found->lines.size() < kLinesPerFile &&
            std::find(found->lines.begin(), found->lines.end(), line) == found->lines.end())
            found->lines.push_back(std::move(line));
    }
}

void ProblemBook::KeepOnly(const std::set<std::string>& live)
{
    std::erase_if(files, [&](const FileLines& entry) { return !entry.file.empty() && !live.count(entry.file); });
}

// A script's error may come twice, once from the folder read that asks it
// for its music and once from the demo's run: it is shown once.
std::vector<std::string> ProblemBook::Lines() const
{
    std::vector<std::string> all;
    for (const FileLines& entry : files)
        for (const std::string& line : entry.lines)
            if (std::find(all.begin(), all.end(), line) == all.end())
                all.push_back(line);
    return all;
}
