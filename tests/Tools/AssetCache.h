// The third-party models of scripts/fetch-assets, for the converter's
// tests. Tests skip with a message when the cache is absent.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The file below the unpacked package, or empty text when it is not there.
inline std::string CachedAsset(const std::string& package, const std::string& relative)
{
    const char* override = std::getenv("ASTER_ASSET_CACHE");
    const char* home = std::getenv("HOME");
    std::filesystem::path cache = override ? override : std::string(home ? home : "") + "/.cache/aster3";
    std::filesystem::path file = cache / "pkgs" / package / relative;
    return std::filesystem::exists(file) ? file.string() : std::string();
}

inline const char* const CastleExamples = "usr/share/doc/castle-game-engine-doc/examples/";
inline const char* const AssimpModels = "usr/share/assimp/models/";

#define SKIP_WITHOUT_ASSET(path) \
    if (!(path).empty()) { \
    } else \
        GTEST_SKIP() << "asset cache absent: run scripts/fetch-assets"
