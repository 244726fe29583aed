/*
 * Turns argv into CommandLineOptions: either an action with its settings, or Action::Error with
 * one message that starts with the program's name. --join is read apart from the rest, by
 * position. For everything else, ReadOptions collects each option from the option table into a
 * map. ChooseMode picks the mode from that map, and CheckOptionsOfMode rejects any option the mode
 * does not take. ParseCommandLine then converts the values and erases each one it has used. For a
 * capture, it hands what is left to ReadCaptureOptions, which checks each value and the
 * combinations.
 */
#include "App/CommandLine.h"

#include "App/OptionTable.h"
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
    // A folder or a missing path is refused before the open is tried, and the open then confirms
    // the file can be read.
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// The whole text must be the number.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    // from_chars refuses leading spaces, a '+' sign, and a '-' for unsigned types. The end check
    // refuses trailing text, so '30fps' fails.
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    // The split is at the first 'x': '1920x1080' gives 1920 and 1080, while '1920x1080x2' fails
    // because '1080x2' is not a whole number.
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
    // For doubles, from_chars accepts 'inf' and 'nan', so the finiteness check is needed as well
    // as the sign check.
    return ParseNumber(text, seconds) && std::isfinite(seconds) && seconds >= 0;
}

std::string BadValue(std::string_view option, std::string_view text)
{
    return "bad value '" + std::string(text) + "' for " + std::string(option) + " (see aster3 --help)";
}

// Checks the values of the capture options given in `values` and stores them.
std::string ReadCaptureOptions(const std::map<std::string_view, std::string_view>& values, CaptureOptions& capture)
{
    // The map yields options in name order, so when several values are bad, the first in that
    // order is the one reported.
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
        } else if (option == "--png-level") {
            valid = ParseNumber(text, capture.pngLevel) && capture.pngLevel >= 0 && capture.pngLevel <= kMaxPngLevel;
        } else if (option == "--video-preset") {
            capture.videoPreset = text;
            valid = IsVideoPreset(text);
        }
        if (!valid)
            return BadValue(option, text);
    }
    // to stays at its default of -1 unless --to is given, so only a given end is compared; --from
    // 10 --to 10 fails.
    if (capture.to >= 0 && capture.to <= capture.from)
        return "--to must be later than --from";
    if (IsOtherMediaPath(capture.out))
        return "cannot capture to '" + capture.out +
               "': give a video (.mp4, .mkv or .webm) or a folder name without extension for PNG frames";
    if (capture.noAudio && !IsVideoPath(capture.out))
        return "--no-audio needs a video (.mp4, .mkv or .webm); PNG frames have no sound";
    if (capture.noAudio && capture.shards > 0)
        return "--no-audio does not go with --shard: the join takes the shards' sound";
    if (capture.overwrite && IsVideoPath(capture.out))
        return "--overwrite is for a folder of PNG frames; a video is always replaced";
    if (values.count("--png-level") && IsVideoPath(capture.out))
        return "--png-level is for a folder of PNG frames, not a video";
    // The codec is taken from out's final encoding rather than judged from the extension.
    if (values.count("--video-preset") &&
        (!IsVideoPath(capture.out) || FinalVideoEncoding(capture.out, false, capture.videoPreset).codec != "h264"))
        return "--video-preset is for H.264 video (.mp4 or .mkv)";
    if (capture.lossless && !IsVideoPath(capture.out))
        return "--lossless needs a video (.mp4, .mkv or .webm); PNG frames are lossless";
    // The encoders store colour at half resolution.
    if (IsVideoPath(capture.out) && (capture.width % 2 != 0 || capture.height % 2 != 0))
        return "a video needs an even width and height, not " + std::to_string(capture.width) + "x" +
               std::to_string(capture.height);
    return {};
}

// --sync [HOST:]PORT, a numeric IPv6 host in brackets; empty: the
// editor's own default, 127.0.0.1:1338.
bool ParseSyncAddress(std::string_view text, std::string& host, uint16_t& port)
{
    // The defaults are set first, so an empty value, as from a bare --sync, keeps both of them.
    host = "127.0.0.1";
    port = 1338;
    if (text.empty())
        return true;
    // The split is at the last colon: '[::1]:9000' gives host ::1 and port 9000, and '9000' alone
    // keeps the default host.
    const size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view name = text.substr(0, colon);
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        host = name;
        text = text.substr(colon + 1);
    }
    // from_chars refuses a port above 65535 as out of range. 'host:' fails on its empty port, and
    // ':5' fails on its empty host.
    return !host.empty() && ParseNumber(text, port) && port != 0;
}

