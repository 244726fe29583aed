// Option parsing, and the player binary's answers to bad options.
#include "App/CommandLine.h"
#include "App/DemoStart.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Action = CommandLineOptions::Action;

CommandLineOptions Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "aster3");
    return ParseCommandLine(int(args.size()), args.data());
}

// A readable file and an unreadable one in a fresh folder.
class CommandLineFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/aster3-cmdline-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        readable = folder + "/intro.qdb";
        std::ofstream(readable) << "x";
    }
    void TearDown() override
    {
        std::remove(readable.c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
    std::string readable;
};

}  // namespace

TEST_F(CommandLineFiles, ActionsOfValidCommandLines)
{
    struct Case {
        std::vector<const char*> args;
        Action action;
        bool fullscreen;
    } cases[] = {
        {{}, Action::Launcher, false},
        {{"--demo", readable.c_str()}, Action::PlayDemo, false},
        {{"--demo", readable.c_str(), "--fullscreen"}, Action::PlayDemo, true},
        {{"--fullscreen", "--demo", readable.c_str()}, Action::PlayDemo, true},
        {{"--help"}, Action::Help, false},
        {{"--version"}, Action::Version, false},
        {{"--demo", readable.c_str(), "--help"}, Action::Help, false},
    };
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(options.action, c.action) << options.error;
        if (c.action == Action::PlayDemo) {
            EXPECT_EQ(options.demoPath, readable);
            EXPECT_EQ(options.fullscreen, c.fullscreen);
        }
    }
}

TEST_F(CommandLineFiles, BadCommandLinesGiveOneLineErrors)
{
    std::string missing = folder + "/missing.qdb";
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"demo.qdb"}, "demo.qdb"},
        {{"--demo"}, "--demo"},
        {{"--demo", missing.c_str()}, "missing.qdb"},
        {{"--demo", folder.c_str()}, folder.c_str()},  // a folder is no archive
        {{"--demo", readable.c_str(), "--demo", readable.c_str()}, "--demo"},
        {{"--fullscreen"}, "--fullscreen"},
    };
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        SCOPED_TRACE(c.mentions);
        EXPECT_EQ(options.action, Action::Error);
        EXPECT_NE(options.error.find(c.mentions), std::string::npos) << options.error;
        EXPECT_EQ(options.error.find('\n'), std::string::npos);
    }
}

TEST_F(CommandLineFiles, UnreadableArchiveIsAnError)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    chmod(readable.c_str(), 0);
    EXPECT_EQ(Parse({"--demo", readable.c_str()}).action, Action::Error);
}

TEST(CommandLine, HelpNamesEveryOption)
{
    std::string help = CommandLineHelp();
    for (const char* option : {"--demo PATH", "--fullscreen", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(DemoLocation, FolderOfTheArchiveReplacesTheExecutablesFolder)
{
    DemoLocation absolute = DemoLocationOf("/srv/demos/party.qdb");
    EXPECT_EQ(absolute.folder, "/srv/demos/");
    EXPECT_EQ(absolute.archive, "party.qdb");

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    DemoLocation relative = DemoLocationOf("party.qdb");
    EXPECT_EQ(relative.folder, std::string(cwd) + "/");
    EXPECT_EQ(relative.archive, "party.qdb");

    EXPECT_TRUE(DemoLocation{}.folder.empty());
    EXPECT_EQ(DemoLocation{}.archive, "demo.qdb");
}
