#include "App/CommandLine.h"

#include "Demo/DemoStart.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

namespace {

using Action = CommandLineOptions::Action;

constexpr int kMaxFps = 1000;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;  // two frames of readback stay under 512 MiB
constexpr uint64_t kMaxBudgetMiB = uint64_t(1) << 20;  // 1 TiB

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

// The whole text must be the number.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    size_t x = text.find('x');
    return x != std::string_view::npos && ParseNumber(text.substr(0, x), width) &&
           ParseNumber(text.substr(x + 1), height);
}

// K/N with 1 <= K <= N.
bool ParseShard(std::string_view text, int& shard, int& shards)
{
    size_t slash = text.find('/');
    return slash != std::string_view::npos && ParseNumber(text.substr(0, slash), shard) &&
           ParseNumber(text.substr(slash + 1), shards) && shard >= 1 && shard <= shards;
}

bool ParseSeconds(std::string_view text, double& seconds)
{
    return ParseNumber(text, seconds) && std::isfinite(seconds) && seconds >= 0;
}

std::string BadValue(std::string_view option, std::string_view text)
{
    return "bad value '" + std::string(text) + "' for " + std::string(option) + " (see aster3 --help)";
}

// Checks the values of the capture options given in `values` and stores them.
std::string ReadCaptureOptions(const std::map<std::string_view, std::string_view>& values, CaptureOptions& capture)
{
    for (const auto& [option, text] : values) {
        bool valid = true;
        if (option == "--capture") {
            capture.out = text;
            valid = !text.empty();
        } else if (option == "--fps") {
            valid = ParseNumber(text, capture.fps) && capture.fps >= 1 && capture.fps <= kMaxFps;
        } else if (option == "--size") {
            valid = ParseSize(text, capture.width, capture.height) && capture.width >= kMinSide &&
                    capture.height >= kMinSide && capture.width <= kMaxSide && capture.height <= kMaxSide;
        } else if (option == "--from") {
            valid = ParseSeconds(text, capture.from);
        } else if (option == "--to") {
            valid = ParseSeconds(text, capture.to);
        } else if (option == "--shard") {
            valid = ParseShard(text, capture.shard, capture.shards);
        }
        if (!valid)
            return BadValue(option, text);
    }
    if (capture.to >= 0 && capture.to <= capture.from)
        return "--to must be later than --from";
    if (HasUnknownExtension(capture.out))
        return "cannot capture to '" + capture.out +
               "': give a video (.mp4, .mkv or .webm) or a folder name without extension for PNG frames";
    if (capture.noAudio && !IsVideoPath(capture.out))
        return "--no-audio needs a video (.mp4, .mkv or .webm); PNG frames have no sound";
    if (capture.noAudio && capture.shards > 0)
        return "--no-audio does not go with --shard: the join takes the shards' sound";
    if (capture.overwrite && IsVideoPath(capture.out))
        return "--overwrite is for a folder of PNG frames; a video is always replaced";
    if (capture.lossless && !IsVideoPath(capture.out))
        return "--lossless needs a video (.mp4, .mkv or .webm); PNG frames are lossless";
    // The encoders store colour at half resolution.
    if (IsVideoPath(capture.out) && (capture.width % 2 != 0 || capture.height % 2 != 0))
        return "a video needs an even width and height, not " + std::to_string(capture.width) + "x" +
               std::to_string(capture.height);
    return {};
}

bool TakesValue(std::string_view option)
{
    for (const char* name :
         {"--demo", "--capture", "--fps", "--size", "--from", "--to", "--shard", "--resource-budget"})
        if (option == name)
            return true;
    return false;
}

// --join OUT PART...: the video to make and the readable parts of it.
CommandLineOptions ParseJoin(int argc, const char* const* argv)
{
    if (argc < 4)
        return Failure("--join needs the video to make and the parts to join (see aster3 --help)");
    CommandLineOptions options;
    options.action = Action::Join;
    options.joinOut = argv[2];
    if (!IsVideoPath(options.joinOut))
        return Failure("--join makes a video (.mp4, .mkv or .webm), not '" + options.joinOut + "'");
    for (int i = 3; i < argc; ++i) {
        if (!IsReadableFile(argv[i]))
            return Failure("cannot read the part '" + std::string(argv[i]) + "'");
        options.joinParts.push_back(argv[i]);
    }
    return options;
}

}  // namespace

