// qdbpack: packs a folder into a demo archive, lists an archive, or extracts
// one into a folder. Archive names use "\" between folders, as the player
// asks for them. Reading and writing the format is the library's
// (DemoArchive, ArchiveWriter); this file only maps files to entries.
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "Usage:\n"
    "  qdbpack DIR -o FILE          pack every file below DIR into the archive FILE\n"
    "  qdbpack --list FILE          print the size and name of every entry of FILE\n"
    "  qdbpack --extract FILE DIR   write the entries of FILE as files below DIR\n"
    "  qdbpack --help               show this text\n"
    "\n"
    "Entries are named by their path below DIR with \"\\\" between folders, in\n"
    "byte-wise order. FILE is replaced only once the new archive is complete.\n"
    "Extracting refuses names with \"..\", an absolute path or a drive letter.\n";

int Fail(const std::string& message)
{
    fprintf(stderr, "qdbpack: %s\n", message.c_str());
    return 1;
}

bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    if (!in || error || size > UINT32_MAX)
        return false;
    bytes.resize(size_t(size));
    return bool(in.read(bytes.data(), std::streamsize(bytes.size())));
}

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    return bool(out);
}

// The archive name of a file below dir: its relative path joined with "\".
bool ArchiveName(const fs::path& relative, std::string& name)
{
    name.clear();
    for (const fs::path& part : relative) {
        std::string text = part.string();
        if (text.find('\\') != std::string::npos)
            return false;  // would read back as a folder separator
        name += name.empty() ? text : "\\" + text;
    }
    return true;
}

int Pack(const fs::path& dir, const fs::path& output)
{
    if (!fs::is_directory(dir))
        return Fail(dir.string() + " is not a folder");
    std::error_code error;
    ArchiveEntries entries;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(dir)) {
        if (file.is_directory())
            continue;
        if (!file.is_regular_file())
            return Fail("cannot pack " + file.path().string() + ": not a regular file");
        if (fs::equivalent(file.path(), output, error))
            continue;  // an earlier archive written into the folder itself
        std::string name;
        if (!ArchiveName(file.path().lexically_relative(dir), name))
            return Fail("cannot pack " + file.path().string() + ": its name holds a \"\\\"");
        std::string bytes;
        if (!ReadFile(file.path(), bytes))
            return Fail("cannot read " + file.path().string() + " (or it is 4 GiB or larger)");
        entries.emplace_back(std::move(name), std::move(bytes));
    }
    std::sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!WriteDemoArchive(output.string(), entries))
        return 1;  // the writer has said why
    printf("packed %zu files into %s\n", entries.size(), output.string().c_str());
    return 0;
}

// Reads an archive file for listing or extracting; false after one error line.
bool LoadArchive(const std::string& path, DemoArchive& archive)
{
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        Fail("cannot read " + path);
        return false;
    }
    return archive.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);  // logs damage
}

int List(const std::string& path)
{
    DemoArchive archive;
    if (!LoadArchive(path, archive))
        return 1;
    for (const ArchiveEntry& entry : archive.Entries())
        printf("%10u  %.*s\n", entry.size, int(entry.name.size()), entry.name.data());
    return 0;
}

// The path below the target folder for an archive name; false when the name
// could lead outside it: "..", an absolute path, a drive letter, "/" (a
// separator here, but not in archive names), or an empty part.
bool ExtractPath(std::string_view name, fs::path& relative)
{
    bool driveLetter = name.size() >= 2 && isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (name.empty() || driveLetter || name.find('/') != std::string_view::npos)
        return false;
    relative.clear();
    size_t start = 0;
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

int Extract(const std::string& path, const fs::path& dir)
{
    DemoArchive archive;
    if (!LoadArchive(path, archive))
        return 1;
    std::vector<fs::path> targets;
    for (const ArchiveEntry& entry : archive.Entries()) {  // refuse before writing anything
        fs::path relative;
        if (!ExtractPath(entry.name, relative))
            return Fail("refusing to extract \"" + std::string(entry.name) + "\": it leads outside the folder");
        targets.push_back(dir / relative);
    }
    for (size_t i = 0; i < targets.size(); ++i) {  // a later entry of the same name wins
        const ArchiveEntry& entry = archive.Entries()[i];
        fs::create_directories(targets[i].parent_path());
        if (!WriteFile(targets[i], entry.data, entry.size))
            return Fail("cannot write " + targets[i].string());
    }
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--list")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "--extract")
        return Extract(args[1], args[2]);
    if (args.size() == 3 && args[1] == "-o" && args[0].rfind("-", 0) != 0)
        return Pack(args[0], args[2]);
    Fail("expected DIR -o FILE, --list FILE or --extract FILE DIR (see --help)");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const fs::filesystem_error& error) {
        return Fail(error.what());
    }
}
