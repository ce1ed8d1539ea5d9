#include "game/net/requests/ConfigCacheFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/FileStore.h"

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
    // Replaced whole, so that a crash mid-write keeps the old cache.
    return WriteFileReplacing(mPath, buffer.GetData().data(), buffer.GetDataLen());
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