CommandLineOptions ParseCommandLine(int argc, const char* const* argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--join")
        return ParseJoin(argc, argv);
    CommandLineOptions options;
    std::map<std::string_view, std::string_view> values;  // option -> value, each option once
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            options.action = arg == "--version" ? Action::Version : Action::Help;
            return options;
        }
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--lossless") {
            options.capture.lossless = true;
        } else if (arg == "--no-audio") {
            options.capture.noAudio = true;
        } else if (arg == "--overwrite") {
            options.capture.overwrite = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--dev") {
            options.dev = true;
        } else if (arg == "--print-music") {
            options.action = Action::PrintMusic;
        } else if (TakesValue(arg)) {
            if (values.count(arg))
                return Failure(std::string(arg) + " given more than once");
            if (i + 1 >= argc)
                return Failure(std::string(arg) + (arg == "--demo" ? " needs the path of a demo archive or folder"
                                                                   : " needs a value (see aster3 --help)"));
            values[arg] = argv[++i];
        } else {
            return Failure("unknown option '" + std::string(arg) + "' (see aster3 --help)");
        }
    }
    if (auto budget = values.find("--resource-budget"); budget != values.end()) {
        uint64_t mib = 0;
        if (!ParseNumber(budget->second, mib) || mib < 1 || mib > kMaxBudgetMiB)
            return Failure("bad value '" + std::string(budget->second) +
                           "' for --resource-budget (see aster3 --help)");
        options.resourceBudget = mib << 20;
        values.erase(budget);
    }
    const bool demoGiven = values.count("--demo") != 0;
    const bool capture = values.count("--capture") != 0;
    const bool fromGiven = values.count("--from") != 0;
    if (options.action == Action::PrintMusic &&
        (!demoGiven || values.size() > 1 || options.fullscreen || options.strict || options.dev))
        return Failure("--print-music goes with --demo PATH alone");
    if (options.fullscreen && !demoGiven)
        return Failure("--fullscreen needs --demo PATH (the launcher has its own choice)");
    if (options.fullscreen && capture)
        return Failure("--fullscreen and --capture exclude each other");
    if (options.dev && (capture || !demoGiven))
        return Failure("--dev needs --demo FOLDER and no --capture");
    const bool captureFlag = options.capture.lossless || options.capture.noAudio || options.capture.overwrite;
    if (!capture && (values.size() > size_t(demoGiven) + size_t(fromGiven) || captureFlag))
        return Failure("--fps, --size, --to, --shard, --lossless, --no-audio and --overwrite need --capture OUT");
    if (options.strict && !demoGiven)
        return Failure("--strict needs --demo PATH");
    if (capture && !demoGiven)
        return Failure("--capture needs --demo PATH");
    if (!capture && fromGiven && !ParseSeconds(values["--from"], options.from))
        return Failure(BadValue("--from", values["--from"]));
    if (!demoGiven)
        return options;
    options.demoPath = values["--demo"];
    std::string problem;
    if (!CheckDemoArchive(options.demoPath, problem))
        return Failure(problem);
    if (options.dev && !std::filesystem::is_directory(options.demoPath))
        return Failure("--dev needs a demo folder, not the archive " + options.demoPath);
    if (capture) {
        values.erase("--demo");
        std::string error = ReadCaptureOptions(values, options.capture);
        if (!error.empty())
            return Failure(error);
    }
    if (options.action != Action::PrintMusic)
        options.action = capture ? Action::Capture : Action::PlayDemo;
    return options;
}

