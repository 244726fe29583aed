#include "Resource/DemoFolder.h"

#include "Core/PrintableText.h"
#include "Platform/FileBytes.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/ScriptHost.h"

#include <algorithm>
#include <cstdio>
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

std::string MiB(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1 << 20));
    return text;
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

// The soundfile demo.lua names, as an entry name ("\" between folders).
std::string MusicNameOf(const std::string& script)
{
    std::string name = SoundfileOf(script);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// A file found on the walk, read once the archive is laid out.
struct FolderFile {
    std::string name;  // in the archive
    fs::path path;
    uint64_t size = 0;
    const uint8_t* kept = nullptr;  // its bytes in the archive held, when it is not read again
};

class FolderReader {
public:
    FolderReader(const fs::path& dir, DemoFolderContents& contents, std::string& error,
                 const DemoFolderRules& rules)
        : dir(dir), root(fs::canonical(dir)), contents(contents), error(error), rules(rules)
    {
    }

    // Notes the item's file, if it is one to read. False after setting error.
    bool Add(const fs::directory_entry& item);
    // Takes an entry of the archive held as it is, without reading its file.
    void Keep(const ArchiveEntry& entry) { files.push_back({std::string(entry.name), {}, entry.size, entry.data}); }
    // Leaves out the music demo.lua names, lays out the archive of the
    // other files and reads each straight into its place.
    bool Read();

private:
    bool AddLink(const fs::directory_entry& link);
    bool AddFile(const fs::path& path);
    bool Refuse(const std::string& message)
    {
        error = message;
        return false;
    }
    void Note(bool warning, const std::string& text) { contents.notes.push_back({warning, text}); }

    bool LeaveOutMusic();
    bool WithinBudget();
    bool ReadInto(const FolderFile& file, uint8_t* into);

    fs::path dir;
    fs::path root;  // dir, canonical
    DemoFolderContents& contents;
    std::string& error;
    const DemoFolderRules& rules;
    std::vector<FolderFile> files;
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
    std::error_code ec;
    const fs::path target = fs::canonical(link.path(), ec);
    if (ec)
        return Refuse(shown + ": it leads nowhere (" + ec.message() + ")");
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
    std::error_code ec;
    if (!rules.skip.empty() && fs::equivalent(path, rules.skip, ec))
        return true;  // an earlier archive written into the folder itself
    std::string name;
    if (!ArchiveName(path.lexically_relative(dir), name))
        return Refuse("cannot read " + Shown(path) + ": its name holds a \"\\\"");
    const fs::file_status status = fs::status(path, ec);
    if (!fs::is_regular_file(status))  // a FIFO or a device behind a link, say: never opened
        return Refuse("cannot read " + Shown(path) + ": " +
                      (fs::exists(status) ? "not a regular file" : "it was removed while the folder was read"));
    const uint64_t size = fs::file_size(path, ec);
    if (ec || size > UINT32_MAX)
        return Refuse("cannot read " + Shown(path) + ": " + (ec ? ec.message() : "4 GiB or larger"));
    files.push_back({std::move(name), path, size});
    return true;
}

bool FolderReader::Read()
{
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    if (!LeaveOutMusic() || !WithinBudget())
        return false;
    std::vector<ArchiveSlot> slots;
    for (const FolderFile& file : files)
        slots.push_back({file.name, file.size});
    std::vector<size_t> offsets;
    if (!LayOutDemoArchive(slots, contents.archive, offsets))
        return Refuse("cannot hold the files of " + Shown(dir) + " in one archive");
    for (size_t i = 0; i < files.size(); ++i)
        if (!ReadInto(files[i], contents.archive.data() + offsets[i]))
            return false;
    contents.fileCount = files.size();
    return true;
}

bool FolderReader::LeaveOutMusic()
{
    auto script = std::find_if(files.begin(), files.end(), [](const FolderFile& f) { return f.name == kScriptName; });
    if (script == files.end())
        return true;
    std::string text, why;
    if (script->kept)
        text.assign(reinterpret_cast<const char*>(script->kept), size_t(script->size));
    else if (!ReadFileBytes(script->path.string(), text, why))
        return Refuse("cannot read " + Shown(script->path) + ": " + why);
    contents.musicName = MusicNameOf(text);
    auto music = std::find_if(files.begin(), files.end(),
                              [&](const FolderFile& f) { return f.name == contents.musicName; });
    contents.musicFound = music != files.end();
    if (contents.musicFound)
        files.erase(music);
    return true;
}

// A folder's files are all held at once, so their total is bounded before
// any is read: the line names the largest, which are what to look at.
bool FolderReader::WithinBudget()
{
    uint64_t total = 0;
    for (const FolderFile& file : files)
        total += file.size;
    if (rules.maxBytes == 0 || total <= rules.maxBytes)
        return true;
    std::vector<const FolderFile*> largest;
    for (const FolderFile& file : files)
        largest.push_back(&file);
    const size_t named = std::min<size_t>(3, largest.size());
    std::partial_sort(largest.begin(), largest.begin() + named, largest.end(),
                      [](const FolderFile* a, const FolderFile* b) { return a->size > b->size; });
    std::string list;
    for (size_t i = 0; i < named; ++i)
        list += (i ? ", " : "") + Shown(largest[i]->name) + " (" + MiB(largest[i]->size) + ")";
    return Refuse("the files of " + Shown(dir) + " take " + MiB(total) + ", over the demo's resource budget of " +
                  MiB(rules.maxBytes) + "; the largest: " + list);
}

bool FolderReader::ReadInto(const FolderFile& file, uint8_t* into)
{
    if (file.kept) {
        std::memcpy(into, file.kept, size_t(file.size));
        return true;
    }
    std::string why;
    if (ReadFileInto(file.path.string(), into, file.size, why))
        return true;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file.path, ec)))
        why = "it was removed while the folder was read";  // an editor's temporary file, say
    return Refuse("cannot read " + Shown(file.path) + ": " + why);
}

}  // namespace

