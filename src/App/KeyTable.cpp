#include "App/KeyTable.h"

#include "Platform/VirtualKeys.h"

namespace {

constexpr KeyInfo kKeys[] = {
    {VirtualKey::Escape, "Escape", KeyAction::Quit, false, "quit (while loading: stop the load and quit)"},
    {'F', "F", KeyAction::ToggleFullscreen, false, "toggle full screen"},
    {VirtualKey::Space, "Space", KeyAction::PauseResume, true, "pause and resume, picture and music"},
    {VirtualKey::Left, "Left", KeyAction::StepBack, true,
     "step back 1 s (with Shift 10 s; with Ctrl to the previous beat once demo.lua sets a tempo)"},
    {VirtualKey::Right, "Right", KeyAction::StepForward, true,
     "step forward 1 s (with Shift 10 s; with Ctrl to the next beat once demo.lua sets a tempo)"},
    {VirtualKey::PageUp, "PageUp", KeyAction::BarBack, true, "step back to the previous bar (with a tempo)"},
    {VirtualKey::PageDown, "PageDown", KeyAction::BarForward, true, "step forward to the next bar (with a tempo)"},
    {VirtualKey::Comma, ",", KeyAction::FrameBack, true, "pause, and step back one frame (1/60 s)"},
    {VirtualKey::Period, ".", KeyAction::FrameForward, true, "pause, and step forward one frame (1/60 s)"},
    {VirtualKey::Home, "Home", KeyAction::GoToStart, true, "go to the start"},
    {VirtualKey::OpenBracket, "[", KeyAction::SetLoopStart, true,
     "set the loop span's start at the current time (with a tempo: its nearest row)"},
    {VirtualKey::CloseBracket, "]", KeyAction::SetLoopEnd, true,
     "set the loop span's end at the current time (with a tempo: its nearest row)"},
    {VirtualKey::Backspace, "Backspace", KeyAction::ClearLoop, true, "clear the loop span"},
    {'R', "R", KeyAction::ReloadAll, true, "reload everything"},
    {VirtualKey::Tab, "Tab", KeyAction::ToggleOverlay, true, "hide or show the overlay"},
};

}  // namespace

std::span<const KeyInfo> PlayerKeys()
{
    return kKeys;
}

const KeyInfo* FindKey(int key, bool dev)
{
    for (const KeyInfo& info : kKeys)
        if (info.key == key && (dev || !info.devOnly))
            return &info;
    return nullptr;
}

std::string KeyHelp()
{
    std::string help = "Keys:\n";
    bool devShown = false;
    for (const KeyInfo& info : kKeys) {
        if (info.devOnly && !devShown) {
            help += "Keys with --dev:\n";
            devShown = true;
        }
        std::string name = "  " + std::string(info.name);
        help += name + std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') + info.help + "\n";
    }
    return help;
}
