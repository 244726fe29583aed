// --strict: the first error entry a demo logs ends the run with a non-zero
// exit code and a line on standard error that says why. Live play exits at
// once; a capture asks between its steps (StrictFailure), so that it fails
// through its usual path, which removes an unfinished video. The errors
// heard are the demo's own, as its context collects them.
#pragma once

#include <string>

class DemoContext;

// Live play: from now on, an error entry of the demo ends the run at once.
void StopAtFirstError(DemoContext& context);

// A capture: the message of the demo's first error entry when strict is
// on; empty while there was none, and always without strict.
std::string StrictFailure(const DemoContext& context, bool strict);

// The exit code of a run that --strict ended.
constexpr int kStrictExitCode = 1;
