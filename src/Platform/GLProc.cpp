#include "Platform/GLProc.h"

namespace {
GLProcResolver currentResolver = nullptr;
const char* currentExtensions = "";
}  // namespace

void SetGLProcResolver(GLProcResolver resolver, const char* platformExtensions)
{
    currentResolver = resolver;
    currentExtensions = platformExtensions ? platformExtensions : "";
}

void* GetGLProcAddress(const char* name)
{
    return currentResolver ? currentResolver(name) : nullptr;
}

const char* GetPlatformExtensions()
{
    return currentExtensions;
}
