#include "App/AsterWindow.h"
#include "App/Capture.h"
#include "App/CommandLine.h"
#include "App/Join.h"
#include "App/OptionTable.h"
#include "App/WebExport.h"
#include "Core/PrintableText.h"
#include "Demo/DemoStart.h"
#include "Platform/HugePageHeap.h"
#include "Platform/Log.h"
#include "Platform/Interrupt.h"

#include <cstdio>

namespace {

// Usage errors end the process before any window opens.
constexpr int kUsageError = 2;

// Standard output holds the path alone: the log, and what the demo's
// script prints, go to standard error. A name that would need escaping is
// refused rather than printed some way a reader could misread.
int PrintMusic(const std::string& demoPath)
{
    SetLogOutput(stderr);
    std::string path;
    if (!FindDemoMusic(DemoLocationOf(demoPath), path))
        return 1;
    if (Aster::Printable(path) != path) {
        LogError("the music's name %s cannot be printed as it is", Aster::Printable(path).c_str());
        return 1;
    }
    if (!path.empty())
        std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Page faults on fresh memory were a quarter of a start's processor
    // time; with huge pages for the heap a start of the sample demo takes
    // a seventh of them (HugePageHeap.h). Once, here, because it sets the
    // allocator of the whole process.
    UseHugePageHeap();
    CommandLineOptions options = ParseCommandLine(argc, argv);
    switch (options.action) {
    case CommandLineOptions::Action::Error:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return kUsageError;
    case CommandLineOptions::Action::Help:
        std::fputs(OptionHelp().c_str(), stdout);
        return 0;
    case CommandLineOptions::Action::PrintOptions:
        std::fputs(OptionList().c_str(), stdout);
        return 0;
    case CommandLineOptions::Action::Version:
        std::printf("aster3 %s\n", ASTER_VERSION);
        return 0;
    default:
        break;
    }
    if (options.action == CommandLineOptions::Action::Join)
        return RunJoin(options.joinOut, options.joinParts);
    if (options.action == CommandLineOptions::Action::PrintMusic)
        return PrintMusic(options.demoPath);
    InstallInterruptHandlers();
    PrintBanner();
    if (options.action == CommandLineOptions::Action::ExportWeb)
        return RunWebExport(options.demoPath, options.exportDir, options.resourceBudget, options.strict);
    if (options.action == CommandLineOptions::Action::Capture)
        return RunCapture(options.demoPath, options.capture, options.resourceBudget, options.strict);
    AsterWindow window;
    window.SetStartSecond(options.from);
    window.SetResourceBudget(options.resourceBudget);
    window.SetDevMode(options.dev);
    window.SetSyncEditor(options.syncHost, options.syncPort);
    window.SetPreviewScale(options.previewScale);
    window.SetStrict(options.strict);
    if (options.action == CommandLineOptions::Action::PlayDemo)
        window.PlayDemo(DemoLocationOf(options.demoPath), options.fullscreen);
    RunMessageLoop();
    return InterruptSignal() != 0 ? InterruptExitCode() : 0;
}
