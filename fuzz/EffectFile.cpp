// An .fx effect file read by Effect::Load without a GL context: the chunk
// runs in the sandboxed script host and every key is read; compiling and
// linking then find no shader entry points and fail quietly.
#include "Resource/ScriptHost.h"
#include "FuzzQuiet.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RenderContext context;  // no context is current: no entry points
    const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated, as from the archive
    Effect effect(context);
    effect.Load(text.c_str());  // on an allowance of its own, as a demo of its own
    return 0;
}
