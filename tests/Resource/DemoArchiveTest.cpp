/*
 * Tests the demo archive format and its reader. BuildDemoArchive lays out a "QDB\0" tag, an entry
 * count, then each entry's size and zero-terminated name, and after all headers each entry's bytes
 * plus a zero byte. WriteDemoArchive puts that on disk, and a failed write leaves the old file and
 * no stray file. DemoArchive::Load or LoadBytes parse the block, and Find and ResourceFile then
 * match names exactly, with the later of two equal names winning. A damaged table empties the
 * archive and prints one line with the offset. A path that is no readable file fails silently and
 * sets Problem(). Reads keep the bytes first read even after the file is replaced.
 */
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"

#include "CaptureStdout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Takes an explicit length so that embedded zero bytes survive, which a plain C string would cut
// off.
std::string Bytes(const char* text, size_t length)
{
    return std::string(text, length);
}

// Little-endian, lowest byte first: U32(2) gives bytes 02 00 00 00.
std::string U32(uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char(value >> shift & 0xFF));
    return bytes;
}

class DemoArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX, so each test gets its own directory, which TearDown
        // removes.
        char pattern[] = "/tmp/aster-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/demo.qdb";
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteRaw(const std::string& bytes)
    {
        // Writes the bytes unchecked, in binary mode, so tests can hand the reader damaged
        // archives.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The text a read of archive gives, or "(failed)"; checks the 0 byte
    // after the data.
    std::string Read(const std::string& name)
    {
        ResourceFile file(archive, name);
        if (!file.ok)
            return "(failed)";
        // The reader promises a zero byte just past the data, so text entries can be used as C
        // strings.
        EXPECT_EQ(file.data[file.size], 0) << name;
        return std::string(reinterpret_cast<const char*>(file.data), file.size);
    }

    std::string dir;
    std::string path;
    DemoArchive archive;
};

}  // namespace

TEST(ArchiveWriter, LaysOutHeadersThenDataBlocks)
{
    std::string bytes;
    ASSERT_TRUE(BuildDemoArchive({{"a", "xy"}, {"dir\\b", ""}}, bytes));
    // Trace: tag, count 2, size 2, "a\0", size 0, "dir\\b\0", then the data "xy\0" and the empty
    // entry's lone "\0". All headers come before any data block.
    std::string expected = Bytes("QDB\0", 4) + U32(2) + U32(2) + Bytes("a\0", 2) + U32(0)
        + Bytes("dir\\b\0", 6) + Bytes("xy\0", 3) + Bytes("\0", 1);
    EXPECT_EQ(bytes, expected);
}

TEST(ArchiveWriter, RefusesANameWithAZeroByte)
{
    std::string bytes;
    CaptureStdout out;
    EXPECT_FALSE(BuildDemoArchive({{Bytes("a\0b", 3), "x"}}, bytes));
    EXPECT_NE(out.Finish().find("[ERR] "), std::string::npos);
}

TEST_F(DemoArchiveTest, FailedWriteLeavesTheExistingArchiveAndNoTemporaryFile)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"demo.lua", "old"}}));
    CaptureStdout out;
    // Both the name with a zero byte and the missing directory must fail without touching the
    // existing archive.
    EXPECT_FALSE(WriteDemoArchive(path, {{Bytes("bad\0", 4), "new"}}));
    EXPECT_FALSE(WriteDemoArchive(dir + "/missing/demo.qdb", {{"demo.lua", "new"}}));
    out.Finish();
    // Only demo.qdb remains in the directory, so neither failed write left a temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    ASSERT_TRUE(archive.Load(path));
    EXPECT_EQ(Read("demo.lua"), "old");
}

TEST_F(DemoArchiveTest, ReadsGiveTheEntryBytesFollowedByAZeroByte)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"demo.lua", "Buffer = {}"},
                                           {"scenes\\a.mrz", Bytes("\x01\0\x02", 3)},
                                           {"b.fx", "x"}}));
    ASSERT_TRUE(archive.Load(path));
    EXPECT_EQ(Read("demo.lua"), "Buffer = {}");
    EXPECT_EQ(Read("scenes\\a.mrz"), Bytes("\x01\0\x02", 3));
    EXPECT_EQ(Read("b.fx"), "x");
    ResourceFile text(archive, "demo.lua");
    EXPECT_STREQ(reinterpret_cast<const char*>(text.data), "Buffer = {}");
}

