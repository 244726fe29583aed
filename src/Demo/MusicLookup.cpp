/*
 * Turns the music name a demo gives into a path the player may open. FindMusicFile refuses names
 * that leave the folder, then walks the name part by part, keeping a part that exists as written
 * or else the single entry that matches it ignoring case. LocateMusic runs that search, switches
 * to the fallback only when needed, and passes the result to MusicStaysInside, which compares
 * canonical paths.
 */
#include "Demo/MusicLookup.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// An absolute name, a drive letter or a ".." step would let a downloaded
// demo open any file.
bool IsInsideFolder(const std::string& name)
{
    // A name starting with either separator is rooted, and a colon as its second character marks a
    // drive, as in "C:song.ogg".
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    size_t start = 0;
    // The <= lets the part after the last separator be checked too: for "a/.." the loop reaches
    // start 2, finds no separator and compares "..".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Only a part that is exactly ".." is refused; "..." or "..x" pass.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The parts between separators; empty ones (doubled or trailing
// separators) name nothing.
std::vector<std::string> SplitParts(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

char LowerLetter(char c)
{
    // Only A to Z fold; every other byte must match exactly.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerLetter(x) == LowerLetter(y); });
}

std::string Joined(const std::string& folder, const std::string& part)
{
    return folder.empty() ? part : folder + "/" + part;
}

// The names in `folder` ("" for the working directory) that match `part`
// ignoring case, sorted so that the error message is the same every time.
std::vector<std::string> CaseMatches(const std::string& folder, const std::string& part)
{
    std::vector<std::string> matches;
    std::error_code error;
    // A folder that cannot be listed sets error, so the loop never runs and nothing matches.
    std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string entryName = entry->path().filename().string();
        if (SameIgnoringCase(entryName, part))
            matches.push_back(std::move(entryName));
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

std::string ListOf(const std::string& folder, const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " and ") + Aster::Printable(Joined(folder, name));
    return list;
}

}  // namespace

bool FindMusicFile(const std::string& name, std::string& path)
{
    if (!IsInsideFolder(name)) {
        LogError("soundfile refused: the music must lie in the demo's folder: %s", Aster::Printable(name).c_str());
        return false;
    }
    std::string found;
    for (const std::string& part : SplitParts(name)) {
        std::error_code error;
        // A part that exists as written is taken without listing the folder, so it wins over any
        // case variants beside it.
        if (std::filesystem::exists(Joined(found, part), error)) {
            found = Joined(found, part);
            continue;
        }
        const std::vector<std::string> matches = CaseMatches(found, part);
        // With two or more case variants the choice is open, so the name is refused rather than
        // one being picked.
        if (matches.size() > 1) {
            LogError("soundfile %s matches more than one file: %s", Aster::Printable(name).c_str(),
                     ListOf(found, matches).c_str());
            return false;
        }
        found = Joined(found, matches.empty() ? part : matches[0]);
    }
    path = found;
    return true;
}

bool MusicStaysInside(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // If folder cannot be made canonical, error stays set and the test below refuses every path.
    const std::filesystem::path root = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    // Made absolute first: the part that does not exist is kept as written.
    std::error_code pathError;
    // weakly_canonical resolves the leading part that exists, following symlinks, and appends the
    // rest as written.
    const std::filesystem::path real =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, pathError), pathError);
    // A path below root starts with all of root's parts.
    if (!error && !pathError &&
        std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first == root.end())
        return true;
    LogError("soundfile refused: %s leads outside the demo's folder", Aster::Printable(path).c_str());
    return false;
}

bool LocateMusic(const std::string& name, const std::string& fallback, std::string& path)
{
    if (!FindMusicFile(name, path))
        return false;
    std::error_code error;
    std::string folder = ".";
    // The fallback is a plain prefix: "song.ogg" missing here but present as "../song.ogg" gives
    // that path, checked against "../".
    if (!fallback.empty() && !std::filesystem::exists(path, error) && std::filesystem::exists(fallback + path, error)) {
        path = fallback + path;
        folder = fallback;
    }
    return MusicStaysInside(path, folder);
}
