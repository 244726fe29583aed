#include "Demo/DemoStart.h"

#include "Demo/Demo.h"
#include "Resource/DemoArchive.h"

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
    return {full.parent_path().string() + "/", full.filename().string()};
}

bool CheckDemoArchive(const std::string& path, std::string& problem)
{
    std::error_code error;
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
    const std::string archivePath = location.folder + location.archive;
    const bool opened = OpenDemoArchive(location.archive);
    if (!opened)
        error = "cannot read the demo archive " + archivePath;
    const bool loaded = demo.LoadScript(kScriptName);
    if (opened && !loaded)
        error = "the demo archive " + archivePath + " holds no " + kScriptName;
    return opened && loaded;
}
