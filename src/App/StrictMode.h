// --strict: the first error entry of the log ends the run with a non-zero
// exit code and a line on standard error that says why. Live play exits at
// once; a capture asks between its steps, so that it fails through its
// usual path, which removes an unfinished video.
#pragma once

#include <string>

enum class StrictStop { AtOnce, WhenAsked };

// From now on, an error entry ends the run as `stop` says.
void EnableStrict(StrictStop stop);

// The message of the first error entry since EnableStrict(WhenAsked), empty
// while there was none.
std::string StrictFailure();

// The exit code of a run that --strict ended.
constexpr int kStrictExitCode = 1;
