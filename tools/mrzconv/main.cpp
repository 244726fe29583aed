// mrzconv: converts a model file into an MRZ scene for the player (see
// UsageText in CommandLine.cpp, or run mrzconv --help).
#include "Mrzconv.h"

int main(int argc, char** argv)
{
    return Mrzconv::RunMrzconv(std::vector<std::string>(argv + 1, argv + argc));
}