std::string SoundfileOf(const std::string& script)
{
    std::unique_ptr<ScriptHost> host = ScriptHost::Create();
    if (!host)
        return {};
    host->RunChunk(script.c_str(), kScriptName);  // globals set before an error still count, as in the load
    return host->EvalString("return soundfile");
}

bool ReadDemoFolder(const std::string& dir, DemoFolderContents& contents, std::string& error,
                    const DemoFolderRules& rules)
{
    contents = {};
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = Shown(dir) + " is not a folder";
        return false;
    }
    FolderReader reader(dir, contents, error, rules);
    for (const fs::directory_entry& item : ListTree(dir))
        if (!reader.Add(item))
            return false;
    return reader.Read();
}

namespace {

// The notes logged; archive replaced by what was read, when it was, and
// held brought up to date.
bool Adopt(const std::string& dir, DemoFolderContents& contents, bool read, DemoArchive& archive,
           std::string& error, DemoFolderHeld* held)
{
    for (const DemoFolderNote& note : contents.notes) {
        if (note.warning)
            LogWarning("%s", note.text.c_str());
        else
            LogInfo("%s", note.text.c_str());
    }
    if (!read)
        return false;
    DemoArchive folderArchive;
    if (!folderArchive.LoadBytes(std::move(contents.archive), dir)) {
        error = folderArchive.Problem();
        return false;
    }
    std::swap(archive, folderArchive);
    if (held) {
        held->musicName = contents.musicName;
        held->spare = folderArchive.TakeBlock();
    }
    return true;
}

// A name's path below dir.
fs::path PathOf(const std::string& dir, std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return fs::path(dir) / name;
}

// A folder moved in or out brings files no event named.
bool NamesAFolder(const std::string& dir, const std::set<std::string>& names)
{
    std::error_code ec;
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return fs::is_directory(fs::symlink_status(PathOf(dir, name), ec));
    });
}

}  // namespace

bool OpenDemoFolder(const std::string& dir, DemoArchive& archive, std::string& error, uint64_t maxBytes,
                    DemoFolderHeld* held)
{
    DemoFolderContents contents;
    bool read = false;
    try {
        DemoFolderRules rules;
        rules.maxBytes = maxBytes;
        read = ReadDemoFolder(dir, contents, error, rules);
    } catch (const fs::filesystem_error& failure) {
        error = Aster::Printable(failure.what());  // a file vanished or a folder closed while walking
    }
    return Adopt(dir, contents, read, archive, error, held);
}

bool UpdateDemoFolder(const std::string& dir, DemoArchive& archive, const std::set<std::string>& names,
                      DemoFolderHeld& held, std::string& error, uint64_t maxBytes)
{
    if (NamesAFolder(dir, names))
        return OpenDemoFolder(dir, archive, error, maxBytes, &held);
    DemoFolderContents contents;
    contents.archive = std::move(held.spare);
    bool read = false;
    try {
        DemoFolderRules rules;
        rules.maxBytes = maxBytes;
        FolderReader reader(dir, contents, error, rules);
        for (const ArchiveEntry& entry : archive.Entries())
            if (!names.count(std::string(entry.name)))
                reader.Keep(entry);
        read = true;
        for (const std::string& name : names) {
            std::error_code ec;
            const fs::directory_entry item(PathOf(dir, name), ec);
            const bool gone = ec || !fs::exists(item.symlink_status(ec));
            if (!gone && !reader.Add(item)) {
                read = false;
                break;
            }
        }
        read = read && reader.Read();
    } catch (const fs::filesystem_error& failure) {
        error = Aster::Printable(failure.what());
        read = false;
    }
    if (read && contents.musicName != held.musicName)
        return OpenDemoFolder(dir, archive, error, maxBytes, &held);
    return Adopt(dir, contents, read, archive, error, &held);
}
