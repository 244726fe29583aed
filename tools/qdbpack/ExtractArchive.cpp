#include "ExtractArchive.h"

#include "ToolFiles.h"

#include "Core/PrintableText.h"
#include "Resource/DemoArchive.h"
#include "Platform/FileBytes.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

namespace Qdbpack {

namespace {

// What the archive writes: relative file path -> the entry written there (a
// later entry of the same name wins), and the folders those files need.
struct Plan {
    std::map<fs::path, const ArchiveEntry*> files;
    std::set<fs::path> folders;
};

std::string Quoted(std::string_view name)
{
    return "\"" + Aster::Printable(name) + "\"";
}

// False after one error line.
bool MakePlan(const DemoArchive& archive, Plan& plan)
{
    for (const ArchiveEntry& entry : archive.Entries()) {
        fs::path relative;
        if (!ExtractPath(entry.name, relative))
            return Refuse("refusing to extract " + Quoted(entry.name) + ": it leads outside the folder");
        plan.files[relative] = &entry;
        for (fs::path folder = relative.parent_path(); !folder.empty(); folder = folder.parent_path())
            plan.folders.insert(folder);
    }
    for (const auto& [relative, entry] : plan.files)
        if (plan.folders.contains(relative))
            return Refuse("refusing to extract " + Quoted(entry->name) + ": other entries need it as a folder");
    return true;
}

// What already stands below dir must leave room for the plan.
bool RoomFor(const Plan& plan, const fs::path& dir)
{
    std::error_code ignored;
    for (const fs::path& folder : plan.folders) {
        const fs::file_status status = fs::symlink_status(dir / folder, ignored);
        if (fs::exists(status) && !fs::is_directory(status))
            return Refuse("cannot extract into " + Shown(dir / folder) + ": it is there and not a folder");
    }
    for (const auto& [relative, entry] : plan.files) {
        const fs::file_status status = fs::symlink_status(dir / relative, ignored);
        if (fs::exists(status) && !fs::is_regular_file(status))
            return Refuse("cannot extract " + Quoted(entry->name) + ": " + Shown(dir / relative) +
                        " is there and not a plain file");
    }
    return true;
}

// Writes every file below staging; false after one error line.
bool Stage(const Plan& plan, const fs::path& staging)
{
    for (const auto& [relative, entry] : plan.files) {
        const fs::path path = staging / relative;
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error || !WriteFile(path, entry->data, entry->size))
            return Refuse("cannot write " + Shown(path) + "; nothing extracted");
    }
    return true;
}

// The outermost of dir and its parents that does not exist yet; empty when
// dir exists.
fs::path FirstMissing(const fs::path& dir)
{
    fs::path missing;
    for (fs::path folder = dir; !folder.empty() && !fs::exists(folder); folder = folder.parent_path())
        missing = folder;
    return missing;
}

// A fresh folder inside dir (made, with its parents, when missing).
bool MakeStaging(const fs::path& dir, fs::path& staging)
{
    std::error_code error;
    fs::create_directories(dir, error);
    std::string pattern = (dir / ".qdbpack-XXXXXX").string();
    if (error || !mkdtemp(pattern.data()))
        return Refuse("cannot write into " + Shown(dir));
    staging = pattern;
    return true;
}

}  // namespace

int ExtractArchive(const std::string& archivePath, const fs::path& dir)
{
    DemoArchive archive;
    std::string bytes, why;
    if (!ReadFileBytes(archivePath, bytes, why))
        return Fail("cannot read " + Shown(archivePath) + ": " + why);
    if (!archive.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), archivePath))
        return 1;  // it has said what is damaged
    Plan plan;
    if (!MakePlan(archive, plan) || !RoomFor(plan, dir))
        return 1;
    const fs::path missing = FirstMissing(dir);
    fs::path staging;
    if (!MakeStaging(dir, staging) || !Stage(plan, staging)) {
        fs::remove_all(missing.empty() ? staging : missing);
        return 1;
    }
    for (const auto& [relative, entry] : plan.files) {
        fs::create_directories((dir / relative).parent_path());
        fs::rename(staging / relative, dir / relative);
    }
    fs::remove_all(staging);
    return 0;
}

}  // namespace Qdbpack
