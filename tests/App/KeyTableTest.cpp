// Which row of the one key table a key finds: the track view's rows come
// first while it shows, each with Ctrl as written, and leave the timeline
// its keys otherwise.
#include "App/KeyTable.h"

#include "Platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(KeyTable, TrackViewRowsComeFirstWhileItShows)
{
    constexpr std::nullopt_t kNone = std::nullopt;  // no row found
    struct Case {
        int key;
        bool ctrl;
        bool trackView;
        std::optional<KeyAction> found;
    } cases[] = {
        {VirtualKey::Left, false, false, KeyAction::StepBack},
        {VirtualKey::Left, false, true, KeyAction::TrackColumnLeft},
        {VirtualKey::Left, true, true, KeyAction::StepBack},  // Ctrl+Left: a beat, view or not
        {VirtualKey::Backspace, false, true, KeyAction::TrackErase},
        {VirtualKey::Escape, false, false, KeyAction::Quit},
        {VirtualKey::Escape, false, true, KeyAction::TrackCancel},
        {'Z', true, true, KeyAction::TrackUndo},
        {'Z', false, true, kNone},
        {'Z', true, false, kNone},
        {'S', true, true, KeyAction::TrackSave},
        {'T', false, false, KeyAction::ToggleTrackView},
        {'T', false, true, KeyAction::ToggleTrackView},
        {'P', false, true, KeyAction::CyclePreviewScale},
        {VirtualKey::Up, false, false, kNone},
        {kTypedKeys, false, true, KeyAction::TrackType},
        {'R', true, false, KeyAction::ReloadAll},  // Ctrl changes nothing where no row asks for it
    };
    for (const Case& c : cases) {
        const KeyInfo* info = FindKey(c.key, true, c.ctrl, c.trackView);
        EXPECT_EQ(info ? std::optional(info->action) : kNone, c.found) << c.key << (c.ctrl ? " with Ctrl" : "")
                                                          << (c.trackView ? " in the track view" : "");
    }
    EXPECT_EQ(FindKey(VirtualKey::Left, false, false, true), nullptr);  // no --dev: no view either
    EXPECT_EQ(FindKey('P', false), nullptr);                             // nor a preview scale
}

TEST(KeyTable, TypedCharactersOfValuesAndNames)
{
    struct Case {
        int key;
        bool shift;
        char value;
        char name;
    } cases[] = {
        {'7', false, '7', '7'},
        {VirtualKey::NumPad0 + 3, false, '3', '3'},
        {VirtualKey::Minus, false, '-', '-'},
        {VirtualKey::Minus, true, '-', '_'},
        {VirtualKey::NumPadPeriod, false, '.', '.'},
        {'Q', false, 0, 'q'},
        {'Q', true, 0, 'Q'},
        {VirtualKey::Semicolon, true, 0, ':'},
        {VirtualKey::Semicolon, false, 0, 0},
        {VirtualKey::Space, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedChar(c.key, c.shift, false), c.value) << c.key;
        EXPECT_EQ(TypedChar(c.key, c.shift, true), c.name) << c.key;
    }
}

}  // namespace
