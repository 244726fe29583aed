/*
 * One table of the player's keys, with the lookups that read it. FindKey searches the table in two
 * passes, track-view rows first, so a key listed twice (Left, Right, Backspace, Escape) resolves
 * by whether the track view shows and whether Ctrl is held. TypedChar turns keys into the
 * characters the track view's typing accepts. KeyHelp prints the table in its own order and adds
 * headings where the --dev rows and the track-view rows begin.
 */
#include "App/KeyTable.h"

#include "Platform/VirtualKeys.h"

namespace {

// Order matters here. Every plain row comes before the --dev rows, and the track-view rows come
// last, because KeyHelp writes each heading at the first row of its kind. Within one FindKey pass,
// the first matching row wins. A sixth field of true marks a track-view row; a seventh marks a row
// that needs Ctrl.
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
    {'T', "T", KeyAction::ToggleTrackView, true, "show or hide the track view: the sync tracks over the picture"},
    {'P', "P", KeyAction::CyclePreviewScale, true,
     "cycle the preview scale: full, 1/2, 1/4 a side, stretched to the window"},
    {VirtualKey::Up, "Up", KeyAction::TrackRowUp, true, "up a row (with Shift a beat)", true},
    {VirtualKey::Down, "Down", KeyAction::TrackRowDown, true, "down a row (with Shift a beat)", true},
    {VirtualKey::Left, "Left", KeyAction::TrackColumnLeft, true, "the track on the left, instead of a step back", true},
    {VirtualKey::Right, "Right", KeyAction::TrackColumnRight, true, "the track on the right, instead of a step forward",
     true},
    {kTypedKeys, "0-9 - .", KeyAction::TrackType, true, "type a value ('.' within a number; alone it steps a frame)",
     true},
    {VirtualKey::Backspace, "Backspace", KeyAction::TrackErase, true,
     "erase the last character typed (with none typed, clear the loop span)", true},
    {VirtualKey::Return, "Enter", KeyAction::TrackSetKey, true, "set a key of the typed value at the cursor", true},
    {'I', "I", KeyAction::TrackCycleInterpolation, true, "cycle the key's interpolation: step, linear, smooth, ramp",
     true},
    {VirtualKey::Delete, "Delete", KeyAction::TrackDeleteKey, true, "remove the key at the cursor", true},
    {'N', "N", KeyAction::TrackAddTrack, true, "add a track: type its name (every key goes to it), Enter adds it", true},
    {VirtualKey::Escape, "Escape", KeyAction::TrackCancel, true, "drop what is typed (with none typed, quit)", true},
    {'Z', "Ctrl+Z", KeyAction::TrackUndo, true, "undo the last edit", true, true},
    {'S', "Ctrl+S", KeyAction::TrackSave, true, "save the tracks as the sync document into the demo folder", true,
     true},
};

}  // namespace

std::span<const KeyInfo> PlayerKeys()
{
    return kKeys;
}

// For example, Ctrl+Left with the view shown skips TrackColumnLeft, whose ctrl is false, and in
// the second pass finds StepBack. Plain Left finds TrackColumnLeft. Without the view, the first
// pass matches nothing. Ctrl+Z or Ctrl+S with the view hidden finds nothing at all.
const KeyInfo* FindKey(int key, bool dev, bool ctrl, bool trackView)
{
    // The track view's rows first, each with Ctrl held as written; the
    // others take a key with Ctrl too, which modifies them (a beat's step).
    for (bool viewRows : {true, false})
        for (const KeyInfo& info : kKeys)
            if (info.key == key && info.trackView == viewRows && (dev || !info.devOnly) &&
                (!viewRows || (trackView && info.ctrl == ctrl)))
                return &info;
    return nullptr;
}

// Key codes for letters are uppercase ASCII, so 'A' without Shift becomes 'a'. Digits come from
// both the main row and the number pad.
char TypedChar(int key, bool shift, bool name)
{
    if (key >= '0' && key <= '9')
        return char(key);
    // NumPad0 to NumPad0 + 9 are taken as the ten pad digits in order, so NumPad0 + 3 gives '3'.
    if (key >= VirtualKey::NumPad0 && key <= VirtualKey::NumPad0 + 9)
        return char('0' + key - VirtualKey::NumPad0);
    if (key == VirtualKey::Minus)
        return name && shift ? '_' : '-';
    if (key == VirtualKey::NumPadMinus)
        return '-';
    if (key == VirtualKey::Period || key == VirtualKey::NumPadPeriod)
        return '.';
    // A value stops here, taking only digits, '-' and '.'. Letters, '_' and ':' are allowed only
    // in a track's name.
    if (!name)
        return 0;
    if (key >= 'A' && key <= 'Z')
        return char(shift ? key : key - 'A' + 'a');
    if (key == VirtualKey::Semicolon && shift)
        return ':';
    return 0;
}

std::string KeyHelp()
{
    std::string help = "Keys:\n";
    bool devShown = false;
    bool viewShown = false;
    for (const KeyInfo& info : kKeys) {
        // Each heading is written once, at the first row that matches it. The dev heading comes
        // first because every track-view row is also devOnly.
        if (info.devOnly && !devShown) {
            help += "Keys with --dev:\n";
            devShown = true;
        }
        if (info.trackView && !viewShown) {
            help += "Keys while the track view shows (T), before those above:\n";
            viewShown = true;
        }
        std::string name = "  " + std::string(info.name);
        // Names are padded to column 13, so "  Left" (6 characters) gets 7 spaces. A name of 13
        // characters or more still gets one space.
        help += name + std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') + info.help + "\n";
    }
    return help;
}
