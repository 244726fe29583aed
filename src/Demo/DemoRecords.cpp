/*
 * Writes the demo's records as one byte block and reads them back: a magic tag, a version, the end
 * time, base directory and music, then the sections in a fixed order. Each Put helper has a Read
 * twin that must take the same fields in the same order and at the same widths, since nothing in
 * the bytes marks where a field starts. Readers walk a ByteCursor and return false as soon as a
 * read falls short; ReadDemoRecords turns that into one error line with the offset where reading
 * stopped. Loading also rejects a bad beat grid and any bytes left over, and ReadArchiveRecords
 * takes the block from a data file's named entry.
 */
#include "Demo/DemoRecords.h"

#include "Core/ByteCursor.h"
#include "Core/ByteWriter.h"
#include "Resource/DemoArchive.h"
#include "Resource/SyncTrackFile.h"

#include <cstring>

using Aster::ByteCursor;
using Aster::ByteWriter;

namespace {

// The sections follow in this order: buffers, scenes, processes, render
// entries, effects, the beat grid and the sync tracks, each track's keys in
// the form of its .track file.
constexpr char kMagic[8] = {'A', 'S', 'T', 'R', 'R', 'E', 'C', 'S'};
// ReadDemoRecords accepts this exact number only, so any change to the layout below must change it
// too.
constexpr uint32_t kVersion = 1;

// Texts are stored with a length, so a name holding a 0 byte travels whole.
void PutText(ByteWriter& out, const std::string& text)
{
    out.Put(uint32_t(text.size()));
    out.PutBytes(text.data(), text.size());
}

bool ReadText(ByteCursor& in, std::string& text)
{
    uint32_t size = 0;
    // The size is checked against the bytes left before anything is copied, so a damaged length
    // fails instead of reading past the end.
    if (!in.Read(size) || !in.Fits(size, 1))
        return false;
    text.assign(reinterpret_cast<const char*>(in.Here()), size);
    // Here() is the cursor's current byte; assign copies the text out, and Skip then moves past
    // it.
    return in.Skip(size);
}

// A count of items at least minBytes each, checked against what is left
// before anything is allocated for them.
bool ReadCount(ByteCursor& in, uint32_t& count, size_t minBytes)
{
    // With count 1000 and minBytes 25, 25000 bytes must remain, so a damaged count fails here
    // rather than in a huge resize.
    return in.Read(count) && in.Fits(count, minBytes);
}

void PutParams(ByteWriter& out, const std::vector<ParamRecord>& params)
{
    out.Put(uint32_t(params.size()));
    for (const ParamRecord& param : params) {
        PutText(out, param.name);
        out.Put(param.value);
        out.Put(uint8_t(param.binding));
        PutText(out, param.buffer);
    }
}

bool ReadParams(ByteCursor& in, std::vector<ParamRecord>& params)
{
    uint32_t count = 0;
    // The minimum bytes of one param: a 4-byte name length, the vector, a 1-byte binding flag and
    // a 4-byte buffer name length.
    if (!ReadCount(in, count, 4 + sizeof(Vector4) + 1 + 4))
        return false;
    params.resize(count);
    for (ParamRecord& param : params) {
        uint8_t binding = 0;
        if (!ReadText(in, param.name) || !in.Read(param.value) || !in.Read(binding) || !ReadText(in, param.buffer))
            return false;
        // Any non-zero byte counts as a binding, not only 1.
        param.binding = binding != 0;
    }
    return true;
}

void PutOrigin(ByteWriter& out, const ShaderOrigin& origin)
{
    PutText(out, origin.name);
    out.Put(int32_t(origin.firstLine));
}

bool ReadOrigin(ByteCursor& in, ShaderOrigin& origin)
{
    int32_t line = 0;
    if (!ReadText(in, origin.name) || !in.Read(line))
        return false;
    origin.firstLine = line;
    return true;
}

void PutEffect(ByteWriter& out, const EffectSource& effect)
{
    out.Put(uint8_t(effect.ran));
    PutText(out, effect.vertex);
    PutText(out, effect.fragment);
    PutText(out, effect.geometry);
    PutOrigin(out, effect.vertexOrigin);
    PutOrigin(out, effect.fragmentOrigin);
    PutOrigin(out, effect.geometryOrigin);
    const EffectState& s = effect.state;
    // The four flags then the four GL names follow in this order; ReadEffect fills flags[0..3] and
    // names[0..3] by position.
    out.Put(s.priority);
    for (bool flag : {s.depthTest, s.blend, s.cullFace, s.depthMask})
        out.Put(uint8_t(flag));
    for (GLenum name : {s.blendSrc, s.blendDst, s.cullMode, s.frontFace})
        out.Put(uint32_t(name));
}

bool ReadEffect(ByteCursor& in, EffectSource& effect)
{
    uint8_t ran = 0;
    if (!in.Read(ran) || !ReadText(in, effect.vertex) || !ReadText(in, effect.fragment) ||
        !ReadText(in, effect.geometry) || !ReadOrigin(in, effect.vertexOrigin) ||
        !ReadOrigin(in, effect.fragmentOrigin) || !ReadOrigin(in, effect.geometryOrigin))
        return false;
    effect.ran = ran != 0;
    EffectState& s = effect.state;
    uint8_t flags[4] = {};
    uint32_t names[4] = {};
    // Flags and names come back as raw blocks of the sizes PutEffect wrote: four single bytes,
    // then four 32-bit values.
    if (!in.Read(s.priority) || !in.ReadBytes(flags, sizeof flags) || !in.ReadBytes(names, sizeof names))
        return false;
    s.depthTest = flags[0] != 0;
    s.blend = flags[1] != 0;
    s.cullFace = flags[2] != 0;
    s.depthMask = flags[3] != 0;
    s.blendSrc = names[0];
    s.blendDst = names[1];
    s.cullMode = names[2];
    s.frontFace = names[3];
    return true;
}

void PutSync(ByteWriter& out, const DemoRecords& records)
{
    out.Put(uint8_t(records.hasTempo));
    out.Put(records.tempo.bpm);
    out.Put(int32_t(records.tempo.rowsPerBeat));
    out.Put(int32_t(records.tempo.beatsPerBar));
    out.Put(records.tempo.offset);
    out.Put(uint32_t(records.tracks.size()));
    for (const SyncTrack& track : records.tracks) {
        PutText(out, track.Name());
        // A track's keys are kept as its .track file bytes and stored through PutText, so their
        // length travels with them.
        const std::vector<uint8_t> keys = SyncTrackFileBytes(track);
        PutText(out, std::string(keys.begin(), keys.end()));
    }
}

// A track whose keys do not read fails the records: they were written by a
// player, so anything else is damage.
bool ReadSync(ByteCursor& in, DemoRecords& records, std::string& error)
{
    uint8_t hasTempo = 0;
    int32_t rowsPerBeat = 0, beatsPerBar = 0;
    uint32_t count = 0;
    // Each track takes at least 8 bytes: the length of its name and the length of its keys.
    if (!in.Read(hasTempo) || !in.Read(records.tempo.bpm) || !in.Read(rowsPerBeat) || !in.Read(beatsPerBar) ||
        !in.Read(records.tempo.offset) || !ReadCount(in, count, 8))
        return false;
    records.hasTempo = hasTempo != 0;
    records.tempo.rowsPerBeat = rowsPerBeat;
    records.tempo.beatsPerBar = beatsPerBar;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name, keys;
        if (!ReadText(in, name) || !ReadText(in, keys))
            return false;
        SyncTrack track(name);
        // The reader's own error gets the track name in front; ReadDemoRecords reports this text
        // instead of an early end whenever it is set.
        if (!ReadSyncTrackFile({reinterpret_cast<const uint8_t*>(keys.data()), keys.size()}, track, error)) {
            error = "sync track " + name + ": " + error;
            return false;
        }
        records.tracks.push_back(std::move(track));
    }
    return true;
}

