#pragma once

#include <string>

// The folder of the running executable, ending in '/'. Empty when unknown.
std::string ExecutableFolder();
