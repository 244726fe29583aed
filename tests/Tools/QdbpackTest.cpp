// Runs the built qdbpack tool on folders and archives made in the test.
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Holds one tool run as Qdbpack reports it, so a test can check the exit code and search the
// output in one place.
struct ToolRun {
    // The shell's exit status when it ended normally, otherwise -1, which matches none of the 0 or
    // 1 codes the tests expect.
    int exitCode;
    std::string output;  // standard output and standard error together
};

// Reads the whole file in binary, so NUL bytes and any line endings come back unchanged; a file
// that cannot be opened yields an empty string rather than an error.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& bytes)
{
    // Creating the parent folders first lets a single call write a nested name such as
    // scenes/city/a.mrz.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below dir, by its relative path.
std::map<std::string, std::string> Tree(const fs::path& dir)
{
    // The map keeps its keys sorted, so two trees compare equal however the directory walk orders
    // them. Keys use the host separator, which is why expected maps spell "a/b.txt". Folders
    // without files add no key.
    std::map<std::string, std::string> files;
    for (const auto& file : fs::recursive_directory_iterator(dir)) {
        if (file.is_regular_file())
            files[file.path().lexically_relative(dir).string()] = ReadText(file.path());
    }
    return files;
}

class QdbpackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place and creates the folder, so the pattern must be a
        // writable array; each test gets its own fresh folder.
        char pattern[] = "/tmp/aster-qdbpack-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Removes the folder and everything the test left in it; symlinks are removed themselves, not
    // their targets.
    void TearDown() override { fs::remove_all(dir); }

    // The command goes through the shell with arguments pasted as given, so callers wrap paths in
    // Quoted. The output file sits beside dir, not inside it, so packing dir itself never picks it
    // up and the count of two items in FailedPackLeavesTheExistingArchive holds.
    ToolRun Qdbpack(const std::string& arguments)
    {
        fs::path output = dir.string() + ".out";  // beside the folder, not in what gets packed
        // Because 2>&1 comes after the file redirection, standard error goes to the same file,
        // interleaved with standard output in the order written.
        std::string command = ASTER_BINARY_DIR "/qdbpack " + arguments + " > '" + output.string() + "' 2>&1";
        int status = std::system(command.c_str());
        // On POSIX, std::system returns a wait status; a shell ended by a signal has no exit code,
        // so the run records -1.
        ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(output)};
        fs::remove(output);
        return run;
    }

    // Single quotes keep spaces and shell characters in the temporary path literal.
    std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    // Set by SetUp; every file a test writes lies below it.
    fs::path dir;
};

// Files, folders and symlinks below dir.
size_t Items(const fs::path& dir)
{
    // Unlike Tree, this also counts folders and symlinks, so a leftover empty staging folder
    // changes the number.
    return size_t(std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()));
}