bool ReadBuffers(ByteCursor& in, std::vector<BufferRecord>& buffers)
{
    uint32_t count = 0;
    // Three 4-byte text lengths plus 8 bytes for width and height.
    if (!ReadCount(in, count, 20))
        return false;
    buffers.resize(count);
    for (BufferRecord& buffer : buffers)
        if (!ReadText(in, buffer.name) || !ReadText(in, buffer.color) || !ReadText(in, buffer.depth) ||
            !in.Read(buffer.width) || !in.Read(buffer.height))
            return false;
    return true;
}

bool ReadScenes(ByteCursor& in, std::vector<SceneRecord>& scenes)
{
    uint32_t count = 0;
    // Two 4-byte text lengths: name and path.
    if (!ReadCount(in, count, 8))
        return false;
    scenes.resize(count);
    for (SceneRecord& scene : scenes)
        if (!ReadText(in, scene.name) || !ReadText(in, scene.path))
            return false;
    return true;
}

bool ReadProcesses(ByteCursor& in, std::vector<ProcessRecord>& processes)
{
    uint32_t count = 0;
    // Four doubles, then the lengths of camera and scene and the params count.
    if (!ReadCount(in, count, 4 * 8 + 12))
        return false;
    processes.resize(count);
    for (ProcessRecord& p : processes)
        if (!in.Read(p.demoStart) || !in.Read(p.demoEnd) || !in.Read(p.sceneStart) || !in.Read(p.sceneEnd) ||
            !ReadText(in, p.camera) || !ReadText(in, p.scene) || !ReadParams(in, p.params))
            return false;
    return true;
}

bool ReadRenders(ByteCursor& in, std::vector<RenderRecord>& renders)
{
    uint32_t count = 0;
    // Two doubles, then three text lengths and the params count.
    if (!ReadCount(in, count, 2 * 8 + 16))
        return false;
    renders.resize(count);
    for (RenderRecord& r : renders)
        if (!in.Read(r.demoStart) || !in.Read(r.demoEnd) || !ReadText(in, r.scene) || !ReadText(in, r.target) ||
            !ReadText(in, r.shader) || !ReadParams(in, r.params))
            return false;
    return true;
}