TEST_F(DemoArchiveTest, FailedReadsSayWhichNameAndGiveNothing)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"demo.lua", "x"}, {"empty.fx", ""}, {"scenes\\a.mrz", "m"}}));
    ASSERT_TRUE(archive.Load(path));
    // Lookups are exact: an empty entry, a different case, '/' for '\\' and a trailing space all
    // fail.
    for (const char* name : {"absent", "empty.fx", "Demo.lua", "scenes/a.mrz", "demo.lua "}) {
        CaptureStdout out;
        ResourceFile file(archive, name);
        // Each failure prints its name on one line followed by a blank line.
        EXPECT_EQ(out.Finish(), std::string("[ERR] Failed load from QDB : ") + name + "\n\n");
        EXPECT_FALSE(file.ok) << name;
        EXPECT_EQ(file.data, nullptr) << name;
        EXPECT_EQ(file.size, 0u) << name;
    }
}

TEST_F(DemoArchiveTest, ArchiveWithoutEntriesOpensAndEveryReadFails)
{
    ASSERT_TRUE(WriteDemoArchive(path, {}));
    EXPECT_TRUE(archive.Load(path));
    EXPECT_TRUE(archive.Entries().empty());
    CaptureStdout out;
    EXPECT_EQ(Read("demo.lua"), "(failed)");
    EXPECT_EQ(out.Finish(), "[ERR] Failed load from QDB : demo.lua\n\n");
}

TEST_F(DemoArchiveTest, LaterEntryOfTheSameNameWins)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"demo.lua", "first"}, {"other", "o"}, {"demo.lua", "second"}}));
    ASSERT_TRUE(archive.Load(path));
    // Both "demo.lua" entries stay in Entries(), but reads give the later one.
    EXPECT_EQ(Read("demo.lua"), "second");
    EXPECT_EQ(Read("other"), "o");
    EXPECT_EQ(archive.Entries().size(), 3u);
}

TEST_F(DemoArchiveTest, MissingFileGivesAnEmptyArchiveQuietly)
{
    CaptureStdout out;
    // A missing file returns false but prints nothing.
    EXPECT_FALSE(archive.Load(dir + "/absent.qdb"));
    EXPECT_EQ(out.Finish(), "");
    EXPECT_TRUE(archive.Entries().empty());
}

TEST_F(DemoArchiveTest, ReopeningReplacesEverything)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"only-in-first", "1"}, {"shared", "old"}}));
    ASSERT_TRUE(archive.Load(path));
    std::string second = dir + "/second.qdb";
    ASSERT_TRUE(WriteDemoArchive(second, {{"shared", "new"}}));
    ASSERT_TRUE(archive.Load(second));
    // A second Load drops every entry of the first rather than merging.
    EXPECT_EQ(archive.Find("only-in-first"), nullptr);
    EXPECT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(Read("shared"), "new");
}

TEST_F(DemoArchiveTest, BytesAfterTheLastBlockAreIgnored)
{
    std::string bytes;
    ASSERT_TRUE(BuildDemoArchive({{"a", "xy"}}, bytes));
    // Parsing stops after the last data block, so appended bytes are not an error.
    WriteRaw(bytes + "trailing junk");
    ASSERT_TRUE(archive.Load(path));
    EXPECT_EQ(Read("a"), "xy");
}

TEST_F(DemoArchiveTest, NegativeCountGivesAnEmptyArchive)
{
    // A count of 0xFFFFFFFF is treated as negative: Load succeeds silently with no entries.
    WriteRaw(Bytes("QDB\0", 4) + U32(0xFFFFFFFF) + U32(1) + Bytes("a\0x\0", 4));
    CaptureStdout out;
    EXPECT_TRUE(archive.Load(path));
    EXPECT_EQ(out.Finish(), "");
    EXPECT_TRUE(archive.Entries().empty());
}

