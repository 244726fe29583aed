// qdbpack: packs a folder into a demo archive, lists an archive, or extracts
// one into a folder. Archive names use "\" between folders, as the player
// asks for them. Reading and writing the format is the library's
// (DemoArchive, ArchiveWriter); PackFolder and ExtractArchive map files to
// entries and back.
#include "ExtractArchive.h"
#include "PackFolder.h"
#include "ToolFiles.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Platform/FileBytes.h"
#include "Platform/Interrupt.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Qdbpack;

const char kUsage[] =
    "Usage:\n"
    "  qdbpack DIR -o FILE [--skip-outside-links]\n"
    "                               pack every file below DIR into the archive FILE\n"
    "  qdbpack --list FILE          print the size and name of every entry of FILE\n"
    "  qdbpack --extract FILE DIR   write the entries of FILE as files below DIR\n"
    "  qdbpack -h, --help           show this text\n"
    "  qdbpack --version            show the version\n"
    "\n"
    "Entries are named by their path below DIR with \"\\\" between folders, in\n"
    "byte-wise order. FILE is replaced only once the new archive is complete.\n"
    "Every symlink below DIR is reported: one to a file inside DIR is packed\n"
    "under its own name, one to a folder inside DIR is not followed, and one\n"
    "whose target lies outside DIR fails the pack (--skip-outside-links skips\n"
    "it with a warning instead).\n"
    "Listings show control characters in names as \\xNN.\n"
    "Extracting refuses names with \"..\", an absolute path or a drive letter,\n"
    "and writes nothing unless every entry can be written.\n";

int List(const std::string& path)
{
    std::string bytes, why;
    if (!ReadFileBytes(path, bytes, why))
        return Fail("cannot read " + Shown(path) + ": " + why);
    DemoArchive archive;
    if (!archive.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), path))
        return 1;  // it has said what is damaged
    for (const ArchiveEntry& entry : archive.Entries())
        std::printf("%10u  %s\n", entry.size, Aster::Printable(entry.name).c_str());
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("qdbpack %s\n", ASTER_VERSION);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--list")
        return List(args[1]);
    if (args.size() == 3 && args[0] == "--extract")
        return ExtractArchive(args[1], args[2]);
    const bool skipOutsideLinks = args.size() == 4 && args[3] == "--skip-outside-links";
    if ((args.size() == 3 || skipOutsideLinks) && args[1] == "-o" && args[0].rfind("-", 0) != 0)
        return PackFolder(args[0], args[2], skipOutsideLinks);
    Fail("expected DIR -o FILE, --list FILE or --extract FILE DIR (see --help)");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    SetLogOutput(stderr);  // the archive's complaints are errors, never part of a listing
    InstallInterruptHandlers();  // Ctrl-C or SIGTERM ends a pack without leaving its temporary file
    try {
        const int code = Run(std::vector<std::string>(argv + 1, argv + argc));
        return InterruptSignal() != 0 ? InterruptExitCode() : code;
    } catch (const std::filesystem::filesystem_error& error) {
        return Fail(Aster::Printable(error.what()));
    }
}
