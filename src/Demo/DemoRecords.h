// A demo's description as plain data: the records the player built from
// demo.lua and the effect files, objects named instead of pointed at. The
// web export writes them in place of the scripts, which no browser runs,
// and a demo is built from them again without any script
// (Demo::LoadRecords). The file form is little-endian and versioned; a
// reader refuses what it does not know rather than guess.
#pragma once

#include "Core/Matrix4.h"
#include "Core/SyncTempo.h"
#include "Core/SyncTrack.h"
#include "Gfx/EffectSource.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class DemoArchive;

struct BufferRecord {
    std::string name;
    std::string color;  // as declared; "" takes the default format
    std::string depth;
    int32_t width = 0;
    int32_t height = 0;
};

struct SceneRecord {
    std::string name;
    std::string path;  // an archive name
};

// A constant, or (binding) a render buffer's textures bound for name.
struct ParamRecord {
    std::string name;
    Vector4 value;
    bool binding = false;
    std::string buffer;  // binding: the buffer's name; "" when it names none
};

struct ProcessRecord {
    double demoStart = 0;
    double demoEnd = 0;
    double sceneStart = 0;
    double sceneEnd = 0;
    std::string camera;
    std::string scene;  // "": the entry names no scene there is
    std::vector<ParamRecord> params;
};

struct RenderRecord {
    double demoStart = 0;
    double demoEnd = 0;
    std::string scene;   // "": a clear entry
    std::string target;  // "": the screen
    std::string shader;
    std::vector<ParamRecord> params;
};

struct DemoRecords {
    double endTime = 0;
    std::string baseDir;  // demo.lua's folder in the archive
    std::string music;    // the music file, relative to the data file's folder; "": none
    std::vector<BufferRecord> buffers;
    std::vector<SceneRecord> scenes;
    std::vector<ProcessRecord> processes;
    std::vector<RenderRecord> renders;
    std::map<std::string, EffectSource> effects;  // by effect file (archive name)
    bool hasTempo = false;  // demo.lua has a Sync table
    SyncTempo tempo;
    std::vector<SyncTrack> tracks;  // as the track files gave them
};

// The archive entry of a data file that holds the records; the other
// entries are the demo's scene, animation and image files.
inline constexpr const char* kRecordsEntry = "demo.records";

std::vector<uint8_t> WriteDemoRecords(const DemoRecords& records);
// False, with error set to one line, when bytes are not records this player
// writes, or end early.
bool ReadDemoRecords(std::span<const uint8_t> bytes, DemoRecords& records, std::string& error);
// ReadDemoRecords of the kRecordsEntry of a data file's archive; the error
// line also says when the archive holds none.
bool ReadArchiveRecords(const DemoArchive& archive, DemoRecords& records, std::string& error);
