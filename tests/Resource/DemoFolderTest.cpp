// Reading a demo folder as the player plays it: what refuses the read, and
// the line that says so.
#include "Resource/DemoFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

TEST(DemoFolder, RefusalsSayWhatHappenedAndNeverWait)
{
    char pattern[] = "/tmp/aster-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path demo = dir / "demo";
    struct {
        const char* name;
        std::function<void()> add;
        const char* said;
        const char* notSaid;
    } cases[] = {
        // qdbpack's option is no help to someone playing the folder.
        {"a link out", [&] { fs::create_symlink(dir / "secret", demo / "secret"); },
         "secret: its target lies outside ", "--skip-outside-links"},
        // Met before the FIFO itself, whose open would wait for a writer.
        {"a link to a FIFO inside", [&] {
             ASSERT_EQ(mkfifo((demo / "z.fifo").c_str(), 0600), 0);
             fs::create_symlink("z.fifo", demo / "a.pipe");
         }, "a.pipe: not a regular file", "4 GiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(demo);
        fs::create_directories(demo);
        std::ofstream(demo / "demo.lua") << "Render = {}";
        std::ofstream(dir / "secret") << "password";
        c.add();
        DemoFolderContents contents;
        std::string problem;
        EXPECT_FALSE(ReadDemoFolder(demo.string(), contents, problem));
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_EQ(problem.find(c.notSaid), std::string::npos) << problem;
        EXPECT_TRUE(contents.archive.empty());
    }
    fs::remove_all(dir);
}

// The files are bounded before any is read: the line names the largest.
TEST(DemoFolder, FilesPastTheBudgetAreRefusedBeforeTheyAreRead)
{
    char pattern[] = "/tmp/aster-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "demo.lua") << "Render = {}";
    std::ofstream(dir / "big.bin") << std::string(3000, 'b');
    std::ofstream(dir / "mid.bin") << std::string(2000, 'm');
    DemoFolderRules rules;
    DemoFolderContents contents;
    std::string problem;
    rules.maxBytes = 4000;
    EXPECT_FALSE(ReadDemoFolder(dir.string(), contents, problem, rules));
    EXPECT_NE(problem.find("over the demo's resource budget"), std::string::npos) << problem;
    EXPECT_NE(problem.find("the largest: big.bin (0.0 MiB), mid.bin (0.0 MiB), demo.lua"), std::string::npos)
        << problem;
    EXPECT_TRUE(contents.archive.empty());

    rules.maxBytes = 5011;  // all three, to the byte
    ASSERT_TRUE(ReadDemoFolder(dir.string(), contents, problem, rules)) << problem;
    DemoArchive archive;
    ASSERT_TRUE(archive.LoadBytes(contents.archive, dir.string()));
    ASSERT_EQ(contents.fileCount, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.Find("mid.bin")->data)), std::string(2000, 'm'));
    fs::remove_all(dir);
}
