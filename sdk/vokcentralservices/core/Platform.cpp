#include "sdk/vokcentralservices/core/Platform.h"

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/HexFormat.h"

#include <chrono>
#include <ctime>

namespace vokcentralservices {

std::int64_t IPlatform::getTimeSeconds() const
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::int64_t IPlatform::getTimeMillis() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t IPlatform::getSteadyTime() const
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

bool isCacheFileName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

void IPlatform::writeFile(const std::string& name, std::size_t size, const std::uint8_t* bytes)
{
    if (!isCacheFileName(name))
        return;
    const std::string path = getFilePath(name);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        createDirectory(path.substr(0, slash), true);
    // A folder standing in the file's place would refuse every write of it: it is moved aside.
    // The new bytes replace the file only once they are all on the device: a full disk or a crash
    // midway keeps the cached copy that was there instead of leaving half of the new one.
    static const std::uint8_t kNothing = 0;
    if (Tavo::MoveFolderOutOfFilePlace(path))
        Tavo::WriteFileReplacing(path, size > 0 ? bytes : &kNothing, size);
}

bool IPlatform::readFile(const std::string& name, std::vector<std::uint8_t>& out, std::size_t* size)
{
    // A cache file is small; a folder, an unreadable file or a larger one in its place is none.
    constexpr std::size_t kMaxCacheFileBytes = 64u << 20;
    std::string bytes;
    const bool read = isCacheFileName(name) &&
                      Tavo::ReadKeptFile(getFilePath(name), bytes, kMaxCacheFileBytes) == Tavo::KeptFileRead::Read;
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (size)
        *size = bytes.size();
    return read;
}

std::string md5Hex(IPlatform& platform, const std::uint8_t* bytes, std::size_t size)
{
    std::uint8_t digest[16];
    static const std::uint8_t kNothing = 0;
    platform.md5(size, bytes ? bytes : &kNothing, digest);
    return Tavo::HexOfBytes(digest, sizeof digest);
}

std::string md5Hex(IPlatform& platform, const std::string& text)
{
    return md5Hex(platform, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string md5Hex(IPlatform& platform, const std::vector<std::uint8_t>& bytes)
{
    return md5Hex(platform, bytes.data(), bytes.size());
}

} // namespace vokcentralservices
