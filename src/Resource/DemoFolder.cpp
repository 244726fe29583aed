#include "Resource/DemoFolder.h"

#include "Core/PrintableText.h"
#include "Platform/FileBytes.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/ScriptHost.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kScriptName = "demo.lua";

std::string Shown(const fs::path& path)
{
    return Aster::Printable(path.string());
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

// Both paths canonical.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

// Every file, folder and symlink below dir (symlinked folders are not
// entered), by path, so the same folder is always noted alike.
std::vector<fs::directory_entry> ListTree(const fs::path& dir)
{
    std::vector<fs::directory_entry> found(fs::recursive_directory_iterator(dir), {});
    std::sort(found.begin(), found.end());
    return found;
}

// The soundfile demo.lua sets, run in the same sandbox as in the player;
// with "\" between folders, as an entry name.
std::string MusicNameOf(const ArchiveEntries& entries)
{
    auto script = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == kScriptName; });
    if (script == entries.end())
        return {};
    std::unique_ptr<ScriptHost> host = ScriptHost::Create();
    if (!host)
        return {};
    host->RunChunk(script->second.c_str(), kScriptName);
    ScriptValue value = host->GetGlobal("soundfile");
    std::string name = value.kind == ScriptValue::Kind::String ? value.text : std::string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

class FolderReader {
public:
    FolderReader(const fs::path& dir, DemoFolderContents& contents, std::string& problem,
                 const DemoFolderRules& rules)
        : dir(dir), root(fs::canonical(dir)), contents(contents), problem(problem), rules(rules)
    {
    }

    // False after setting problem.
    bool Add(const fs::directory_entry& item);

private:
    bool AddLink(const fs::directory_entry& link);
    bool AddFile(const fs::path& path);
    bool Refuse(const std::string& message)
    {
        problem = message;
        return false;
    }
    void Note(bool warning, const std::string& text) { contents.notes.push_back({warning, text}); }

    fs::path dir;
    fs::path root;  // dir, canonical
    DemoFolderContents& contents;
    std::string& problem;
    const DemoFolderRules& rules;
};

bool FolderReader::Add(const fs::directory_entry& item)
{
    if (item.is_symlink())
        return AddLink(item);
    if (item.is_directory())
        return true;
    if (!item.is_regular_file())
        return Refuse("cannot read " + Shown(item.path()) + ": not a regular file");
    return AddFile(item.path());
}

bool FolderReader::AddLink(const fs::directory_entry& link)
{
    const std::string shown = "symlink " + Shown(link.path().lexically_relative(dir)) + " -> " +
                              Shown(fs::read_symlink(link.path()));
    std::error_code error;
    const fs::path target = fs::canonical(link.path(), error);
    if (error)
        return Refuse(shown + ": it leads nowhere (" + error.message() + ")");
    if (!IsInside(target, root)) {
        if (!rules.skipOutsideLinks)
            return Refuse(shown + ": its target lies outside " + Shown(dir) + "; " + rules.outsideLinkRefusal);
        Note(true, shown + ": skipped, its target lies outside " + Shown(dir));
        return true;
    }
    if (fs::is_directory(target)) {
        Note(false, shown + ": a folder inside, not followed (its files are packed where they are)");
        return true;
    }
    if (!AddFile(link.path()))
        return false;  // a FIFO or device behind the link, say: not packed, so no note
    Note(false, shown + ": packed, its target lies inside");
    return true;
}

bool FolderReader::AddFile(const fs::path& path)
{
    std::error_code error;
    if (!rules.skip.empty() && fs::equivalent(path, rules.skip, error))
        return true;  // an earlier archive written into the folder itself
    std::string name;
    if (!ArchiveName(path.lexically_relative(dir), name))
        return Refuse("cannot read " + Shown(path) + ": its name holds a \"\\\"");
    std::string bytes, why;
    if (!ReadFileBytes(path.string(), bytes, why)) {
        if (!fs::exists(fs::symlink_status(path, error)))
            why = "it was removed while the folder was read";  // an editor's temporary file, say
        return Refuse("cannot read " + Shown(path) + ": " + why);
    }
    contents.entries.emplace_back(std::move(name), std::move(bytes));
    return true;
}

}  // namespace

bool ReadDemoFolder(const std::string& dir, DemoFolderContents& contents, std::string& problem,
                    const DemoFolderRules& rules)
{
    contents = {};
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        problem = Shown(dir) + " is not a folder";
        return false;
    }
    FolderReader reader(dir, contents, problem, rules);
    for (const fs::directory_entry& item : ListTree(dir))
        if (!reader.Add(item))
            return false;
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    contents.musicName = MusicNameOf(contents.entries);
    auto music = std::find_if(contents.entries.begin(), contents.entries.end(),
                              [&](const auto& e) { return e.first == contents.musicName; });
    contents.musicFound = music != contents.entries.end();
    if (contents.musicFound)
        contents.entries.erase(music);
    return true;
}

bool OpenDemoFolder(const std::string& dir, DemoArchive& archive, std::string& problem)
{
    DemoFolderContents contents;
    bool read = false;
    try {
        read = ReadDemoFolder(dir, contents, problem);
    } catch (const fs::filesystem_error& error) {
        problem = Aster::Printable(error.what());  // a file vanished or a folder closed while walking
    }
    for (const DemoFolderNote& note : contents.notes) {
        if (note.warning)
            LogWarning("%s", note.text.c_str());
        else
            LogInfo("%s", note.text.c_str());
    }
    if (!read)
        return false;
    std::string bytes;
    if (!BuildDemoArchive(contents.entries, bytes)) {
        problem = "cannot hold the files of " + Shown(dir) + " in one archive";
        return false;
    }
    contents.entries.clear();  // the bytes hold them now
    std::vector<uint8_t> block(bytes.size());
    std::memcpy(block.data(), bytes.data(), bytes.size());  // not byte by byte, as a range copy would
    bytes = {};
    DemoArchive folderArchive;
    if (!folderArchive.LoadBytes(std::move(block), dir)) {
        problem = folderArchive.Problem();
        return false;
    }
    archive = std::move(folderArchive);
    return true;
}
