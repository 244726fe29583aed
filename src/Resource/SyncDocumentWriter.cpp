/*
 * Builds the sync document as tab-indented XML text, then writes it through WriteFileReplacing and
 * logs any failure.
 */
#include "Resource/SyncDocumentWriter.h"

#include "Core/PrintableText.h"
#include "Platform/FileBytes.h"
#include "Platform/Log.h"

#include <algorithm>
#include <charconv>

namespace {

// An attribute value between double quotes; tabs and line breaks as
// references, since a reader turns them into spaces otherwise.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        // Every other byte is copied unchanged, so a name "a\tb" becomes "a&#9;b".
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string FloatText(float value)
{
    char text[32];
    // to_chars with no format gives the shortest text that reads back as the same float, and 32
    // bytes hold the longest such text.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string SyncDocumentText(const SyncTracks& tracks, int rows)
{
    // The grid grows to cover the last key: rows 100 with a key at row 130 becomes 131. `back()`
    // is taken as the highest row because keys are in row order.
    for (const SyncTrack& track : tracks)
        if (!track.Keys().empty())
            rows = std::max(rows, track.Keys().back().row + 1);
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    text += "<sync rows=\"" + std::to_string(rows) + "\">\n\t<tracks>\n";
    for (const SyncTrack& track : tracks) {
        text += "\t\t<track name=\"" + Escaped(track.Name()) + "\">\n";
        for (const SyncKey& key : track.Keys())
            text += "\t\t\t<key row=\"" + std::to_string(key.row) + "\" value=\"" + FloatText(key.value) +
                    "\" interpolation=\"" + std::to_string(int(key.interpolation)) + "\"/>\n";
        text += "\t\t</track>\n";
    }
    return text + "\t</tracks>\n</sync>\n";
}

bool WriteSyncDocument(const std::string& path, const SyncTracks& tracks, int rows)
{
    const std::string text = SyncDocumentText(tracks, rows);
    std::string why;
    // On failure, WriteFileReplacing fills `why`, and that text is logged with the printable path.
    if (!WriteFileReplacing(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why)) {
        LogError("Cannot write sync document %s: %s", Aster::Printable(path).c_str(), why.c_str());
        return false;
    }
    return true;
}
