// The track view's editor without a window: key presses as the session
// hands them over, against the tracks they leave; each edit undone; the
// cursor held to the grid; the save through a temporary file.
#include "App/TrackEditor.h"

#include "CaptureStdout.h"
#include "Platform/VirtualKeys.h"
#include "Resource/SyncTrackFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using I = SyncInterpolation;

struct Press {
    int key;
    bool shift;
    bool ctrl;
};

// Presses from words: a key's name ("Enter", "Down", "Shift+Down",
// "Ctrl+Z", "I", "N"), "Down*8" for eight presses, and any other word typed
// a character at a time ("1.5", "cam:Dist").
std::vector<Press> Keys(const std::string& script)
{
    static const std::pair<const char*, int> named[] = {
        {"Enter", VirtualKey::Return}, {"Up", VirtualKey::Up},         {"Down", VirtualKey::Down},
        {"Left", VirtualKey::Left},    {"Right", VirtualKey::Right},   {"Delete", VirtualKey::Delete},
        {"Backspace", VirtualKey::Backspace}, {"Escape", VirtualKey::Escape}, {"I", 'I'}, {"N", 'N'},
        {"Z", 'Z'}, {"S", 'S'}, {"T", 'T'}, {"Period", VirtualKey::Period},
    };
    std::vector<Press> presses;
    std::istringstream words(script);
    for (std::string word; words >> word;) {
        Press press{0, false, false};
        int times = 1;
        if (const size_t star = word.find('*'); star != std::string::npos) {
            times = std::stoi(word.substr(star + 1));
            word.resize(star);
        }
        for (const char* modifier : {"Shift+", "Ctrl+"})
            if (word.rfind(modifier, 0) == 0) {
                (modifier[0] == 'S' ? press.shift : press.ctrl) = true;
                word.erase(0, std::strlen(modifier));
            }
        for (const auto& [name, key] : named)
            if (word == name)
                press.key = key;
        if (press.key) {
            presses.insert(presses.end(), size_t(times), press);
            continue;
        }
        for (char c : word) {
            if (c >= 'a' && c <= 'z')
                presses.push_back({c - 'a' + 'A', false, false});
            else if (c >= 'A' && c <= 'Z')
                presses.push_back({c, true, false});
            else if (c == ':')
                presses.push_back({VirtualKey::Semicolon, true, false});
            else if (c == '_')
                presses.push_back({VirtualKey::Minus, true, false});
            else if (c == '-')
                presses.push_back({VirtualKey::Minus, false, false});
            else if (c == '.')
                presses.push_back({VirtualKey::Period, false, false});
            else
                presses.push_back({c, false, false});
        }
    }
    return presses;
}

// "a[0:1 step, 8:3 linear] b[]"
std::string Text(const SyncTracks& tracks)
{
    std::ostringstream text;
    for (const SyncTrack& track : tracks) {
        text << (text.tellp() > 0 ? " " : "") << track.Name() << "[";
        for (const SyncKey& key : track.Keys())
            text << (&key == &track.Keys()[0] ? "" : ", ") << key.row << ":" << key.value << " "
                 << SyncInterpolationName(key.interpolation);
        text << "]";
    }
    return text.str();
}

constexpr const char* kStart = "a[0:1 step, 8:3 linear] b[]";

// The tracks of kStart, on a grid of 64 rows.
void Fill(SyncTracks& tracks, TrackEditor& editor)
{
    tracks.FindOrAdd("a").SetKey({0, 1, I::Step});
    tracks.FindOrAdd("a").SetKey({8, 3, I::Linear});
    tracks.FindOrAdd("b");
    editor.SetGrid(SyncTempo(), 64);
}

class TrackEditorTest : public testing::Test {
protected:
    TrackEditorTest() { Fill(tracks, editor); }

    // Whether the editor took each press.
    std::vector<bool> Type(const std::string& script)
    {
        std::vector<bool> taken;
        for (const Press& press : Keys(script))
            taken.push_back(editor.OnKeyDown(press.key, press.shift, press.ctrl));
        return taken;
    }

    SyncTracks tracks;
    TrackEditor editor{tracks};
};

