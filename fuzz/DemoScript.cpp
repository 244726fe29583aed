// A whole demo archive loaded and played by the Demo as the player does:
// demo.lua runs in its sandbox, every table is read back, the scenes,
// animations, images and effects it names are read from the archive, and
// frames are drawn at times spread over the demo. The scene renderer cannot
// do without GL (it ends the program when its built-in effect does not
// link), so this target runs on the headless context.
#include "FuzzQuiet.h"
#include "Demo/Demo.h"
#include "Resource/DemoArchive.h"
#include "Gfx/RenderContext.h"
#include "Platform/HeadlessWindow.h"

#include <cstdlib>
#include <filesystem>

namespace {

RenderContext* headlessContext = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    static HeadlessWindow window(256, 256);
    if (!window.IsValid())
        abort();
    window.MakeCurrent();
    headlessContext = new RenderContext();
    // Music files are looked up in the working directory: make it an empty one.
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "aster3-fuzz-demo";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Demo demo(*headlessContext);
    if (!demo.Context().Archive().LoadBytes(std::vector<uint8_t>(data, data + size), "fuzz.qdb"))
        return 0;
    demo.Reset();
    demo.LoadScript("demo.lua");
    demo.Resize(256, 256);
    demo.WarmUp();
    const double end = demo.endTime > 0 && demo.endTime < 1e6 ? demo.endTime : 10.0;
    for (double t : {0.25 * end, 0.5 * end, end - 0.01, end + 1}) {
        demo.Update(t);
        demo.Render(t);
    }
    return 0;
}
