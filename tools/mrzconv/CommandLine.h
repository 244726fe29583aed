// Reading mrzconv's command line into ConvertOptions.
#pragma once

#include "ConvertOptions.h"

#include <string>
#include <vector>

namespace Mrzconv {

// False with a one-line reason in error when the arguments do not make a
// run (unknown option, missing value, a number that does not read).
bool ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options, std::string& error);

// The --help text.
const char* UsageText();

}  // namespace Mrzconv
