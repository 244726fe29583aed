#include "App/CommandLine.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

using Action = CommandLineOptions::Action;

CommandLineOptions Failure(std::string message)
{
    CommandLineOptions options;
    options.action = Action::Error;
    options.error = "aster3: " + std::move(message);
    return options;
}

bool IsReadableFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

}  // namespace

CommandLineOptions ParseCommandLine(int argc, const char* const* argv)
{
    CommandLineOptions options;
    bool demoGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            options.action = Action::Help;
            return options;
        }
        if (arg == "--version") {
            options.action = Action::Version;
            return options;
        }
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--demo") {
            if (demoGiven)
                return Failure("--demo given more than once");
            if (i + 1 >= argc)
                return Failure("--demo needs the path of a demo archive");
            options.demoPath = argv[++i];
            demoGiven = true;
        } else {
            return Failure("unknown option '" + std::string(arg) + "' (see aster3 --help)");
        }
    }
    if (options.fullscreen && !demoGiven)
        return Failure("--fullscreen needs --demo PATH (the launcher has its own choice)");
    if (!demoGiven)
        return options;
    if (!IsReadableFile(options.demoPath))
        return Failure("cannot read the demo archive '" + options.demoPath + "'");
    options.action = Action::PlayDemo;
    return options;
}

std::string CommandLineHelp()
{
    return "Usage: aster3 [--demo PATH [--fullscreen]]\n"
           "Plays a real-time demo. Without options it shows the launcher and plays\n"
           "demo.qdb from the program's folder.\n"
           "\n"
           "  --demo PATH    play the demo archive PATH at once in a 1280x720 window;\n"
           "                 the music file it names is looked up beside PATH\n"
           "  --fullscreen   with --demo: play in full screen\n"
           "  --help         show this text and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Keys: Escape quits, F toggles full screen.\n";
}
