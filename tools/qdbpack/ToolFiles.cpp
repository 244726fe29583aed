/*
 * Shared message helpers and file writing for qdbpack's commands; ExtractPath turns a
 * "\"-separated archive name into a relative path.
 */
#include "ToolFiles.h"

#include "Core/PrintableText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace Qdbpack {

int Fail(const std::string& message)
{
    // Flushing first keeps earlier standard output lines ahead of the error when both streams
    // reach one terminal or file.
    std::fflush(stdout);
    std::fprintf(stderr, "qdbpack: %s\n", message.c_str());
    return 1;
}

bool Refuse(const std::string& message)
{
    Fail(message);
    return false;
}

void Warn(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "qdbpack: warning: %s\n", message.c_str());
}

std::string Shown(const fs::path& path)
{
    return Aster::Printable(path.string());
}

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Closing before the check makes a failed final flush count as a failed write.
    out.close();
    return bool(out);
}

bool ExtractPath(std::string_view name, fs::path& relative)
{
    bool driveLetter = name.size() >= 2 && isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (name.empty() || driveLetter || name.find('/') != std::string_view::npos)
        return false;
    relative.clear();
    size_t start = 0;
    // Using <= lets a trailing "\" produce an empty last part, so "a\b\" is refused; "a\b" ends
    // after part "b" with start 4 past size 3.
    while (start <= name.size()) {
        size_t end = std::min(name.find('\\', start), name.size());
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        relative /= std::string(part);
        start = end + 1;
    }
    return true;
}

}  // namespace Qdbpack