TEST_F(DemoArchiveTest, DamagedTableGivesAnEmptyArchiveAndOneLine)
{
    std::string head = Bytes("QDB\0", 4);
    struct {
        const char* what;
        std::string bytes;
        size_t offset;
    } cases[] = {
        {"cut header", head + Bytes("\x01\0", 2), 4},
        {"count past the end", head + U32(1000) + U32(1) + Bytes("a\0x\0", 4), 8},
        {"huge count", head + U32(0x7FFFFFFF) + U32(1) + Bytes("a\0x\0", 4), 8},
        {"size past the end", head + U32(1) + U32(100) + Bytes("a\0xy\0", 5), 14},
        {"size past the end by one", head + U32(1) + U32(2) + Bytes("a\0xy", 4), 14},
        {"huge size", head + U32(1) + U32(0xFFFFFFFF) + Bytes("a\0xy\0", 5), 14},
        {"unterminated name", head + U32(1) + U32(0) + "abcdefgh", 12},
        {"second size cut", head + U32(2) + U32(0) + Bytes("aaaaaaa\0\0\0\0", 11), 20},
        {"data without its 0 byte", head + U32(1) + U32(2) + Bytes("a\0xyz", 5), 14},
    };
    // Offsets count from the tag. The count is at 4, the first size at 8 and the first name at 12.
    // For "size past the end", "a\0" fills 12 and 13, so the data is reported at 14. For "second
    // size cut", "aaaaaaa\0" ends at 19 and the second size would start at 20.
    for (const auto& c : cases) {
        WriteRaw(c.bytes);
        CaptureStdout out;
        EXPECT_FALSE(archive.Load(path)) << c.what;
        std::string text = out.Finish();
        // The line must start with the archive's path.
        EXPECT_EQ(text.rfind("[ERR] Damaged demo archive " + path + ": ", 0), 0u) << c.what << ": " << text;
        EXPECT_NE(text.find(" at offset " + std::to_string(c.offset) + "\n\n"), std::string::npos)
            << c.what << ": " << text;
        // Exactly one entry, ending in a blank line, per damaged file.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << c.what;
        EXPECT_TRUE(archive.Entries().empty()) << c.what;
        // Swallows the failed-read line so it does not reach the test output.
        CaptureStdout quiet;
        EXPECT_EQ(Read("a"), "(failed)") << c.what;
    }
}

TEST(DemoArchive, LoadBytesTakesTheBlockAsIs)
{
    std::string bytes;
    ASSERT_TRUE(BuildDemoArchive({{"x", "1"}, {"y", ""}}, bytes));
    DemoArchive archive;
    // LoadBytes parses an in-memory block, with the label standing where a path would appear.
    ASSERT_TRUE(archive.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "memory"));
    ASSERT_EQ(archive.Entries().size(), 2u);
    EXPECT_EQ(archive.Entries()[0].name, "x");
    EXPECT_EQ(archive.Entries()[1].name, "y");
    EXPECT_EQ(archive.Entries()[1].size, 0u);
    // Find returns a pointer into Entries(), not a copy.
    EXPECT_EQ(archive.Find("x"), &archive.Entries()[0]);
}

// The archive is mapped, not copied: what it holds must stay as it was read
// while the file is replaced (as qdbpack replaces it) or the archive moves.
TEST_F(DemoArchiveTest, HeldArchiveKeepsItsBytesWhenTheFileIsReplacedOrItMoves)
{
    ASSERT_TRUE(WriteDemoArchive(path, {{"a", "old"}}));
    ASSERT_TRUE(archive.Load(path));
    ASSERT_TRUE(WriteDemoArchive(path, {{"a", "new, and longer"}}));
    EXPECT_EQ(Read("a"), "old");
    // Moving out and back must carry the held bytes along with the archive.
    DemoArchive moved = std::move(archive);
    archive = std::move(moved);
    EXPECT_EQ(Read("a"), "old");
}

TEST_F(DemoArchiveTest, WhatIsNoArchiveFileFailsQuietlyAndAnEmptyFileIsDamaged)
{
    ASSERT_EQ(mkfifo((dir + "/fifo.qdb").c_str(), 0600), 0);  // opening it must not wait for a writer
    fs::create_directory(dir + "/folder.qdb");
    for (const char* name : {"/fifo.qdb", "/folder.qdb"}) {
        CaptureStdout out;
        EXPECT_FALSE(archive.Load(dir + name)) << name;
        EXPECT_EQ(out.Finish(), "") << name;
        // These failures print nothing but leave their reason in Problem().
        EXPECT_EQ(archive.Problem(), "cannot read the demo archive " + dir + name);
    }
    // A zero-length file is readable, so it counts as damaged rather than absent.
    WriteRaw("");
    CaptureStdout out;
    EXPECT_FALSE(archive.Load(path));
    EXPECT_NE(out.Finish().find("Damaged demo archive"), std::string::npos);
}
