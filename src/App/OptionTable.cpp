/*
 * Holds the player's options and modes as two constant tables. It answers lookups into them and
 * builds two texts from them. The help text has a usage line for each mode except kAloneMode, then
 * each option with its help indented to one column, then the key help. The script listing has one
 * tab-separated line per option. The order of kModes fixes both the order of the usage lines and
 * the order in which mode names are listed for an option.
 */
#include "App/OptionTable.h"

#include "App/KeyTable.h"

namespace {

// The three modes that play a demo given with --demo, so options shared by live play, development
// and capture name them once.
constexpr unsigned kDemoModes = kPlayMode | kDevMode | kCaptureMode;

// The help and the listing show the options in this order. An option appears in the usage line of
// each mode whose bit it holds.
constexpr OptionInfo kOptions[] = {
    {"--demo", "PATH", kDemoModes | kPrintMusicMode | kExportWebMode,
     "play the demo archive PATH at once in a 1280x720 window;\n"
     "the music file it names is looked up beside PATH.\n"
     "PATH may be a demo folder (holding demo.lua): its files\n"
     "play as the archive qdbpack makes of them, the music is\n"
     "looked up in the folder, then beside it"},
    {"--fullscreen", "", kPlayMode | kDevMode, "with --demo: play in full screen"},
    {"--capture", "OUT", kCaptureMode,
     "with --demo: render the demo off screen (no display and no\n"
     "sound card needed) at fixed time steps, frame by frame.\n"
     "OUT ending in .mp4, .mkv or .webm: a video with the music,\n"
     "encoded by ffmpeg; OUT without extension: a folder of\n"
     "numbered PNG frames (000000.png, 000001.png, ...), refused\n"
     "when it already holds frames; a name like another video,\n"
     "picture or sound file (x.avi, x.gif, x.png) is refused"},
    {"--fps", "N", kCaptureMode, "with --capture: frames per second (default 60)"},
    {"--size", "WxH", kCaptureMode, "with --capture: frame size (default 1920x1080)"},
    {"--from", "S", kLauncherMode | kDemoModes,
     "start at demo second S (default 0), the music sought there;\n"
     "with --capture: the demo second of the first frame"},
    {"--to", "S", kCaptureMode,
     "with --capture: demo second where the capture ends\n"
     "(default: the demo's end; needed when it has none)"},
    {"--shard", "K/N", kCaptureMode,
     "with --capture: render only the K-th of N equal runs of\n"
     "frames of the span. PNG frames keep their numbers in the\n"
     "whole span; a video shard writes the part OUT.shardKofN.mp4\n"
     "for --join"},
    {"--lossless", "", kCaptureMode,
     "with a video OUT: keep the frames exactly (H.264 at\n"
     "quantiser 0, lossless VP9); many times larger"},
    {"--no-audio", "", kCaptureMode,
     "with a video OUT: make it without sound; without this a\n"
     "demo whose music cannot be read fails the capture"},
    {"--png-level", "N", kCaptureMode,
     "with a PNG folder OUT: zlib's level 0 to 9 (default 1, the\n"
     "fastest); 9 writes files about a tenth smaller in ten\n"
     "times the time"},
    {"--video-preset", "NAME", kCaptureMode,
     "with an .mp4 or .mkv OUT: x264's speed preset, ultrafast to\n"
     "veryslow (default veryfast; medium takes 2.5 times the\n"
     "processor time for a file about 9% smaller)"},
    {"--overwrite", "", kCaptureMode,
     "with a PNG folder OUT: remove the frames it holds first\n"
     "(shards write over their own frames without asking)"},
    {"--strict", "", kDemoModes | kExportWebMode,
     "with --demo: the first error line ends the run with exit\n"
     "code 1 and a line on standard error saying why"},
    {"--join", "OUT PART...", kJoinMode,
     "put the parts of all N shards of a video capture\n"
     "together into the video OUT (the same kind of file as the\n"
     "shards' OUT) with the sound of the whole span; fails,\n"
     "naming the missing frames, unless every shard is there"},
    {"--resource-budget", "MIB", kLauncherMode | kDemoModes | kExportWebMode,
     "GPU memory (render buffers, textures) and decoded image\n"
     "pixels the demo may take, in MiB (default 2048); what\n"
     "would pass it is skipped with one log line"},
    {"--dev", "", kDevMode,
     "with --demo FOLDER: live development. Each file saved in\n"
     "the folder is applied at the next frame, the time and the\n"
     "music going on; what fails to load keeps its last good\n"
     "version. Keys below"},
    {"--sync", "[HOST:]PORT", kDevMode,
     "with --dev: link the demo to the Rocket sync editor\n"
     "listening at HOST:PORT (default 127.0.0.1:1338), trying\n"
     "again once a second while none listens. The editor's keys\n"
     "replace the tracks', it seeks, pauses and plays the demo\n"
     "and saves the tracks into the demo folder",
     true},
    {"--preview-scale", "N", kDevMode,
     "with --dev: draw the demo's buffers and picture at 1/N of\n"
     "their size a side, N 1 (full, the default), 2 or 4, and\n"
     "stretch the picture over the window: a machine without a\n"
     "GPU edits at a higher frame rate. The key P cycles it"},
    {"--print-music", "", kPrintMusicMode,
     "with --demo alone: print the path of the music file the\n"
     "demo plays, relative to its folder (nothing when it has\n"
     "none), and exit"},
    {"--export-web", "DEMO OUTDIR", kExportWebMode,
     "load the demo archive or folder DEMO as the player does\n"
     "and write to the folder OUTDIR a web page that plays it\n"
     "in a browser with WebGL2: index.html and the web player\n"
     "(from web/ beside aster3, built by scripts/build-web),\n"
     "the data file demo.data (the description as the player\n"
     "built it, the scene, animation and image files) and the\n"
     "music in a form browsers play (a tracker module decoded\n"
     "to WAV). Serve OUTDIR over HTTP (python3 -m http.server);\n"
     "--demo OUTDIR plays the export natively"},
    {"--print-options", "", kAloneMode,
     "print this table of options for scripts, one a line:\n"
     "name, value (- for none) and modes, tab-separated"},
    {"--help", "", kAloneMode, "show this text and exit"},
    {"--version", "", kAloneMode, "show the version and exit"},
};

// Describes one mode for the usage lines and the --print-options listing.
struct ModeInfo {
    OptionMode mode;
    const char* name;    // in --print-options
    const char* option;  // the option that chooses it; null: none
    const char* demo;    // what it needs besides; null: nothing
};

// The usage lines follow this order: launcher, play, dev, capture, join, print-music, export-web.
// Alone gets no usage line.
constexpr ModeInfo kModes[] = {
    {kLauncherMode, "launcher", nullptr, nullptr},
    {kPlayMode, "play", nullptr, "--demo PATH"},
    {kDevMode, "dev", "--dev", "--demo FOLDER"},
    {kCaptureMode, "capture", "--capture", "--demo PATH"},
    {kJoinMode, "join", "--join", nullptr},
    {kPrintMusicMode, "print-music", "--print-music", "--demo PATH"},
    {kExportWebMode, "export-web", "--export-web", nullptr},
    {kAloneMode, "alone", nullptr, nullptr},
};

// Help text starts at this column. Example: "  --fps N" is 9 characters and is padded with 8
// spaces to 17. "  --resource-budget MIB" is 23 characters, so its help starts on the next line at
// column 17.
constexpr size_t kHelpColumn = 17;
// A usage line is wrapped before an item would take it past 79 characters.
constexpr size_t kWidth = 79;

// Finds a mode's entry by linear search. An unknown mode gets the launcher entry, whose option and
// demo are both null.
const ModeInfo& Mode(OptionMode mode)
{
    for (const ModeInfo& info : kModes)
        if (info.mode == mode)
            return info;
    return kModes[0];
}

// "N", or "[N]" when it may be left out.
std::string ShownValue(const OptionInfo& option)
{
    // Brackets are added around the whole value. For --sync the value "[HOST:]PORT" becomes
    // "[[HOST:]PORT]".
    return option.valueOptional ? "[" + std::string(option.value) + "]" : option.value;
}

// "--fps N", and "-h, --help".
std::string Shown(const OptionInfo& option)
{
    std::string shown = std::string_view(option.name) == "--help" ? "-h, --help" : option.name;
    // A flag has an empty value and is shown by its name alone.
    return *option.value ? shown + " " + ShownValue(option) : shown;
}

// "Usage: aster3 --demo PATH --capture OUT [--fps N] ...", wrapped under
// the first bracket.
std::string UsageLine(const char* lead, const ModeInfo& mode)
{
    std::string line = std::string(lead) + "aster3";
    if (mode.demo)
        line += std::string(" ") + mode.demo;
    // Each option named in kModes has an entry in kOptions, so FindOption finds it here.
    if (mode.option)
        line += " " + Shown(*FindOption(mode.option));
    // Continuation lines get indent-1 spaces. Each item begins with a space, so its bracket lands
    // at index indent, under the first bracket of the first line.
    const size_t indent = line.size() + 1;
    std::string text;
    for (const OptionInfo& option : PlayerOptions()) {
        const std::string_view name = option.name;
        // --demo and the mode's own option are already in the line's prefix, so they are not
        // listed again in brackets.
        if (!(option.modes & mode.mode) || name == "--demo" || (mode.option && name == mode.option))
            continue;
        const std::string item = " [" + Shown(option) + "]";
        // The line is flushed before the item that would overflow, and a new indented line takes
        // that item.
        if (line.size() + item.size() > kWidth) {
            text += line + "\n";
            line = std::string(indent - 1, ' ');
        }
        line += item;
    }
    return text + line + "\n";
}

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const OptionInfo> PlayerOptions()
{
    return kOptions;
}

// Exact, case-sensitive match by linear search. "-h" is the only short alias.
const OptionInfo* FindOption(std::string_view name)
{
    if (name == "-h")
        name = "--help";
    for (const OptionInfo& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

const char* ModeOption(OptionMode mode)
{
    return Mode(mode).option;
}

const char* ModeDemo(OptionMode mode)
{
    return Mode(mode).demo;
}

// The first usage line starts with "Usage: ". The others start with seven spaces, so every
// "aster3" lines up.
std::string OptionHelp()
{
    std::string help;
    const char* lead = "Usage: ";
    for (const ModeInfo& mode : kModes) {
        if (mode.mode == kAloneMode)
            continue;
        help += UsageLine(lead, mode);
        lead = "       ";
    }
    help += "Plays a real-time demo. Without options it shows the launcher and plays\n"
            "demo.qdb from the program's folder.\n\n";
    for (const OptionInfo& option : kOptions) {
        std::string shown = "  " + Shown(option);
        // Names of up to 15 characters, with their two-space lead, get padding to column 17.
        // Longer ones put their help on the next line.
        shown += shown.size() + 1 < kHelpColumn ? std::string(kHelpColumn - shown.size(), ' ')
                                                : "\n" + std::string(kHelpColumn, ' ');
        for (char c : std::string_view(option.help))
            shown += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        help += shown + "\n";
    }
    return help + "\n" + KeyHelp();
}

// Builds one line per option. Example: --fps gives "--fps", "N" and "capture" joined by tabs, and
// --help gives "--help", "-" and "alone".
std::string OptionList()
{
    std::string list;
    for (const OptionInfo& option : kOptions) {
        std::string modes;
        for (const ModeInfo& mode : kModes)
            if (option.modes & mode.mode)
                modes += (modes.empty() ? "" : ",") + std::string(mode.name);
        list += std::string(option.name) + "\t" + (*option.value ? ShownValue(option) : "-") + "\t" + modes + "\n";
    }
    return list;
}
