#include "Report.h"

#include "Core/PrintableText.h"

#include <cstdio>

// Messages carry names from the model file (nodes, meshes, clips, textures):
// their control characters are escaped, so a name cannot clear the terminal
// or forge a line of its own.
namespace Mrzconv {

void ReportError(const std::string& message)
{
    fprintf(stderr, "mrzconv: %s\n", Aster::Printable(message).c_str());
}

void ReportWarning(const std::string& message)
{
    fprintf(stderr, "mrzconv: warning: %s\n", Aster::Printable(message).c_str());
}

}  // namespace Mrzconv