// --join OUT PART...: the video to make and the readable parts of it.
CommandLineOptions ParseJoin(int argc, const char* const* argv)
{
    // argv[1] is --join and argv[2] the output, so one part needs argc to be 4.
    if (argc < 4)
        return Failure("--join needs the video to make and the parts to join (see aster3 --help)");
    CommandLineOptions options;
    options.action = Action::Join;
    options.joinOut = argv[2];
    if (!IsVideoPath(options.joinOut))
        return Failure("--join makes a video (.mp4, .mkv or .webm), not '" + options.joinOut + "'");
    // Each part is checked for reading here, so a missing part fails before any work starts.
    for (int i = 3; i < argc; ++i) {
        if (!IsReadableFile(argv[i]))
            return Failure("cannot read the part '" + std::string(argv[i]) + "'");
        options.joinParts.push_back(argv[i]);
    }
    return options;
}

using Given = std::map<std::string_view, std::string_view>;  // option -> value ("" for a flag), each once

// "--capture OUT" for the capture mode, "--demo PATH" for play.
std::string ModeNeed(OptionMode mode)
{
    const char* option = ModeOption(mode);
    if (!option)
        return ModeDemo(mode);
    const OptionInfo& info = *FindOption(option);
    return *info.value ? std::string(option) + " " + info.value : option;
}

// The mode that the given options choose: play with --demo, the launcher
// without, unless an option of its own chooses one. A second such option
// is an error.
OptionMode ChooseMode(const Given& given, std::string& error)
{
    // The four mode options are looked at in this fixed order, not in the order they were typed.
    // Once the chosen mode has its own option, any further one ends the search with an error.
    OptionMode chosen = given.count("--demo") ? kPlayMode : kLauncherMode;
    for (OptionMode mode : {kDevMode, kCaptureMode, kPrintMusicMode, kExportWebMode}) {
        if (!given.count(ModeOption(mode)))
            continue;
        if (ModeOption(chosen)) {
            error = std::string(ModeOption(chosen)) + " needs " + ModeDemo(chosen) + " and no " + ModeOption(mode);
            return chosen;
        }
        chosen = mode;
    }
    // A mode that needs a demo still fails when --demo is absent, even if its own option was the
    // only one given.
    if (ModeDemo(chosen) && !given.count("--demo"))
        error = std::string(ModeOption(chosen)) + " needs " + ModeDemo(chosen);
    return chosen;
}

// One line for the first option given that the mode does not take; empty
// when there is none.
std::string CheckOptionsOfMode(const Given& given, OptionMode mode)
{
    for (const auto& [name, value] : given) {
        const OptionInfo& option = *FindOption(name);
        if (option.modes & mode)
            continue;
        // In a mode with its own option, a play option is reported as not going with that mode
        // rather than as needing a demo.
        if (ModeOption(mode) && option.modes & kPlayMode)
            return std::string(name) + " does not go with " + ModeOption(mode);
        // Otherwise, the message names the first mode in this order that takes the option.
        for (OptionMode needed : {kPlayMode, kCaptureMode, kDevMode, kPrintMusicMode, kExportWebMode})
            if (option.modes & needed)
                return std::string(name) + " needs " + ModeNeed(needed);
    }
    return {};
}

// Reads argv into given, each option once; the first option that answers
// at once (--help, --version, --print-options) ends the reading. One line
// in error for an unknown option, a value missing or an option twice.
const OptionInfo* ReadOptions(int argc, const char* const* argv, Given& given, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const OptionInfo* option = FindOption(argv[i]);
        if (!option) {
            error = "unknown option '" + std::string(argv[i]) + "' (see aster3 --help)";
            return nullptr;
        }
        // An option that answers alone returns at once, so nothing after it is checked: 'aster3
        // --help --bogus' shows the help.
        if (option->modes & kAloneMode)
            return option;
        // Only an option with a value is refused when repeated; a repeated flag just sets its
        // entry again.
        if (given.count(option->name) && *option->value) {
            error = std::string(option->name) + " given more than once";
            return nullptr;
        }
        // An optional value counts as left out at the end of argv or before a word that starts
        // with '-', so '--sync --demo x' gives --sync an empty value.
        const bool valueLeftOut = option->valueOptional && (i + 1 >= argc || argv[i + 1][0] == '-');
        if (valueLeftOut) {
            given[option->name] = "";
            continue;
        }
        if (*option->value && i + 1 >= argc) {
            error = std::string(option->name) + (option->name == std::string_view("--demo")
                                                     ? " needs the path of a demo archive or folder"
                                                     : " needs a value (see aster3 --help)");
            return nullptr;
        }
        // --export-web names the demo itself, as --demo would.
        if (option->name == std::string_view("--export-web")) {
            // --export-web takes two words: the demo, stored as if it came from --demo, and then
            // the folder as its own value.
            if (i + 2 >= argc || given.count("--demo")) {
                error = "--export-web needs the demo and the folder to write, and no --demo";
                return nullptr;
            }
            given["--demo"] = argv[++i];
        }
        given[option->name] = *option->value ? argv[++i] : "";
    }
    return nullptr;
}

}  // namespace

