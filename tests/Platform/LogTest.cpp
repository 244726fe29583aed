#include "Platform/Log.h"

#include "CaptureStdout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

TEST(Log, EachLevelHasItsPrefixAndEndsWithAnEmptyLine)
{
    CaptureStdout out;
    LogError("disk %d", 1);
    LogWarning("careful");
    LogInfo("hello %s", "there");
    LogDebug("never seen");
    EXPECT_EQ(out.Finish(), "[ERR] disk 1\n\n[WRN] careful\n\n[INF] hello there\n\n");
}

TEST(Log, MessageWithItsOwnLineFeedEndsWithTwo)
{
    CaptureStdout out;
    LogInfo("line\n");
    EXPECT_EQ(out.Finish(), "[INF] line\n\n\n");
}

TEST(Log, LongMessageIsCutAt4095Characters)
{
    std::string longText(5000, 'x');
    CaptureStdout out;
    LogError("%s", longText.c_str());
    EXPECT_EQ(out.Finish(), "[ERR] " + std::string(4095, 'x') + "\n\n");
}

TEST(Log, OutputIsCompleteWhenTheProcessEndsAtOnce)
{
    // _exit skips stdio's flush at exit: the entry must already be written.
    CaptureStdout out;
    pid_t child = fork();
    if (child == 0) {
        LogInfo("flushed");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(out.Finish(), "[INF] flushed\n\n");
}
