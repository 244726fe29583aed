#include "App/AsterWindow.h"
#include "App/Capture.h"
#include "App/CommandLine.h"
#include "App/Join.h"
#include "App/StrictMode.h"
#include "Platform/Interrupt.h"

#include <cstdio>

namespace {

// Usage errors end the process before any window opens.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv)
{
    CommandLineOptions options = ParseCommandLine(argc, argv);
    switch (options.action) {
    case CommandLineOptions::Action::Error:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return kUsageError;
    case CommandLineOptions::Action::Help:
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    case CommandLineOptions::Action::Version:
        std::printf("aster3 %s\n", ASTER_VERSION);
        return 0;
    default:
        break;
    }
    if (options.action == CommandLineOptions::Action::Join)
        return RunJoin(options.joinOut, options.joinParts);
    InstallInterruptHandlers();
    PrintBanner();
    if (options.strict)
        EnableStrict(options.action == CommandLineOptions::Action::Capture ? StrictStop::WhenAsked
                                                                            : StrictStop::AtOnce);
    if (options.action == CommandLineOptions::Action::Capture)
        return RunCapture(options.demoPath, options.capture, options.resourceBudget);
    AsterWindow window;
    window.SetStartSecond(options.from);
    window.SetResourceBudget(options.resourceBudget);
    window.SetDevMode(options.dev);
    if (options.action == CommandLineOptions::Action::PlayDemo)
        window.PlayDemo(DemoLocationOf(options.demoPath), options.fullscreen);
    RunMessageLoop();
    return InterruptSignal() != 0 ? InterruptExitCode() : 0;
}
