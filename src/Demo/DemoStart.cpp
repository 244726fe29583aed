#include "Demo/DemoStart.h"

#include "Demo/Demo.h"
#include "Resource/DemoArchive.h"
#include "Resource/DemoFolder.h"

#include <filesystem>

namespace {

constexpr const char* kScriptName = "demo.lua";

}  // namespace

DemoLocation DemoLocationOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        full = path;
    if (std::filesystem::is_directory(full, error)) {
        std::string folder = full.lexically_normal().string();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        return {folder, ""};
    }
    return {full.parent_path().string() + "/", full.filename().string()};
}

bool CheckDemoArchive(const std::string& path, std::string& problem)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        if (std::filesystem::is_regular_file(std::filesystem::path(path) / kScriptName, error))
            return true;
        problem = "the demo folder " + path + " holds no " + kScriptName;
        return false;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        problem = "cannot read the demo archive " + path + ": no such file";
        return false;
    }
    DemoArchive archive;
    if (!archive.Read(path)) {
        problem = archive.Problem();
        return false;
    }
    const ArchiveEntry* script = archive.Find(kScriptName);
    if (!script || script->size == 0) {
        problem = "the demo archive " + path + " holds no " + kScriptName;
        return false;
    }
    return true;
}

bool LoadDemo(Demo& demo, const DemoLocation& location, std::string& error)
{
    std::error_code ignored;
    std::filesystem::current_path(location.folder, ignored);
    bool opened = false;
    std::string source;
    if (location.IsDemoFolder()) {
        source = "the demo folder " + location.folder;
        opened = OpenDemoFolder(location.folder, error);
        demo.SetMusicFallback("../");  // a folder's music may lie beside it, as beside its archive
    } else {
        source = "the demo archive " + location.folder + location.archive;
        opened = OpenDemoArchive(location.archive);
        if (!opened)
            error = "cannot read " + source;
    }
    const bool loaded = demo.LoadScript(kScriptName);
    if (opened && !loaded)
        error = source + " holds no " + kScriptName;
    return opened && loaded;
}
