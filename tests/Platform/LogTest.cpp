#include "Platform/Log.h"

#include "CaptureStdout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

TEST(Log, EachLevelHasItsPrefixAndEndsWithAnEmptyLine)
{
    CaptureStdout out;
    LogError("disk %d", 1);
    LogWarning("careful");
    LogInfo("hello %s", "there");
    LogDebug("never seen");
    EXPECT_EQ(out.Finish(), "[ERR] disk 1\n\n[WRN] careful\n\n[INF] hello there\n\n");
}

// A driver's info log or a script's error text ends in its own line feeds:
// the entry still ends with one empty line, not more.
TEST(Log, MessageEndingInLineFeedsEndsWithOneEmptyLine)
{
    CaptureStdout out;
    LogInfo("line\n");
    LogError("InfoLog:\n%s\n", "0:3(1): error: x\n");
    LogWarning("inner\nlines\n\n");
    EXPECT_EQ(out.Finish(), "[INF] line\n\n[ERR] InfoLog:\n0:3(1): error: x\n\n[WRN] inner\nlines\n\n");
}

// A sink's errors are the error entries and direct error messages, nothing
// else.
TEST(Log, SinkSeesErrorEntriesAndErrorMessagesAsErrors)
{
    std::vector<std::string> hooked;
    const LogProblemListener sink = [&](const char* level, const char* message) {
        if (std::string(level) == "[ERR]")
            hooked.push_back(message);
    };
    CaptureStdout out;
    {
        LogSinkScope scope(sink);
        LogError("broken %d", 1);
        LogWarning("careful");
        LogInfo("fine");
        PrintOut("banner\n");
        PrintOutError("ERROR: %s\n", "demo.lua:8: '}' expected");
    }
    LogError("after");
    EXPECT_EQ(out.Finish(), "[ERR] broken 1\n\n[WRN] careful\n\n[INF] fine\n\nbanner\n"
                            "ERROR: demo.lua:8: '}' expected\n[ERR] after\n\n");
    EXPECT_EQ(hooked, (std::vector<std::string>{"broken 1", "ERROR: demo.lua:8: '}' expected\n"}));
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

TEST(Log, SinkHearsErrorsAndWarnings)
{
    std::string heard;
    const LogProblemListener sink = [&](const char* level, const char* message) {
        heard += std::string(level) + message + ";";
    };
    CaptureStdout out;
    {
        LogSinkScope scope(sink);
        LogError("bad %d", 1);
        LogInfo("fine");
        LogWarning("odd");
        PrintOut("plain");
        PrintOutError("ERROR: %s", "script");
    }
    LogError("unheard");
    out.Finish();
    EXPECT_EQ(heard, "[ERR]bad 1;[WRN]odd;[ERR]ERROR: script;");
}

// Scopes nest, the inner sink hearing alone, and each sink hears only the
// thread that made its scope: two demos working side by side hear their own.
TEST(Log, SinkHearsItsOwnScopeAndThread)
{
    std::string outer;
    std::string inner;
    std::string other;
    const LogProblemListener outerSink = [&](const char*, const char* message) { outer += message; };
    const LogProblemListener innerSink = [&](const char*, const char* message) { inner += message; };
    const LogProblemListener otherSink = [&](const char*, const char* message) { other += message; };
    CaptureStdout out;
    {
        LogSinkScope scope(outerSink);
        LogError("a");
        {
            LogSinkScope nested(innerSink);
            LogError("b");
            std::thread([&] {
                LogSinkScope own(otherSink);
                LogError("c");
            }).join();
            std::thread([] { LogError("d"); }).join();
        }
        LogError("e");
    }
    out.Finish();
    EXPECT_EQ(outer, "ae");
    EXPECT_EQ(inner, "b");
    EXPECT_EQ(other, "c");
}
