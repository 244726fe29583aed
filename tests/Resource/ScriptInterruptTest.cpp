// SIGTERM ends a demo's load at any moment: a running script stops at the
// hook that counts its instructions, and work that never returns to the
// program ends after the grace. Each case runs in a child process.
#include "Platform/Interrupt.h"
#include "Resource/ScriptHost.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr int kScriptStopped = 7;  // the child's code when the script ended by itself

// Runs `work` in a child that signals a pipe when it starts, sends it
// SIGTERM, and returns its exit code (-1 when a signal ended it).
int ExitCodeAfterSigterm(int (*work)())
{
    int ready[2];
    if (pipe(ready) != 0)
        return -2;
    const pid_t child = fork();
    if (child == 0) {
        InstallInterruptHandlers();
        close(ready[0]);
        const bool told = write(ready[1], "x", 1) == 1;
        _exit(told ? work() : 0);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (!started)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int EndlessScript()
{
    ScriptAllowance allowance;
    allowance.Start({UINT64_MAX, 1e9});
    auto host = ScriptHost::Create(allowance, {UINT64_MAX, size_t(256) << 20, 1e9});
    const bool ran = host->RunChunk("while true do end");
    return ran ? 0 : kScriptStopped;
}

int StuckNativeCall()
{
    for (;;)
        pause();  // a call that never looks at the flag
}

}  // namespace

TEST(ScriptInterrupt, SigtermStopsAnEndlessScriptAtItsHook)
{
    EXPECT_EQ(ExitCodeAfterSigterm(EndlessScript), kScriptStopped);
}

TEST(ScriptInterrupt, SigtermEndsAStuckCallAfterTheGrace)
{
    EXPECT_EQ(ExitCodeAfterSigterm(StuckNativeCall), 128 + SIGTERM);
}
