// mrzconv's messages: errors and warnings go to standard error as one line
// each, so that the tables on standard output stay clean.
#pragma once

#include <string>

namespace Mrzconv {

void ReportError(const std::string& message);
void ReportWarning(const std::string& message);

}  // namespace Mrzconv