std::string CommandLineHelp()
{
    return "Usage: aster3 [--demo PATH [--fullscreen] [--strict]] [--from S]\n"
           "              [--resource-budget MIB]\n"
           "       aster3 --demo FOLDER --dev [--fullscreen] [--from S] [--resource-budget MIB]\n"
           "       aster3 --demo PATH --capture OUT [--fps N] [--size WxH] [--from S] [--to S]\n"
           "                                        [--shard K/N] [--lossless] [--no-audio]\n"
           "                                        [--overwrite] [--strict]\n"
           "                                        [--resource-budget MIB]\n"
           "       aster3 --join OUT PART...\n"
           "       aster3 --demo PATH --print-music\n"
           "Plays a real-time demo. Without options it shows the launcher and plays\n"
           "demo.qdb from the program's folder.\n"
           "\n"
           "  --demo PATH    play the demo archive PATH at once in a 1280x720 window;\n"
           "                 the music file it names is looked up beside PATH.\n"
           "                 PATH may be a demo folder (holding demo.lua): its files\n"
           "                 play as the archive qdbpack makes of them, the music is\n"
           "                 looked up in the folder, then beside it\n"
           "  --fullscreen   with --demo: play in full screen\n"
           "  --capture OUT  with --demo: render the demo off screen (no display and no\n"
           "                 sound card needed) at fixed time steps, frame by frame.\n"
           "                 OUT ending in .mp4, .mkv or .webm: a video with the music,\n"
           "                 encoded by ffmpeg; OUT without extension: a folder of\n"
           "                 numbered PNG frames (000000.png, 000001.png, ...), refused\n"
           "                 when it already holds frames; other extensions are refused\n"
           "  --fps N        with --capture: frames per second (default 60)\n"
           "  --size WxH     with --capture: frame size (default 1920x1080)\n"
           "  --from S       start at demo second S (default 0), the music sought there;\n"
           "                 with --capture: the demo second of the first frame\n"
           "  --to S         with --capture: demo second where the capture ends\n"
           "                 (default: the demo's end; needed when it has none)\n"
           "  --shard K/N    with --capture: render only the K-th of N equal runs of\n"
           "                 frames of the span. PNG frames keep their numbers in the\n"
           "                 whole span; a video shard writes the part OUT.shardKofN.mp4\n"
           "                 for --join\n"
           "  --lossless     with a video OUT: keep the frames exactly (H.264 at\n"
           "                 quantiser 0, lossless VP9); many times larger\n"
           "  --no-audio     with a video OUT: make it without sound; without this a\n"
           "                 demo whose music cannot be read fails the capture\n"
           "  --overwrite    with a PNG folder OUT: remove the frames it holds first\n"
           "                 (shards write over their own frames without asking)\n"
           "  --strict       with --demo: the first error line ends the run with exit\n"
           "                 code 1 and a line on standard error saying why\n"
           "  --join OUT PART...  put the parts of all N shards of a video capture\n"
           "                 together into the video OUT (the same kind of file as the\n"
           "                 shards' OUT) with the sound of the whole span; fails,\n"
           "                 naming the missing frames, unless every shard is there\n"
           "  --resource-budget MIB\n"
           "                 GPU memory (render buffers, textures) and decoded image\n"
           "                 pixels the demo may take, in MiB (default 2048); what\n"
           "                 would pass it is skipped with one log line\n"
           "  --dev          with --demo FOLDER: live development. Each file saved in\n"
           "                 the folder is applied at the next frame, the time and the\n"
           "                 music going on; what fails to load keeps its last good\n"
           "                 version. Keys: Space pauses and resumes, Left/Right step\n"
           "                 1 s (with Shift 10 s), Home goes to the start, [ and ] set\n"
           "                 a loop span's start and end at the current time, Backspace\n"
           "                 clears it, R reloads everything, Tab hides or shows the\n"
           "                 overlay\n"
           "  --print-music  with --demo alone: print the path of the music file the\n"
           "                 demo plays, relative to its folder (nothing when it has\n"
           "                 none), and exit; scripts/capture-farm asks it\n"
           "  -h, --help     show this text and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Keys: Escape quits, F toggles full screen.\n";
}
