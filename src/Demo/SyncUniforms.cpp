/*
 * Turns a demo's sync tracks into vec4 uniform values. Map walks the tracks once and parses each
 * name with SyncUniformOf. For each uniform it records either the one track setting all four
 * components or the track of each component, logging and skipping any track it cannot place.
 * Evaluate then reads those stored track indices each frame, so it needs the same SyncTracks, in
 * the same order, that Map last saw.
 */
#include "Demo/SyncUniforms.h"

#include "Core/PrintableText.h"
#include "Core/SyncUniformName.h"
#include "Gfx/Uniform.h"
#include "Platform/Log.h"

namespace {

const char kComponentNames[] = "xyzw";

std::string Shown(const std::string& name)
{
    return Aster::Printable(name);
}

}  // namespace

// Linear search by name; a new name appends an entry with whole and every component at -1. The
// returned reference can move on the next append, so Map uses it before calling again.
SyncUniform& SyncUniforms::UniformNamed(const std::string& name)
{
    for (SyncUniform& uniform : uniforms)
        if (uniform.name == name)
            return uniform;
    SyncUniform& added = uniforms.emplace_back();
    added.name = name;
    return added;
}

void SyncUniforms::Map(const SyncTracks& tracks, const std::set<std::string>& reserved)
{
    // Starts from nothing, so no index kept from an earlier set of tracks survives a remap.
    uniforms.clear();
    for (size_t i = 0; i < tracks.Count(); ++i) {
        const std::string& trackName = tracks[i].Name();
        std::string name;
        int component = kSyncWholeUniform;
        if (!SyncUniformOf(trackName, name, component) || name.size() > kMaxUniformName) {
            LogError("sync track '%s' gives no uniform name a shader can declare (letters, digits and '_', at "
                     "most %zu characters, ':' read as '_', .x to .w or .r to .a for one component): it sets "
                     "nothing", Shown(trackName).c_str(), kMaxUniformName);
            continue;
        }
        if (reserved.count(name)) {
            LogError("sync track '%s' and the player's own uniform '%s' set the same uniform: the track is left out",
                     Shown(trackName).c_str(), name.c_str());
            continue;
        }
        // The stored values are positions in tracks, which Evaluate and the error line below use
        // to reach the track again.
        SyncUniform& uniform = UniformNamed(name);
        // The first track already setting what this one would set.
        int taken = uniform.whole;
        // A whole track collides with anything already set, a component track only with the whole
        // track or that component. E.g. a component 1 track after a whole track finds whole >= 0;
        // a whole track after a component 1 track finds components[1].
        for (int c = 0; c < 4 && taken < 0; ++c)
            if (component == kSyncWholeUniform || component == c)
                taken = uniform.components[c];
        if (taken >= 0) {
            LogError("sync tracks '%s' and '%s' both set uniform %s%s%s: '%s' is left out",
                     Shown(tracks[size_t(taken)].Name()).c_str(), Shown(trackName).c_str(), name.c_str(),
                     component == kSyncWholeUniform ? "" : ".",
                     component == kSyncWholeUniform ? "" : std::string(1, kComponentNames[component]).c_str(),
                     Shown(trackName).c_str());
            continue;
        }
        if (component == kSyncWholeUniform)
            uniform.whole = int(i);
        else
            uniform.components[component] = int(i);
    }
}

void SyncUniforms::Evaluate(SyncTracks& tracks, double row)
{
    for (SyncUniform& uniform : uniforms) {
        // A whole track gives one value in all four components; otherwise components without a
        // track read 0.
        if (uniform.whole >= 0) {
            const float v = tracks[size_t(uniform.whole)].ValueAt(row);
            uniform.value = {v, v, v, v};
            continue;
        }
        float v[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            if (uniform.components[c] >= 0)
                v[c] = tracks[size_t(uniform.components[c])].ValueAt(row);
        uniform.value = {v[0], v[1], v[2], v[3]};
    }
}
