// The file reads and writes and the one-line messages qdbpack's commands
// share. Every name in a message goes through Aster::Printable: file and
// entry names may hold control characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Qdbpack {

namespace fs = std::filesystem;

// Prints "qdbpack: <message>" on standard error; returns 1, the exit code
// of a failed command.
int Fail(const std::string& message);
// Fail for the functions that answer false.
bool Refuse(const std::string& message);
// Prints "qdbpack: warning: <message>" on standard error.
void Warn(const std::string& message);

// A path as messages show it.
std::string Shown(const fs::path& path);

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size);

// The path below a target folder for an archive name; false when the name
// could lead outside it: "..", an absolute path, a drive letter, "/" (a
// separator here, but not in archive names), or an empty part.
bool ExtractPath(std::string_view name, fs::path& relative);

}  // namespace Qdbpack
