#include "Platform/FolderWatcher.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FolderWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("aster_watch_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        Write("demo.lua", "a");
        ASSERT_TRUE(watcher.Watch(dir.string()));
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
    FolderWatcher watcher;
};

using Changes = std::set<std::string>;

}  // namespace

// inotify queues an event when the call that causes it returns, so each
// change is there at the next look without waiting.
TEST_F(FolderWatcherTest, EachSaveIsReportedOnceByItsPathBelowTheFolder)
{
    EXPECT_EQ(watcher.TakeChanges(), Changes{});
    Write("demo.lua", "b");
    Write("sub/a.fx", "c");
    EXPECT_EQ(watcher.TakeChanges(), (Changes{"demo.lua", "sub/a.fx"}));
    EXPECT_EQ(watcher.TakeChanges(), Changes{});
}

// An editor writes a temporary file and renames it over the original: the
// original is reported once (the temporary name too; nothing reads it).
TEST_F(FolderWatcherTest, TemporaryFileThenRenameGivesTheSavedName)
{
    Write("sub/.a.fx.swp", "x");
    Write("sub/.a.fx.swp", "xy");
    fs::rename(dir / "sub/.a.fx.swp", dir / "sub/a.fx");
    Changes changes = watcher.TakeChanges();
    EXPECT_EQ(changes.count("sub/a.fx"), 1u);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(FolderWatcherTest, FoldersMadeLaterAndDeletedFilesCount)
{
    fs::create_directories(dir / "new/deep");
    EXPECT_EQ(watcher.TakeChanges(), Changes{});  // a folder alone is no change
    Write("new/deep/t.png", "p");
    fs::remove(dir / "demo.lua");
    EXPECT_EQ(watcher.TakeChanges(), (Changes{"demo.lua", "new/deep/t.png"}));
}

// More events than the kernel queues: the loss is reported once, and a
// folder made among the lost events is watched from then on.
TEST_F(FolderWatcherTest, AnOverflowIsReportedOnceAndLaterFoldersAreWatched)
{
    int queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    for (int i = 0; i < queued / 2 + 16; ++i)  // a create and a close each
        Write("sub/f" + std::to_string(i), "x");
    fs::create_directories(dir / "late");
    Write("late/a.fx", "x");
    watcher.TakeChanges();
    EXPECT_TRUE(watcher.TakeOverflow());
    EXPECT_FALSE(watcher.TakeOverflow());
    Write("late/b.fx", "y");
    EXPECT_EQ(watcher.TakeChanges(), Changes{"late/b.fx"});
    EXPECT_FALSE(watcher.TakeOverflow());
}

TEST(FolderWatcher, MissingFolderFails)
{
    FolderWatcher watcher;
    EXPECT_FALSE(watcher.Watch("/nonexistent/aster"));
    EXPECT_EQ(watcher.TakeChanges(), Changes{});
}
