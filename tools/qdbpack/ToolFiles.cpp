#include "ToolFiles.h"

#include "Core/PrintableText.h"

#include <cstdio>
#include <fstream>

namespace Qdbpack {

int Fail(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "qdbpack: %s\n", message.c_str());
    return 1;
}

bool Refuse(const std::string& message)
{
    Fail(message);
    return false;
}

void Warn(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "qdbpack: warning: %s\n", message.c_str());
}

std::string Shown(const fs::path& path)
{
    return Aster::Printable(path.string());
}

bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    if (!in || error || size > UINT32_MAX)
        return false;
    bytes.resize(size_t(size));
    return bool(in.read(bytes.data(), std::streamsize(bytes.size())));
}

bool WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    return bool(out);
}

}  // namespace Qdbpack
