// Ctrl-C and SIGTERM, one mechanism for the whole program. The first signal
// sets a flag that the parts doing long work read (the script host's
// instruction hook, the message loop, the capture's frame loop), so the
// process ends through its normal path. Work stuck in a native call never
// reads it: a short grace after the signal, or a second signal, ends the
// process at once.
#pragma once

constexpr unsigned kInterruptGraceSeconds = 3;

// Installs the handlers; call before SDL starts, so it keeps them.
void InstallInterruptHandlers();

// The signal that asked the process to end, or 0.
int InterruptSignal();

// What the process exits with after that signal: 128 + its number.
int InterruptExitCode();