CommandLineOptions ParseCommandLine(int argc, const char* const* argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--join")
        return ParseJoin(argc, argv);
    Given values;
    std::string error;
    // The action follows from the name of the option that answers alone; every option read before
    // it is dropped.
    if (const OptionInfo* alone = ReadOptions(argc, argv, values, error)) {
        CommandLineOptions options;
        const std::string_view name = alone->name;
        options.action = name == "--help" ? Action::Help : name == "--version" ? Action::Version : Action::PrintOptions;
        return options;
    }
    if (!error.empty())
        return Failure(error);
    const OptionMode mode = ChooseMode(values, error);
    if (error.empty())
        error = CheckOptionsOfMode(values, mode);
    if (!error.empty())
        return Failure(error);
    CommandLineOptions options;
    // Flags are stored with empty values, so being present is enough to set them. They are then
    // erased, so the checks below and ReadCaptureOptions see only options that carry values.
    options.fullscreen = values.count("--fullscreen");
    options.strict = values.count("--strict");
    options.dev = mode == kDevMode;
    options.capture.lossless = values.count("--lossless");
    options.capture.noAudio = values.count("--no-audio");
    options.capture.overwrite = values.count("--overwrite");
    for (const char* flag : {"--fullscreen", "--strict", "--dev", "--lossless", "--no-audio", "--overwrite", "--print-music"})
        values.erase(flag);
    if (auto budget = values.find("--resource-budget"); budget != values.end()) {
        uint64_t mib = 0;
        // Keeping the value between 1 and 2^20 MiB means the shift into bytes stays within 64
        // bits: the largest value gives 2^40 bytes.
        if (!ParseNumber(budget->second, mib) || mib < 1 || mib > kMaxBudgetMiB)
            return Failure("bad value '" + std::string(budget->second) +
                           "' for --resource-budget: it needs a number of MiB, 1 to " + std::to_string(kMaxBudgetMiB));
        options.resourceBudget = mib << 20;
        values.erase(budget);
    }
    // A capture reads --from into its own options in ReadCaptureOptions, and other modes keep it
    // in options.from.
    if (mode != kCaptureMode && values.count("--from") && !ParseSeconds(values["--from"], options.from))
        return Failure(BadValue("--from", values["--from"]));
    if (auto sync = values.find("--sync"); sync != values.end()) {
        if (!ParseSyncAddress(sync->second, options.syncHost, options.syncPort))
            return Failure("bad value '" + std::string(sync->second) +
                           "' for --sync: it needs [HOST:]PORT, a port from 1 to 65535");
        values.erase(sync);
    }
    if (auto scale = values.find("--preview-scale"); scale != values.end()) {
        // The value is compared as exact text, so '02' and '1.0' are refused; the digit's value is
        // its character minus '0'.
        if (scale->second != "1" && scale->second != "2" && scale->second != "4")
            return Failure("bad value '" + std::string(scale->second) +
                           "' for --preview-scale: it needs 1 (full), 2 (a half) or 4 (a quarter)");
        options.previewScale = scale->second[0] - '0';
        values.erase(scale);
    }
    if (mode == kLauncherMode)
        return options;
    options.demoPath = values["--demo"];
    if (!CheckDemoArchive(options.demoPath, error))
        return Failure(error);
    if (options.dev && !std::filesystem::is_directory(options.demoPath))
        return Failure("--dev needs a demo folder, not the archive " + options.demoPath);
    // An export's folder plays from its data file, which no save changes.
    if (options.dev && !std::filesystem::exists(std::filesystem::path(options.demoPath) / "demo.lua"))
        return Failure("--dev needs a demo folder holding demo.lua, not the web export " + options.demoPath);
    if (mode == kCaptureMode) {
        // --demo is erased, so ReadCaptureOptions sees only the capture options, --capture among
        // them.
        values.erase("--demo");
        std::string captureError = ReadCaptureOptions(values, options.capture);
        if (!captureError.empty())
            return Failure(captureError);
    }
    if (mode == kExportWebMode) {
        options.exportDir = values["--export-web"];
        // ReadOptions has already required the folder's word, so this refuses only an empty one,
        // given as ''.
        if (options.exportDir.empty())
            return Failure(BadValue("--export-web", options.exportDir));
    }
    // Any mode left over, play or dev, plays the demo; dev is told apart by options.dev.
    options.action = mode == kCaptureMode       ? Action::Capture
                     : mode == kPrintMusicMode  ? Action::PrintMusic
                     : mode == kExportWebMode   ? Action::ExportWeb
                                                : Action::PlayDemo;
    return options;
}
