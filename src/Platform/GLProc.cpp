/*
 * Holds, in file-scope state, the resolver, extension string and capabilities a backend installs,
 * for the getters to read. Until SetGLProcResolver runs, lookups give null, the extensions "" and
 * the capabilities their defaults.
 */
#include "Platform/GLProc.h"

namespace {
GLProcResolver currentResolver = nullptr;
const char* currentExtensions = "";
PlatformCapabilities currentCapabilities;
}  // namespace

void SetGLProcResolver(GLProcResolver resolver, const char* platformExtensions,
                       const PlatformCapabilities& capabilities)
{
    currentResolver = resolver;
    // Only the pointer is kept, so the caller's string must outlive it.
    currentExtensions = platformExtensions ? platformExtensions : "";
    currentCapabilities = capabilities;
}

void* GetGLProcAddress(const char* name)
{
    return currentResolver ? currentResolver(name) : nullptr;
}

const char* GetPlatformExtensions()
{
    return currentExtensions;
}

const PlatformCapabilities& GetPlatformCapabilities()
{
    return currentCapabilities;
}
