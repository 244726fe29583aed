/*
 * The first SIGINT or SIGTERM only records its number and arms an alarm; that alarm, or any second
 * signal, ends the process at once with 128 plus a signal number.
 */
#include "Platform/Interrupt.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t received = 0;

// Only async-signal-safe calls here.
void OnGraceOver(int)
{
    _exit(128 + received);
}

void OnInterrupt(int signal)
{
    if (received != 0)
        _exit(128 + signal);
    received = signal;
    alarm(kInterruptGraceSeconds);
}

}  // namespace

void InstallInterruptHandlers()
{
    signal(SIGALRM, OnGraceOver);
    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
}

int InterruptSignal()
{
    return received;
}

int InterruptExitCode()
{
    return 128 + received;
}
