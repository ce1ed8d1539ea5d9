#pragma once
#include "sdk/vokcentralservices/core/Logger.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vokcentralservices {

// What the device tells about itself; the field names are the keys of the "deviceInfo" event.
struct DeviceInfo {
    std::int32_t deviceTier = -1; // no tier: only tiers of 0 and above are forwarded
    bool deviceTierFallback = false;
    std::string gpuDeviceVendor;
    std::string gpuDeviceName;
    std::int32_t cpuCoreCount = 1;
    std::string cpuName;
    std::string screenSize;
    double ramAmount = 0;
    std::string ETC2IfSupported;
};

using HeaderMap = std::map<std::string, std::string>;

// Everything the central services need of the operating system. One object is shared by every
// service of an SDK instance; operations may be called from any thread. Callbacks of requests,
// downloads and timers run on the platform's own threads, never on the caller's.
//
// The operations carry the names of the platform object's interface (getTimeSeconds,
// getFilePath, createDirectory, getStoreValue ...); older callers' names for the same operations
// (nowSeconds, filePath, makeDirectory, stringStoreSet ...) are not kept.
class IPlatform : public LogPlatform {
public:
    using RequestCallback = std::function<void(int status, std::vector<std::uint8_t> body, HeaderMap headers)>;
    using DownloadCallback = std::function<void(int status, std::string path)>;

    ~IPlatform() override = default;

    virtual std::string getPlatformName() const = 0;
    // False only when getFilePath("tags") is an existing folder.
    virtual bool isTagsFolderMissing() const = 0;
    virtual std::int64_t getTimeSeconds() const;
    virtual std::int64_t getTimeMillis() const;
    virtual std::int64_t getSteadyTime() const;
    // One HTTP request; the callback runs exactly once: (-1, {}, {}) on a transport error, else
    // the HTTP status, the body and every response header.
    virtual void sendRequest(const std::string& url, const std::string& method, const HeaderMap& headers,
                             const std::string& body, std::int64_t timeoutMs, RequestCallback callback) = 0;
    // A resumable GET into `path`; the callback runs once with (status, path), (-1, "") when every
    // attempt failed or (-2, "") when the file could not be put in place. `option` is the
    // caller's download-manager flag, which a platform may ignore.
    virtual void downloadFile(const std::string& url, const std::string& path, std::int64_t timeoutMs,
                              DownloadCallback callback, bool option) = 0;
    virtual void runAfter(std::int64_t delayMs, std::function<void()> callback) = 0;
    // The full path of a name relative to the SDK's cache folder.
    virtual std::string getFilePath(const std::string& name) const = 0;
    virtual bool removeFile(const std::string& path) = 0;
    virtual std::string getAppVersion() const = 0;
    virtual std::string getBundleId() const = 0;
    virtual bool createDirectory(const std::string& path, bool withIntermediates) = 0;
    // Replaces the file getFilePath(name), creating its folder first; failures are silent. A name
    // that is no cache file name (isCacheFileName) is never written.
    virtual void writeFile(const std::string& name, std::size_t size, const std::uint8_t* bytes);
    // Appends the file's bytes to `out` in blocks; a missing file (or a name that is no cache
    // file name) gives false and size 0.
    virtual bool readFile(const std::string& name, std::vector<std::uint8_t>& out, std::size_t* size = nullptr);
    // Settings are texts stored under prefix + "_" + key.
    virtual void readSettings(const std::string& prefix, const std::set<std::string>& keys,
                              std::map<std::string, std::string>& out) = 0;
    virtual void writeSettings(const std::string& prefix, const std::map<std::string, std::string>& values) = 0;
    virtual std::string readSetting(const std::string& key) = 0;
    virtual void md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16]) = 0;
    virtual DeviceInfo getDeviceInfo() = 0;
    virtual std::string getPreferredLanguage() = 0;
    virtual std::string getAdvertisingId() = 0;
    virtual void setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro) = 0;
    // A new random UUID, 36 upper-case characters.
    virtual std::string makeUUID() = 0;
    // The string store by key number (StringStoreKey); a number without a name logs
    // "Invalid Key: <n>" and reads as empty / writes nothing.
    virtual std::string getStoreValue(int key) = 0;
    virtual void setStoreValue(int key, const std::string& value) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void setAppEventListener(std::function<void(const std::string& event)> listener) = 0;
};

// A name relative to the cache folder that stays inside it: not empty, not absolute, and no part
// between slashes empty, "." or "..". Names taken from replies are checked by this before any
// file is made of them.
bool isCacheFileName(const std::string& name);

// MD5 through the platform, as 32 lower-case hexadecimal digits.
std::string md5Hex(IPlatform& platform, const std::uint8_t* bytes, std::size_t size);
std::string md5Hex(IPlatform& platform, const std::string& text);
std::string md5Hex(IPlatform& platform, const std::vector<std::uint8_t>& bytes);

} // namespace vokcentralservices
