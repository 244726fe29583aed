// The player's options, written once: the command line is parsed from this
// table, the help text is made from it, and --print-options hands it to
// scripts (capture-farm) so that none of them lists the options again.
#pragma once

#include <span>
#include <string>
#include <string_view>

// What the player does for one command line. An option belongs to the
// modes whose bits it holds; given in any other mode it is refused.
enum OptionMode : unsigned {
    kLauncherMode = 1u << 0,    // no --demo: the launcher
    kPlayMode = 1u << 1,        // --demo PATH
    kDevMode = 1u << 2,         // --demo FOLDER --dev
    kCaptureMode = 1u << 3,     // --demo PATH --capture OUT
    kPrintMusicMode = 1u << 4,  // --demo PATH --print-music
    kJoinMode = 1u << 5,        // --join OUT PART...
    kAloneMode = 1u << 6,       // --help, --version, --print-options: answered at once
    kExportWebMode = 1u << 7,   // --export-web DEMO OUTDIR
};

struct OptionInfo {
    const char* name;   // "--fps"
    const char* value;  // what follows it in the help ("N"); empty for a flag
    unsigned modes;     // OptionMode bits
    const char* help;   // lines separated by '\n'
    // The value may be left out: the next argument is the value unless
    // there is none or it starts with '-'. Shown in brackets.
    bool valueOptional = false;
};

// Every option, in the order the help lists them.
std::span<const OptionInfo> PlayerOptions();

// The entry of name ("-h" is --help), or null.
const OptionInfo* FindOption(std::string_view name);

// The option given to choose a mode ("--capture"), or null for the launcher and play.
const char* ModeOption(OptionMode mode);
// What a mode needs besides its own option: "--demo PATH", or "--demo FOLDER" for --dev.
const char* ModeDemo(OptionMode mode);

// The --help text, lines ending in '\n'.
std::string OptionHelp();

// The --print-options text: one line per option, tab-separated: its name,
// its value ("-" for a flag, in brackets when it may be left out) and its
// modes by name (launcher,play,dev,capture,print-music,join,alone,export-web).
std::string OptionList();
