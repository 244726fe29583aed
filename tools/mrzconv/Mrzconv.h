// One run of the mrzconv tool, callable from tests: arguments in, exit
// code out (0 on success).
#pragma once

#include <string>
#include <vector>

namespace Mrzconv {

int RunMrzconv(const std::vector<std::string>& args);

}  // namespace Mrzconv