int Lines(const std::string& text)
{
    // Counts newlines: one line means exactly one terminated line.
    return int(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST_F(QdbpackTest, RoundTripKeepsEveryFileByteForByte)
{
    // The length-taking constructor keeps the embedded NUL bytes that a plain literal would cut
    // short; the set also covers an empty file, a 70000-byte file, nested folders and a name
    // outside ASCII.
    std::map<std::string, std::string> files = {
        {"demo.lua", "Scene = {}\n"},
        {"empty.txt", ""},
        {"B.fx", "VertexShader = ''"},
        {"scenes/city/a.mrz", std::string("MRZ\0\x01\xff\0end", 10)},
        {"scenes/b.png", std::string(70000, '\x89')},
        {"\xc3\xa9t\xc3\xa9.txt", "summer"},
    };
    for (const auto& [name, bytes] : files)
        WriteText(dir / "src" / name, bytes);

    ToolRun pack = Qdbpack(Quoted(dir / "src") + " -o " + Quoted(dir / "demo.qdb"));
    ASSERT_EQ(pack.exitCode, 0) << pack.output;

    DemoArchive archive;
    ASSERT_TRUE(archive.Load((dir / "demo.qdb").string()));
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : archive.Entries())
        names.emplace_back(entry.name);
    // Archive names use backslashes and follow byte order: "B.fx" precedes "demo.lua" because
    // capitals sort first, and the name starting with a byte above 0x7F comes last.
    std::vector<std::string> expected = {"B.fx", "demo.lua", "empty.txt", "scenes\\b.png", "scenes\\city\\a.mrz",
        "\xc3\xa9t\xc3\xa9.txt"};
    EXPECT_EQ(names, expected);

    ToolRun list = Qdbpack("--list " + Quoted(dir / "demo.qdb"));
    EXPECT_EQ(list.exitCode, 0);
    // Each size is right-aligned in ten columns, followed by two spaces and the name; 10 is the
    // byte length of a.mrz.
    EXPECT_NE(list.output.find("        10  scenes\\city\\a.mrz\n"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("         0  empty.txt\n"), std::string::npos) << list.output;
    // Exactly one line per entry, with no header or total.
    EXPECT_EQ(Lines(list.output), 6);

    ToolRun extract = Qdbpack("--extract " + Quoted(dir / "demo.qdb") + " " + Quoted(dir / "out"));
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    // Extraction turns backslashes back into folders, so the result equals the source map.
    EXPECT_EQ(Tree(dir / "out"), files);
}

TEST_F(QdbpackTest, ExtractRefusesNamesThatLeadOutsideTheFolder)
{
    // Each name either climbs out with "..", starts at a root or drive, or holds an empty
    // component, using either separator.
    const char* names[] = {"..\\..\\x", "a\\..\\..\\x", "\\x", "C:\\x", "c:x", "a/../../x", "/x", "a\\\\x", ".."};
    for (const char* name : names) {
        // The harmless entry comes first, so a pass also shows nothing is written before the bad
        // name is found.
        ASSERT_TRUE(WriteDemoArchive((dir / "bad.qdb").string(), {{"harmless.txt", "ok"}, {name, "x"}}));
        // The target lies two levels below dir, so "..\..\x" would land at dir/a/x, one of the
        // places checked below.
        fs::path target = dir / "a" / "b" / "target";
        ToolRun run = Qdbpack("--extract " + Quoted(dir / "bad.qdb") + " " + Quoted(target));
        EXPECT_NE(run.exitCode, 0) << name;
        // rfind with position 0 tests whether the output starts with the message.
        EXPECT_EQ(run.output.rfind("qdbpack: refusing to extract", 0), 0u) << name << ": " << run.output;
        EXPECT_EQ(Lines(run.output), 1) << name;
        EXPECT_FALSE(fs::exists(target)) << name << ": nothing may be written";
        EXPECT_FALSE(fs::exists(dir / "a" / "x")) << name;
        EXPECT_FALSE(fs::exists(dir / "x")) << name;
    }
}

TEST_F(QdbpackTest, FailedPackLeavesTheExistingArchive)
{
    fs::path archive = dir / "demo.qdb";
    ASSERT_TRUE(WriteDemoArchive(archive.string(), {{"demo.lua", "old"}}));
    std::string before = ReadText(archive);
    // A backslash inside a real file name collides with the archive's separator, so packing src
    // fails, just as packing the missing folder does.
    WriteText(dir / "src" / "back\\slash.txt", "x");

    for (const fs::path& source : {dir / "missing", dir / "src"}) {
        ToolRun run = Qdbpack(Quoted(source) + " -o " + Quoted(archive));
        EXPECT_NE(run.exitCode, 0) << source;
        EXPECT_EQ(Lines(run.output), 1) << run.output;
        EXPECT_EQ(ReadText(archive), before) << source;
    }
    // Only the archive and src should remain in dir; a temporary file left by either failed pack
    // would make a third item.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST_F(QdbpackTest, PackingIntoItsOwnFolderSkipsTheArchive)
{
    WriteText(dir / "demo.lua", "x = 1");
    ASSERT_EQ(Qdbpack(Quoted(dir) + " -o " + Quoted(dir / "demo.qdb")).exitCode, 0);
    // The second run finds demo.qdb inside the folder it packs; a single entry shows the archive
    // skipped itself.
    ASSERT_EQ(Qdbpack(Quoted(dir) + " -o " + Quoted(dir / "demo.qdb")).exitCode, 0);
    DemoArchive archive;
    ASSERT_TRUE(archive.Load((dir / "demo.qdb").string()));
    ASSERT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(archive.Entries()[0].name, "demo.lua");
}

// The player reads the music as a loose file beside the archive: it is not
// packed but copied there; music the folder lacks is named for the user.
TEST_F(QdbpackTest, MusicIsCopiedBesideTheArchiveInsteadOfPacked)
{
    WriteText(dir / "src/demo.lua", "soundfile = 'song.it'");
    WriteText(dir / "src/song.it", "notes");
    fs::create_directories(dir / "out");
    ToolRun run = Qdbpack(Quoted(dir / "src") + " -o " + Quoted(dir / "out/demo.qdb"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The tool names the copied music in its output.
    EXPECT_NE(run.output.find("song.it"), std::string::npos) << run.output;
    EXPECT_EQ(ReadText(dir / "out/song.it"), "notes");
    DemoArchive archive;
    ASSERT_TRUE(archive.Load((dir / "out/demo.qdb").string()));
    ASSERT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(archive.Entries()[0].name, "demo.lua");

    fs::remove(dir / "src/song.it");
    // With the song gone, the pack still succeeds but tells the user where the song must go,
    // beside the archive.
    run = Qdbpack(Quoted(dir / "src") + " -o " + Quoted(dir / "out/demo.qdb"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("put it at " + (dir / "out/song.it").string()), std::string::npos) << run.output;
}

TEST_F(QdbpackTest, HelpAndMistakes)
{
    ToolRun help = Qdbpack("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("qdbpack DIR -o FILE"), std::string::npos);

    // An eight-byte file that both --list and --extract must reject as damaged.
    WriteText(dir / "damaged.qdb", std::string("QDB\0\x09\0\0\0", 8));
    struct {
        std::string arguments;
        const char* message;
    } mistakes[] = {
        {"", "qdbpack: expected"},
        {"--list", "qdbpack: expected"},
        {"-o out.qdb", "qdbpack: expected"},
        {"--list " + Quoted(dir / "absent.qdb"), "qdbpack: cannot read"},
        {"--list " + Quoted(dir / "damaged.qdb"), "[ERR] Damaged demo archive"},
        {"--extract " + Quoted(dir / "damaged.qdb") + " " + Quoted(dir / "out"), "[ERR] Damaged demo archive"},
    };
    for (const auto& mistake : mistakes) {
        ToolRun run = Qdbpack(mistake.arguments);
        EXPECT_NE(run.exitCode, 0) << mistake.arguments;
        EXPECT_EQ(run.output.rfind(mistake.message, 0), 0u) << mistake.arguments << ": " << run.output;
    }
    // The failed extract of the damaged archive must not create its target folder.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(QdbpackTest, EverySymlinkIsReportedAndNoneCarriesAFileFromOutside)
{
    WriteText(dir / "src" / "demo.lua", "Scene = {}");
    WriteText(dir / "src" / "textures" / "a.png", "png");
    WriteText(dir / "outside" / "secret.txt", "password");
    const fs::path src = dir / "src";
    // Relative targets resolve from the link's own folder, so both links point inside src.
    fs::create_symlink("demo.lua", src / "copy.lua");
    fs::create_symlink("textures", src / "tex");
    // tex is not followed, so its file appears once, as textures\a.png; copy.lua is packed as an
    // ordinary entry holding demo.lua's bytes.
    const std::vector<std::string> inside = {"copy.lua", "demo.lua", "textures\\a.png"};
    struct {
        const char* name;
        std::function<void()> addLink;
        const char* option;
        int exitCode;
        std::vector<const char*> said;
        std::vector<std::string> entries;  // empty: no archive written
    } cases[] = {
        {"links inside", [] {}, "", 0,
         {"symlink copy.lua -> demo.lua: packed, its target lies inside\n",
          "symlink tex -> textures: a folder inside, not followed (its files are packed where they are)\n"},
         inside},
        {"a file outside", [&] { fs::create_symlink(dir / "outside" / "secret.txt", src / "secret"); }, "", 1,
         {"qdbpack: symlink secret -> ", "secret.txt: its target lies outside "}, {}},
        {"a file outside, skipped", [&] { fs::create_symlink(dir / "outside" / "secret.txt", src / "secret"); },
         " --skip-outside-links", 0, {"qdbpack: warning: symlink secret -> ", ": skipped, its target lies outside"},
         inside},
        {"a folder outside", [&] { fs::create_symlink("../../outside", src / "textures" / "up"); }, "", 1,
         {"qdbpack: symlink textures/up -> ../../outside: its target lies outside "}, {}},
        {"a link out through a link in", [&] {
             // src/hop points to ../hop, which already lies outside src, even though that link in
             // turn leads to the outside file.
             fs::create_symlink("outside/secret.txt", dir / "hop");
             fs::create_symlink("../hop", src / "hop");
         }, "", 1, {"qdbpack: symlink hop -> ../hop: its target lies outside "}, {}},
        {"a link to nothing", [&] { fs::create_symlink("gone.txt", src / "gone"); }, "", 1,
         {"qdbpack: symlink gone -> gone.txt: it leads nowhere"}, {}},
        // Met before the FIFO itself: opening it must not wait for a writer.
        {"a link to a FIFO inside", [&] {
             // A failing ASSERT here returns only from the lambda; the test is marked failed and
             // the loop goes on.
             ASSERT_EQ(mkfifo((src / "z.fifo").c_str(), 0600), 0);
             // a.pipe sorts before z.fifo, so the tool reaches the link first; opening a FIFO with
             // no writer would block.
             fs::create_symlink("z.fifo", src / "a.pipe");
         }, "", 1, {"a.pipe: not a regular file"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Links from earlier cases are removed at the end of each pass, so every case starts with
        // only the two inside links.
        c.addLink();
        // Removing the old archive makes the existence check below reflect this run alone.
        fs::remove(dir / "demo.qdb");
        ToolRun run = Qdbpack(Quoted(src) + " -o " + Quoted(dir / "demo.qdb") + c.option);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const char* part : c.said)
            EXPECT_NE(run.output.find(part), std::string::npos) << part << " in:\n" << run.output;
        // The outside file's content must never be echoed, whatever the outcome.
        EXPECT_EQ(run.output.find("password"), std::string::npos);
        DemoArchive archive;
        EXPECT_EQ(fs::exists(dir / "demo.qdb"), !c.entries.empty());
        if (!c.entries.empty() && archive.Load((dir / "demo.qdb").string())) {
            std::vector<std::string> names;
            for (const ArchiveEntry& entry : archive.Entries())
                names.emplace_back(entry.name);
            EXPECT_EQ(names, c.entries);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.Find("copy.lua")->data)), "Scene = {}");
        }
        // fs::remove returns false for a missing path, so the whole list can be removed after
        // every case.
        for (const char* added : {"secret", "gone", "hop", "textures/up", "a.pipe", "z.fifo"})
            fs::remove(src / added);
    }
}

TEST_F(QdbpackTest, ExtractWritesNothingUnlessEveryEntryCanBeWritten)
{
    const fs::path target = dir / "out";
    struct {
        const char* name;
        ArchiveEntries entries;
        // Runs after the target is cleared, so each case sees only what it made itself.
        std::function<void()> prepare;  // what stands in the target folder before
        const char* said;
    } cases[] = {
        {"a file, then a folder of that name", {{"ok.txt", "1"}, {"a", "x"}, {"a\\b", "y"}}, [] {},
         "qdbpack: refusing to extract \"a\": other entries need it as a folder"},
        {"a folder, then a file of that name", {{"a\\b", "y"}, {"a", "x"}, {"z.txt", "1"}}, [] {},
         "qdbpack: refusing to extract \"a\": other entries need it as a folder"},
        {"a file where a folder goes", {{"ok.txt", "1"}, {"x\\y", "y"}},
         [&] { WriteText(target / "x", "mine"); }, "qdbpack: cannot extract into "},
        {"a folder where a file goes", {{"ok.txt", "1"}, {"f", "y"}},
         [&] { fs::create_directories(target / "f"); }, "qdbpack: cannot extract \"f\": "},
        {"a symlink leading out", {{"ok.txt", "1"}, {"link\\passwd", "owned"}},
         [&] {
             fs::create_directories(target);
             fs::create_directories(dir / "elsewhere");
             fs::create_symlink(dir / "elsewhere", target / "link");
         },
         "qdbpack: cannot extract into "},
        {"a name leading out", {{"ok.txt", "1"}, {"..\\up.txt", "x"}}, [] {},
         "qdbpack: refusing to extract \"..\\up.txt\": it leads outside the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(target);
        fs::remove_all(dir / "elsewhere");
        c.prepare();
        using Files = std::map<std::string, std::string>;
        // Snapshots taken before the run; a refused extract must leave both unchanged.
        const Files before = fs::exists(target) ? Tree(target) : Files();
        const size_t itemsBefore = fs::exists(target) ? Items(target) : 0;
        ASSERT_TRUE(WriteDemoArchive((dir / "bad.qdb").string(), c.entries));
        ToolRun run = Qdbpack("--extract " + Quoted(dir / "bad.qdb") + " " + Quoted(target));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output.rfind(c.said, 0), 0u) << run.output;
        EXPECT_EQ(Lines(run.output), 1) << run.output;
        if (fs::exists(target)) {
            EXPECT_EQ(Tree(target), before);
            EXPECT_EQ(Items(target), itemsBefore) << "no staging folder left";
        }
        EXPECT_FALSE(fs::exists(dir / "elsewhere" / "passwd"));
        EXPECT_FALSE(fs::exists(dir / "up.txt"));
    }
}

// Stopped while it writes, qdbpack leaves neither the archive nor its
// temporary file, and ends with the signal's exit code.
TEST_F(QdbpackTest, ASignalWhileWritingLeavesNoTemporaryFile)
{
    WriteText(dir / "src" / "demo.lua", "Render = {}");
    // Seeking to 256 MiB minus one and writing one byte makes a large file that costs little disk
    // where holes are supported, so the write lasts long enough to be interrupted.
    std::ofstream(dir / "src" / "big.bin").seekp((256 << 20) - 1) << 'x';  // sparse, quick to make
    fs::create_directories(dir / "out");
    const std::string src = (dir / "src").string(), archive = (dir / "out" / "demo.qdb").string();
    // fork and execl, rather than system, give the test the tool's own pid to signal.
    const pid_t pid = fork();
    if (pid == 0) {
        execl(ASTER_BINARY_DIR "/qdbpack", "qdbpack", src.c_str(), "-o", archive.c_str(), nullptr);
        // Reached only if exec fails; _exit skips the exit handlers the child inherited from the
        // test process.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    bool writing = false;
    // WNOHANG returns 0 while the child runs; the loop polls every 200 microseconds until anything
    // appears in out or the child ends.
    while (!writing && waitpid(pid, &status, WNOHANG) == 0) {
        writing = !fs::is_empty(dir / "out");
        usleep(200);
    }
    if (!writing)
        GTEST_SKIP() << "qdbpack ended before its temporary file was seen";
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // A normal exit with 128 + SIGTERM (143) means the tool caught the signal, cleaned up and
    // exited itself, rather than being killed by it.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST_F(QdbpackTest, ExtractReplacesFilesThatAreThere)
{
    WriteText(dir / "out" / "a" / "b.txt", "old");
    WriteText(dir / "out" / "keep.txt", "mine");
    ASSERT_TRUE(WriteDemoArchive((dir / "new.qdb").string(), {{"a\\b.txt", "new"}, {"c.txt", "c"}}));
    ToolRun run = Qdbpack("--extract " + Quoted(dir / "new.qdb") + " " + Quoted(dir / "out"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // b.txt is overwritten, c.txt is added and keep.txt, which the archive does not name, stays.
    std::map<std::string, std::string> expected = {{"a/b.txt", "new"}, {"c.txt", "c"}, {"keep.txt", "mine"}};
    EXPECT_EQ(Tree(dir / "out"), expected);
    // Three items, a, c.txt and keep.txt, mean no staging folder remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 3) << "no staging left";
}

TEST_F(QdbpackTest, ListShowsControlCharactersEscaped)
{
    ASSERT_TRUE(WriteDemoArchive((dir / "names.qdb").string(),
                                 {{"clear\x1b[2J.png", "x"},
                                  {"forged\n         9  demo.lua", "y"},
                                  {"\xc3\xa9t\xc3\xa9", "z"}}));
    ToolRun list = Qdbpack("--list " + Quoted(dir / "names.qdb"));
    EXPECT_EQ(list.exitCode, 0);
    // Control bytes print as \xNN, so ESC shows as \x1b and a newline as \x0a, keeping the forged
    // name on one line; bytes above 0x7F pass through unchanged.
    EXPECT_EQ(list.output, "         1  clear\\x1b[2J.png\n"
                           "         1  forged\\x0a         9  demo.lua\n"
                           "         1  \xc3\xa9t\xc3\xa9\n");
}
