#include "game/net/requests/ConfigCacheFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"

namespace Tavo {

ConfigCacheFile::ConfigCacheFile(std::string documentsFolder, std::string relativeName)
{
    if (!documentsFolder.empty() && documentsFolder.back() != '/')
        documentsFolder.push_back('/');
    mPath = documentsFolder + relativeName;
}

bool ConfigCacheFile::Save(const StructuredData& document) const
{
    // WriteBinary may compact the pool, so work on a copy.
    StructuredData copy(document);
    Buffer buffer;
    copy.WriteBinary(buffer);
    std::error_code ec;
    const std::filesystem::path path(mPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    const std::string temp = mPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const auto& bytes = buffer.GetData();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(buffer.GetDataLen()));
        if (!out)
            return false;
    }
    // Rename over the old file so that a crash mid-write keeps the old cache.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

bool ConfigCacheFile::Load(StructuredData& document) const
{
    document.Clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(mPath, ec);
    if (ec || size == 0 || size > kMaxFileBytes)
        return false;
    std::ifstream in(mPath, std::ios::binary);
    if (!in)
        return false;
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return false;
    Buffer buffer;
    buffer.SetData(bytes);
    if (!document.ReadBinary(buffer)) {
        document.Clear();
        return false;
    }
    return true;
}

bool ConfigCacheFile::Exists() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(mPath, ec);
}

} // namespace Tavo
