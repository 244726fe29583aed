/*
 * Finds, checks and loads a demo from a path on disk, whether it is a script demo (a loose folder
 * or an archive) or a web export folder built from its records. DemoLocationOf splits a path into
 * a folder and an archive name, where an empty archive name marks a demo folder. LoadDemo and
 * FindDemoMusic first make the folder the working directory, so the archive, the export's data
 * file and the music are then opened by names relative to it. A folder counts as an export only
 * when it holds the data file and no demo.lua, and CheckDemoArchive, LoadDemo and FindDemoMusic
 * all test for this before trying any script.
 */
#include "Demo/DemoStart.h"

#include "Demo/Demo.h"
#include "Demo/DemoRecords.h"
#include "Demo/MusicLookup.h"
#include "Core/PrintableText.h"
#include "Platform/FileBytes.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/DemoFolder.h"

#include <filesystem>

namespace {

constexpr const char* kScriptName = "demo.lua";

// The error_code overloads make an unreadable folder test false instead of throwing. A folder that
// holds demo.lua is never an export, even if it also holds the data file.
bool IsExportFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    return !std::filesystem::exists(folder / kScriptName, ec) &&
           std::filesystem::is_regular_file(folder / kExportDataFile, ec);
}

bool LoadExport(Demo& demo, const DemoLocation& location, std::string& error)
{
    const std::string source = location.folder + kExportDataFile;
    if (!demo.Context().OpenArchive(kExportDataFile)) {
        error = "cannot read the exported demo " + source;
        return false;
    }
    if (demo.LoadExportedRecords(error))
        return true;
    error = source + ": " + error;
    return false;
}

// The text of the demo's demo.lua, read without opening the demo.
bool ReadDemoScript(const DemoLocation& location, std::string& text)
{
    // A demo folder's script is read as a loose file; otherwise the archive is read in full and
    // demo.lua is found inside it.
    if (location.IsDemoFolder()) {
        std::string why;
        if (ReadFileBytes(location.folder + kScriptName, text, why))
            return true;
        LogError("cannot read %s: %s", Aster::Printable(location.folder + kScriptName).c_str(), why.c_str());
        return false;
    }
    DemoArchive archive;
    // Find runs only after a successful Read, and both failures share one log line.
    const ArchiveEntry* script = archive.Read(location.folder + location.archive) ? archive.Find(kScriptName) : nullptr;
    if (!script) {
        LogError("cannot read %s from %s", kScriptName, Aster::Printable(location.archive).c_str());
        return false;
    }
    text.assign(reinterpret_cast<const char*>(script->data), script->size);
    return true;
}

// The music an export plays, as its records name it.
bool ReadExportMusic(const DemoLocation& location, std::string& path)
{
    // Reads its own copy of the archive, so no demo's context is opened.
    const std::string source = location.folder + kExportDataFile;
    DemoArchive archive;
    if (!archive.Read(source)) {
        LogError("%s", archive.Problem().c_str());
        return false;
    }
    DemoRecords records;
    std::string why;
    if (!ReadArchiveRecords(archive, records, why)) {
        LogError("%s: %s", Aster::Printable(source).c_str(), why.c_str());
        return false;
    }
    path = records.music;
    return true;
}

}  // namespace

DemoLocation DemoLocationOf(const std::string& path)
{
    std::error_code error;
    // When absolute fails, the path is used as given.
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        full = path;
    if (std::filesystem::is_directory(full, error)) {
        // The trailing slash lets callers join folder + name directly: "/work/intro" gives
        // {"/work/intro/", ""}, and "/work/intro/demo.qdb" gives {"/work/intro/", "demo.qdb"}.
        std::string folder = full.lexically_normal().string();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        return {folder, ""};
    }
    return {full.parent_path().string() + "/", full.filename().string()};
}

bool CheckDemoArchive(const std::string& path, std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        if (std::filesystem::is_regular_file(std::filesystem::path(path) / kScriptName, ec) || IsExportFolder(path))
            return true;
        error = "the demo folder " + path + " holds no " + kScriptName;
        return false;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read the demo archive " + path + ": no such file";
        return false;
    }
    DemoArchive archive;
    if (!archive.Read(path)) {
        error = archive.Problem();
        return false;
    }
    const ArchiveEntry* script = archive.Find(kScriptName);
    // An empty demo.lua counts the same as a missing one.
    if (!script || script->size == 0) {
        error = "the demo archive " + path + " holds no " + kScriptName;
        return false;
    }
    return true;
}

bool LoadDemo(Demo& demo, const DemoLocation& location, std::string& error)
{
    DemoContext::Working working(demo.Context());
    std::error_code ignored;
    // A failed change of directory is ignored, and later names are then resolved from the current
    // directory.
    std::filesystem::current_path(location.folder, ignored);
    // An export folder never reaches OpenFolder or LoadScript.
    if (location.IsDemoFolder() && IsExportFolder(location.folder))
        return LoadExport(demo, location, error);
    bool opened = false;
    std::string source;
    if (location.IsDemoFolder()) {
        source = "the demo folder " + location.folder;
        opened = demo.Context().OpenFolder(location.folder, demo.Budget().Limit(), error);
        demo.Clock().SetMusicFallback("../");  // a folder's music may lie beside it, as beside its archive
    } else {
        source = "the demo archive " + location.folder + location.archive;
        opened = demo.Context().OpenArchive(location.archive);
        if (!opened)
            error = "cannot read " + source;
    }
    // The script is run even when opening failed, so the demo keeps whatever loads. error keeps
    // the open failure's message and is replaced only when opening succeeded but the script did
    // not load.
    const bool loaded = demo.LoadScript(kScriptName);
    if (opened && !loaded)
        error = source + " holds no " + kScriptName;
    return opened && loaded;
}

bool FindDemoMusic(const DemoLocation& location, std::string& path)
{
    path.clear();
    if (location.IsDemoFolder() && IsExportFolder(location.folder))
        return ReadExportMusic(location, path);
    std::string text;
    if (!ReadDemoScript(location, text))
        return false;
    const std::string name = SoundfileOf(text);
    // A script that names no music succeeds, with path left empty.
    if (name.empty())
        return true;
    std::error_code ignored;
    std::filesystem::current_path(location.folder, ignored);
    // Only a demo folder also looks for its music one folder up.
    return LocateMusic(name, location.IsDemoFolder() ? "../" : "", path);
}
