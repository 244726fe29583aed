#include "Report.h"

#include <cstdio>

namespace Mrzconv {

void ReportError(const std::string& message)
{
    fprintf(stderr, "mrzconv: %s\n", message.c_str());
}

void ReportWarning(const std::string& message)
{
    fprintf(stderr, "mrzconv: warning: %s\n", message.c_str());
}

}  // namespace Mrzconv