bool ReadEffects(ByteCursor& in, std::map<std::string, EffectSource>& effects)
{
    uint32_t count = 0;
    // A lower bound on one effect: its file name length, the ran byte and six 4-byte lengths for
    // its shader texts and origin names.
    if (!ReadCount(in, count, 4 + 1 + 6 * 4))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string fileName;
        EffectSource effect;
        if (!ReadText(in, fileName) || !ReadEffect(in, effect))
            return false;
        // A file name met twice keeps its last effect.
        effects[fileName] = std::move(effect);
    }
    return true;
}

}  // namespace

std::vector<uint8_t> WriteDemoRecords(const DemoRecords& records)
{
    ByteWriter out;
    // The magic comes first so the reader can tell a foreign file from a wrong version.
    out.PutBytes(kMagic, sizeof kMagic);
    out.Put(kVersion);
    out.Put(records.endTime);
    PutText(out, records.baseDir);
    PutText(out, records.music);
    // Buffers, scenes, processes, renders, effects, then sync: the order the Read helpers are
    // called in ReadDemoRecords.
    out.Put(uint32_t(records.buffers.size()));
    for (const BufferRecord& buffer : records.buffers) {
        PutText(out, buffer.name);
        PutText(out, buffer.color);
        PutText(out, buffer.depth);
        out.Put(buffer.width);
        out.Put(buffer.height);
    }
    out.Put(uint32_t(records.scenes.size()));
    for (const SceneRecord& scene : records.scenes) {
        PutText(out, scene.name);
        PutText(out, scene.path);
    }
    out.Put(uint32_t(records.processes.size()));
    for (const ProcessRecord& p : records.processes) {
        // Written in the order ReadProcesses reads them: demo start and end, then scene start and
        // end.
        for (double number : {p.demoStart, p.demoEnd, p.sceneStart, p.sceneEnd})
            out.Put(number);
        PutText(out, p.camera);
        PutText(out, p.scene);
        PutParams(out, p.params);
    }
    out.Put(uint32_t(records.renders.size()));
    for (const RenderRecord& r : records.renders) {
        out.Put(r.demoStart);
        out.Put(r.demoEnd);
        PutText(out, r.scene);
        PutText(out, r.target);
        PutText(out, r.shader);
        PutParams(out, r.params);
    }
    out.Put(uint32_t(records.effects.size()));
    // A std::map writes its effects sorted by file name.
    for (const auto& [fileName, effect] : records.effects) {
        PutText(out, fileName);
        PutEffect(out, effect);
    }
    PutSync(out, records);
    return out.Bytes();
}

bool ReadDemoRecords(std::span<const uint8_t> bytes, DemoRecords& records, std::string& error)
{
    ByteCursor in(bytes);
    char magic[sizeof kMagic] = {};
    uint32_t version = 0;
    if (!in.ReadBytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        error = "not the records of an exported demo";
        return false;
    }
    // When the version itself cannot be read, it stays 0 and the message names version 0.
    if (!in.Read(version) || version != kVersion) {
        error = "records of version " + std::to_string(version) + ", this player reads version " +
                std::to_string(kVersion);
        return false;
    }
    // Cleared first because the readers add to records (tracks are pushed, effects inserted) and a
    // failed load must not mix in older contents.
    records = DemoRecords();
    std::string trackError;
    if (!in.Read(records.endTime) || !ReadText(in, records.baseDir) || !ReadText(in, records.music) ||
        !ReadBuffers(in, records.buffers) || !ReadScenes(in, records.scenes) ||
        !ReadProcesses(in, records.processes) || !ReadRenders(in, records.renders) ||
        !ReadEffects(in, records.effects) || !ReadSync(in, records, trackError)) {
        // Only ReadSync sets trackError; every other failure is a short read, reported with the
        // offset the cursor reached.
        error = !trackError.empty() ? trackError
                                    : "the records end early, at byte " + std::to_string(in.Offset()) + " of " +
                                          std::to_string(bytes.size());
        return false;
    }
    // Written as a negated conjunction so a NaN bpm also fails; a grid is checked only when the
    // records say they have one.
    if (records.hasTempo && !(records.tempo.bpm > 0 && records.tempo.rowsPerBeat > 0 && records.tempo.beatsPerBar > 0)) {
        error = "the records' beat grid is not one demo.lua gives";
        return false;
    }
    // Leftover bytes mean a layout this reader does not know, so they fail the load rather than
    // being ignored.
    if (in.Remaining() != 0) {
        error = "the records end with " + std::to_string(in.Remaining()) + " bytes this player does not read";
        return false;
    }
    return true;
}

bool ReadArchiveRecords(const DemoArchive& archive, DemoRecords& records, std::string& error)
{
    const ArchiveEntry* entry = archive.Find(kRecordsEntry);
    if (!entry) {
        error = std::string("the data file holds no ") + kRecordsEntry;
        return false;
    }
    std::string why;
    // The entry's name goes in front of the reader's reason, so the error tells which part of the
    // data file failed.
    if (!ReadDemoRecords({entry->data, entry->size}, records, why)) {
        error = std::string(kRecordsEntry) + ": " + why;
        return false;
    }
    return true;
}
