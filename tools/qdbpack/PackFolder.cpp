/*
 * Packs a folder by handing it to ReadDemoFolder, which builds the archive bytes, then prints the
 * notes the read produced, writes the bytes with WriteArchiveFile and places the music beside the
 * archive. Notes are printed before the read result is checked, so a refused pack still shows
 * everything it reported.
 */
#include "PackFolder.h"

#include "ToolFiles.h"

#include "Resource/DemoFolder.h"

#include <cstdio>
#include <string>

namespace Qdbpack {

namespace {

void PrintNotes(const DemoFolderContents& contents)
{
    for (const DemoFolderNote& note : contents.notes) {
        if (note.warning)
            Warn(note.text);
        else
            std::printf("%s\n", note.text.c_str());
    }
}

// The music is played as a loose file beside the archive, so it is left out
// and copied there instead (unless it is there already).
int PlaceMusic(const fs::path& dir, const fs::path& output, const DemoFolderContents& contents)
{
    if (contents.musicName.empty())
        return 0;
    fs::path relative;
    if (!ExtractPath(contents.musicName, relative))
        return 0;  // the player refuses such a name itself
    // The music goes at the same relative path beside the archive: output "out/d.qdb" with music
    // "snd\m.ogg" gives "out/snd/m.ogg".
    const fs::path target = output.parent_path() / relative;
    if (!contents.musicFound) {
        std::printf("the music %s is not in %s: put it at %s\n", Shown(contents.musicName).c_str(),
                    Shown(dir).c_str(), Shown(target).c_str());
        return 0;
    }
    std::error_code error;
    // When the archive is written into DIR itself at the music's folder, source and target are one
    // file and nothing is copied; a missing target only sets error and yields false.
    if (fs::equivalent(dir / relative, target, error))
        return 0;
    fs::create_directories(target.parent_path());
    if (!fs::copy_file(dir / relative, target, fs::copy_options::overwrite_existing, error))
        return Fail("cannot copy the music to " + Shown(target) + ": " + error.message());
    std::printf("copied the music %s beside the archive: %s\n", Shown(contents.musicName).c_str(),
                Shown(target).c_str());
    return 0;
}

}  // namespace

int PackFolder(const fs::path& dir, const fs::path& output, bool skipOutsideLinks)
{
    DemoFolderContents contents;
    std::string error;
    const bool read = ReadDemoFolder(dir.string(), contents, error,
                                     {output.string(), skipOutsideLinks,
                                      "nothing packed (--skip-outside-links skips such links)"});
    // Printed before read is tested, so the notes explaining a failure come out first.
    PrintNotes(contents);
    if (!read)
        return Fail(error);
    if (!WriteArchiveFile(output.string(), contents.archive.data(), contents.archive.size()))
        return 1;  // the writer has said why
    std::printf("packed %zu files into %s\n", contents.fileCount, Shown(output).c_str());
    // A failed copy makes the exit code 1 even though the archive is already written.
    return PlaceMusic(dir, output, contents);
}

}  // namespace Qdbpack
