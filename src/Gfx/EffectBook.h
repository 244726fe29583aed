// The effect files of one demo as sources. Natively they are read through
// the reader (their scripts run), and the last source read of each file is
// kept, so that the web export can carry them; a demo built from its export
// has no reader, its kept sources are all there is, and no script runs.
#pragma once

#include "Gfx/EffectSource.h"

#include <functional>
#include <map>
#include <string>

class EffectBook {
public:
    // False when the demo has no file of that name (the reader says so in
    // the log).
    using Reader = std::function<bool(const std::string& fileName, EffectSource& source)>;

    EffectBook() = default;
    explicit EffectBook(Reader reader) : reader(std::move(reader)) {}
    EffectBook(const EffectBook&) = delete;
    EffectBook& operator=(const EffectBook&) = delete;

    void SetReader(Reader read) { reader = std::move(read); }

    // The source of the effect file fileName (an archive name). False when
    // the demo has no such file.
    bool Read(const std::string& fileName, EffectSource& source);

    void Keep(const std::string& fileName, EffectSource source) { kept[fileName] = std::move(source); }
    const std::map<std::string, EffectSource>& Kept() const { return kept; }

private:
    Reader reader;  // empty: only what is kept
    std::map<std::string, EffectSource> kept;
};
