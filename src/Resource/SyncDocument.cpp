/*
 * Parses a sync document with expat's streaming callbacks into SyncTrack values. A Reading record,
 * passed as the parser's user data, holds the element depth, the track being built and the
 * problems found so far. StartElement opens tracks and adds keys that are direct children of the
 * open track. EndElement passes a closed track to FinishTrack, which either keeps it, merging it
 * into an earlier track of the same name, or counts it as left out. A refusal stops the parser and
 * discards every track, while left-out tracks only make ReadSyncDocument return false and the
 * other tracks are kept.
 */
#include "Resource/SyncDocument.h"

#include "Core/PrintableText.h"

#include <expat.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

struct Reading {
    Reading(XML_Parser parser, std::vector<SyncTrack>& tracks) : parser(parser), tracks(tracks) {}

    XML_Parser parser;
    std::vector<SyncTrack>& tracks;
    // The number of elements open now; the root is at depth 1.
    int depth = 0;
    bool rootSeen = false;
    std::string refusal;          // stops the parse: nothing is read
    std::optional<SyncTrack> track;  // the <track> open now
    // The depth of the open track. Only keys one level below it count, and only the end tag at
    // this depth closes it.
    int trackDepth = 0;
    std::string trackProblem;     // the first wrong key of the open track
    std::string firstProblem;     // of a track left out
    int tracksLeftOut = 0;
};

// Expat gives attributes as name and value pairs in a null-terminated array. The value of the
// first matching name is returned, or null when the name is absent.
const char* Attribute(const XML_Char** attributes, const char* name)
{
    for (int i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

template <class Number>
bool Parse(const char* text, Number& value)
{
    if (!text)
        return false;
    const char* end = text + std::strlen(text);
    // A leading '+' is skipped because from_chars does not accept it.
    if (*text == '+')
        ++text;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be consumed, so an empty text, " 5" or "5x" is rejected.
    return error == std::errc() && stop == end && text != end;
}

// What is wrong with the key, or "".
std::string ReadKey(const XML_Char** attributes, SyncKey& key)
{
    // The row is read as long long so that values past INT_MAX still parse and then fail the range
    // test with a clear message.
    long long row = -1;
    double value = 0;
    int interpolation = 0;
    const char* rowText = Attribute(attributes, "row");
    const char* interpolationText = Attribute(attributes, "interpolation");
    if (!Parse(rowText, row) || row < 0 || row > INT_MAX)
        return "a key has row '" + Aster::Printable(rowText ? rowText : "") + "', not a row from 0 to " +
               std::to_string(INT_MAX);
    // The finiteness check is made on the float that will be stored, not on the parsed double.
    if (!Parse(Attribute(attributes, "value"), value) || !std::isfinite(float(value)))
        return "the key at row " + std::to_string(row) + " has a value that is not a finite number";
    // A key without an interpolation attribute keeps interpolation 0.
    if (interpolationText && (!Parse(interpolationText, interpolation) || interpolation < 0 ||
                              interpolation >= kSyncInterpolations))
        return "the key at row " + std::to_string(row) + " has interpolation '" + Aster::Printable(interpolationText) +
               "', not 0 to 3";
    key = {int(row), float(value), SyncInterpolation(interpolation)};
    return {};
}

void Refuse(Reading& reading, std::string why)
{
    reading.refusal = std::move(why);
    // The parser is stopped as not resumable, so XML_Parse reports failure. ReadSyncDocument then
    // gives this reason instead of expat's message.
    XML_StopParser(reading.parser, XML_FALSE);
}

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Reading& reading = *static_cast<Reading*>(data);
    ++reading.depth;
    // The first element is the root. It is never taken as a track, even when it is named <track>.
    if (!reading.rootSeen) {
        reading.rootSeen = true;
        if (std::strcmp(name, "sync") != 0)
            Refuse(reading, "its root element is <" + Aster::Printable(name) + ">, not <sync>");
        return;
    }
    // A <track> nested inside an open track is passed over, and so are its keys, because their
    // depth is not one below the open track.
    if (std::strcmp(name, "track") == 0 && !reading.track) {
        const char* trackName = Attribute(attributes, "name");
        // A nameless track is still built so that its end tag is matched, but it is marked with a
        // problem and will be left out.
        reading.track.emplace(trackName ? trackName : "");
        reading.trackDepth = reading.depth;
        reading.trackProblem = trackName ? "" : "a track has no name";
    } else if (std::strcmp(name, "key") == 0 && reading.track && reading.depth == reading.trackDepth + 1) {
        SyncKey key;
        std::string problem = ReadKey(attributes, key);
        // Only the track's first wrong key is reported. Later wrong keys are skipped silently, and
        // correct keys are still set.
        if (!problem.empty() && reading.trackProblem.empty())
            reading.trackProblem = std::move(problem);
        if (problem.empty())
            reading.track->SetKey(key);
    }
}

void FinishTrack(Reading& reading)
{
    SyncTrack& track = *reading.track;
    if (!reading.trackProblem.empty()) {
        // Only the first left-out track gives the message; the rest are only counted.
        if (reading.tracksLeftOut++ == 0)
            reading.firstProblem = "track '" + Aster::Printable(track.Name()) + "': " + reading.trackProblem;
    } else {
        SyncTrack* same = nullptr;
        for (SyncTrack& read : reading.tracks)
            if (read.Name() == track.Name())
                same = &read;
        // A track whose name was already read has its keys set into the earlier track, so no name
        // appears twice in `tracks`.
        if (!same)
            reading.tracks.push_back(std::move(track));
        else
            for (const SyncKey& key : track.Keys())
                same->SetKey(key);
    }
    // The track is cleared so the next <track> element can open one.
    reading.track.reset();
}

void XMLCALL EndElement(void* data, const XML_Char*)
{
    Reading& reading = *static_cast<Reading*>(data);
    if (reading.track && reading.depth == reading.trackDepth)
        FinishTrack(reading);
    --reading.depth;
}

// Entities are what a document of keys never needs and what makes XML
// expand without bound; a document declaring one is refused.
void XMLCALL EntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*)
{
    Refuse(*static_cast<Reading*>(data), "it declares an entity");
}

}  // namespace

bool ReadSyncDocument(std::span<const uint8_t> bytes, std::vector<SyncTrack>& tracks, std::string& error)
{
    // The output holds only this document's tracks, even when the parse fails early.
    tracks.clear();
    // XML_Parse takes an int length, so a larger buffer cannot be passed in one call.
    if (bytes.size() > size_t(INT_MAX)) {
        error = "it is larger than 2 GiB";
        return false;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        error = "no memory for the XML parser";
        return false;
    }
    Reading reading(parser, tracks);
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, StartElement, EndElement);
    XML_SetEntityDeclHandler(parser, EntityDeclaration);
    // The whole document is parsed in one final call.
    const bool parsed =
        XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed && reading.refusal.empty())
        reading.refusal = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                          XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (!reading.refusal.empty()) {
        // Tracks finished before a refusal or a parse error are dropped, so the caller gets none.
        tracks.clear();
        error = "it is no sync document: " + reading.refusal;
        return false;
    }
    if (reading.tracksLeftOut > 0) {
        // For example, three left-out tracks give the first one's problem followed by " (and 2
        // more tracks with a wrong key)".
        error = reading.firstProblem +
                (reading.tracksLeftOut > 1 ? " (and " + std::to_string(reading.tracksLeftOut - 1) +
                                                 " more tracks with a wrong key)"
                                           : "");
        return false;
    }
    return true;
}