TEST(TrackEditor, KeySequencesEditTheTracks)
{
    struct Case {
        const char* keys;
        const char* tracks;
    } cases[] = {
        {"1.5 Enter", "a[0:1.5 step, 8:3 linear] b[]"},
        {"Right Down*2 -0.25 Enter", "a[0:1 step, 8:3 linear] b[2:-0.25 step]"},
        {"Down*8 5 Enter", "a[0:1 step, 8:5 linear] b[]"},  // overwritten, its interpolation kept
        {"Shift+Down 9 Enter", "a[0:1 step, 8:9 linear] b[]"},
        {"Down*4 12 Backspace Enter", "a[0:1 step, 4:1 step, 8:3 linear] b[]"},
        {"Delete", "a[8:3 linear] b[]"},
        {"Down Delete", kStart},  // no key there
        {"I", "a[0:1 linear, 8:3 linear] b[]"},
        {"I I", "a[0:1 smooth, 8:3 linear] b[]"},
        {"I I I", "a[0:1 ramp, 8:3 linear] b[]"},
        {"I I I I", kStart},
        {"Right I", kStart},  // no key there
        {"N cam:Dist Enter 4 Enter", "a[0:1 step, 8:3 linear] b[] cam:Dist[0:4 step]"},
        {"N x_1.y Enter", "a[0:1 step, 8:3 linear] b[] x_1.y[]"},
        {"N b Enter 7 Enter", "a[0:1 step, 8:3 linear] b[0:7 step]"},  // the track that is there
        {"N xy Escape", kStart},
        {"N Enter", kStart},
        {"N cd Backspace Enter", "a[0:1 step, 8:3 linear] b[] c[]"},
        {"Up Left 2 Enter", "a[0:2 step, 8:3 linear] b[]"},  // held at row 0 and the first track
        {"Right*5 2 Enter", "a[0:1 step, 8:3 linear] b[0:2 step]"},  // and at the last
        {"Down*99 6 Enter", "a[0:1 step, 8:3 linear, 63:6 step] b[]"},  // and the grid's last row
        // Refused values set nothing.
        {"1.2.3 Enter", kStart},
        {"- Enter", kStart},
        {"1-2 Enter", kStart},
        {"--1 Enter", kStart},
        {"99999999999999999999999999999999999999999 Enter", kStart},
        {"Enter", kStart},
        {"Period 5 Enter", "a[0:5 step, 8:3 linear] b[]"},  // '.' begins no number
        // Each edit undone.
        {"7 Enter Ctrl+Z", kStart},
        {"Down*8 5 Enter Ctrl+Z", kStart},
        {"Delete Ctrl+Z", kStart},
        {"I I Ctrl+Z", "a[0:1 linear, 8:3 linear] b[]"},
        {"N c Enter Ctrl+Z", kStart},
        {"N c Enter 2 Enter Ctrl+Z", "a[0:1 step, 8:3 linear] b[] c[]"},
        {"N c Enter 2 Enter Ctrl+Z Ctrl+Z", kStart},
        {"Right 1 Enter Left Ctrl+Z 5 Enter", "a[0:1 step, 8:3 linear] b[0:5 step]"},  // back on b
        {"Ctrl+Z", kStart},
        {"Z", kStart},
    };
    for (const Case& c : cases) {
        SyncTracks fresh;
        TrackEditor edits(fresh);
        Fill(fresh, edits);
        for (const Press& press : Keys(c.keys))
            edits.OnKeyDown(press.key, press.shift, press.ctrl);
        EXPECT_EQ(Text(fresh), c.tracks) << c.keys;
    }
}

TEST_F(TrackEditorTest, RefusedValueIsSaidAndDropped)
{
    Type("1.2.3 Enter");
    EXPECT_EQ(editor.Status(), "not a number: 1.2.3");
    EXPECT_EQ(editor.Typed(), "");
}

// Keys the view does not use, and Backspace, Escape and '.' with nothing
// typed, are left to the timeline; a name takes every key.
TEST_F(TrackEditorTest, LeavesTheOtherKeysToTheTimeline)
{
    EXPECT_EQ(Type("Backspace Escape Period T"), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Type("1 Period Backspace Escape"), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Type("N T Escape Escape"), (std::vector<bool>{true, true, true, false}));

    editor.SetReadOnly(true);  // a sync editor is connected
    EXPECT_EQ(Type("Down 1 Enter Delete N"), (std::vector<bool>(5, false)));
    EXPECT_EQ(Text(tracks), kStart);
    EXPECT_EQ(editor.Row(), 0);
}

TEST_F(TrackEditorTest, CursorFollowsTheTimeWithinTheGrid)
{
    SyncTempo tempo;  // 125 bpm, 8 rows a beat: a row is 0.06 s
    editor.SetGrid(tempo, 64);
    editor.Follow(TrackRowAt(tempo, 0.3));
    EXPECT_EQ(editor.Row(), 5);
    editor.Follow(TrackRowAt(tempo, tempo.TimeOfRow(7) - 1e-6));  // a seek's landing a hair early
    EXPECT_EQ(editor.Row(), 7);
    editor.Follow(TrackRowAt(tempo, 100));
    EXPECT_EQ(editor.Row(), 63);
    editor.Follow(TrackRowAt(tempo, -1));
    EXPECT_EQ(editor.Row(), 0);
    tempo.rowsPerBeat = 4;
    editor.SetGrid(tempo, 0);  // a demo without an end
    Type("Shift+Down*3");
    EXPECT_EQ(editor.Row(), 12);
}

// A track exported before keeps its .track file, rewritten, since it would
// win over the document on the next read; no other track gets one.
TEST_F(TrackEditorTest, SaveWritesTheDocumentAndTheTrackFilesThere)
{
    char pattern[] = "/tmp/aster3-tracks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "sync_a.track") << "old";
    editor.SetFiles(folder.string(), "sync.rocket", "sync");
    Type("Down*2 4 Enter");
    CaptureStdout quiet;
    Type("Ctrl+S");
    quiet.Finish();
    EXPECT_EQ(editor.Status(), "saved sync.rocket");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"sync.rocket", "sync_a.track"}));
    std::ifstream document(folder / "sync.rocket");
    const std::string text((std::istreambuf_iterator<char>(document)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<key row=\"2\" value=\"4\" interpolation=\"0\"/>"), std::string::npos) << text;
    std::ifstream trackFile(folder / "sync_a.track", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(trackFile)), std::istreambuf_iterator<char>());
    SyncTrack read("a");
    std::string error;
    ASSERT_TRUE(ReadSyncTrackFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, read, error))
        << error;
    EXPECT_EQ(read.Keys().size(), 3u);

    editor.SetFiles(folder.string(), "gone/sync.rocket", "gone/sync");
    CaptureStdout log;
    Type("Ctrl+S");
    EXPECT_NE(log.Finish().find("gone/sync.rocket"), std::string::npos);
    EXPECT_EQ(editor.Status(), "cannot save gone/sync.rocket (see the log)");
    std::filesystem::remove_all(folder);
}

}  // namespace
