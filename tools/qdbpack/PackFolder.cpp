#include "PackFolder.h"

#include "ToolFiles.h"

#include "Resource/ArchiveWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Qdbpack {

namespace {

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

// Both paths canonical.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

// Every file, folder and symlink below dir (symlinked folders are not
// entered), by path, so the same folder is always reported alike.
std::vector<fs::directory_entry> ListTree(const fs::path& dir)
{
    std::vector<fs::directory_entry> found(fs::recursive_directory_iterator(dir), {});
    std::sort(found.begin(), found.end());
    return found;
}

class Packer {
public:
    Packer(const fs::path& dir, const fs::path& output, bool skipOutsideLinks)
        : dir(dir), root(fs::canonical(dir)), output(output), skipOutsideLinks(skipOutsideLinks)
    {
    }

    // False after one error line.
    bool Add(const fs::directory_entry& item);
    ArchiveEntries& Entries() { return entries; }

private:
    bool AddLink(const fs::directory_entry& link);
    bool AddFile(const fs::path& path);

    fs::path dir;
    fs::path root;  // dir, canonical
    fs::path output;
    bool skipOutsideLinks;
    ArchiveEntries entries;
};

bool Packer::Add(const fs::directory_entry& item)
{
    if (item.is_symlink())
        return AddLink(item);
    if (item.is_directory())
        return true;
    if (!item.is_regular_file())
        return Refuse("cannot pack " + Shown(item.path()) + ": not a regular file");
    return AddFile(item.path());
}

bool Packer::AddLink(const fs::directory_entry& link)
{
    const std::string shown = "symlink " + Shown(link.path().lexically_relative(dir)) + " -> " +
                              Shown(fs::read_symlink(link.path()));
    std::error_code error;
    const fs::path target = fs::canonical(link.path(), error);
    if (error)
        return Refuse(shown + ": it leads nowhere (" + error.message() + ")");
    if (!IsInside(target, root)) {
        if (!skipOutsideLinks)
            return Refuse(shown + ": its target lies outside " + Shown(dir) +
                        "; nothing packed (--skip-outside-links skips such links)");
        Warn(shown + ": skipped, its target lies outside " + Shown(dir));
        return true;
    }
    if (fs::is_directory(target)) {
        std::printf("%s: a folder inside, not followed (its files are packed where they are)\n", shown.c_str());
        return true;
    }
    std::printf("%s: packed, its target lies inside\n", shown.c_str());
    return AddFile(link.path());
}

bool Packer::AddFile(const fs::path& path)
{
    std::error_code error;
    if (fs::equivalent(path, output, error))
        return true;  // an earlier archive written into the folder itself
    std::string name;
    if (!ArchiveName(path.lexically_relative(dir), name))
        return Refuse("cannot pack " + Shown(path) + ": its name holds a \"\\\"");
    std::string bytes;
    if (!ReadFile(path, bytes))
        return Refuse("cannot read " + Shown(path) + " (or it is 4 GiB or larger)");
    entries.emplace_back(std::move(name), std::move(bytes));
    return true;
}

}  // namespace

int PackFolder(const fs::path& dir, const fs::path& output, bool skipOutsideLinks)
{
    if (!fs::is_directory(dir))
        return Fail(Shown(dir) + " is not a folder");
    Packer packer(dir, output, skipOutsideLinks);
    for (const fs::directory_entry& item : ListTree(dir))
        if (!packer.Add(item))
            return 1;
    ArchiveEntries& entries = packer.Entries();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!WriteDemoArchive(output.string(), entries))
        return 1;  // the writer has said why
    std::printf("packed %zu files into %s\n", entries.size(), Shown(output).c_str());
    return 0;
}

}  // namespace Qdbpack
