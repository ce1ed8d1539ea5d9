// fuzz-deps: vok_centralservices
// A cached tag file of any bytes, and a tag reply of any shape: the cache reads it (with and
// without its payloads), derives the conditional headers, merges it locally over defaults and
// under a base tag, completes and rewrites a reply, all without fault and never with a file
// outside the tag and payload folders.
#include "sdk/vokcentralservices/api/TagCache.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "fuzz/support/QuietPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using vokcentralservices::DeviceInfo;
using vokcentralservices::HeaderMap;
using vokcentralservices::IPlatform;
using vokcentralservices::Json;
using vokcentralservices::TagRecord;

// Files in memory; any other operation is never reached by the cache.
class MemoryPlatform : public QuietPlatform {
public:
    std::map<std::string, std::string> files;

    void sendRequest(const std::string&, const std::string&, const HeaderMap&, const std::string&, std::int64_t,
                     RequestCallback) override {}
    void runAfter(std::int64_t, std::function<void()>) override {}
    bool removeFile(const std::string& path) override
    {
        bool removed = false;
        for (auto it = files.begin(); it != files.end();) {
            if (("/cache/" + it->first).rfind(path + "/", 0) == 0) {
                it = files.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
        return removed;
    }
    std::string getAppVersion() const override { return "2.0"; }
    std::string getBundleId() const override { return "fuzz"; }
    void writeFile(const std::string& name, std::size_t size, const std::uint8_t* bytes) override
    {
        if (name.rfind("tags/", 0) != 0 && name.rfind("payloads/", 0) != 0)
            std::abort();
        if (name.find("/..") != std::string::npos || name.find('/', name.find('/') + 1) != std::string::npos)
            std::abort();
        files[name].assign(reinterpret_cast<const char*>(bytes), size);
    }
    bool readFile(const std::string& name, std::vector<std::uint8_t>& out, std::size_t* size) override
    {
        auto found = files.find(name);
        if (found == files.end()) {
            if (size)
                *size = 0;
            return false;
        }
        out.insert(out.end(), found->second.begin(), found->second.end());
        if (size)
            *size = found->second.size();
        return true;
    }
    void md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16]) override
    {
        Tavo::MD5Context context;
        Tavo::MD5Init(context);
        Tavo::MD5Update(context, bytes, static_cast<std::uint32_t>(size));
        Tavo::MD5Final(out, context);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokcentralservices;
    MemoryPlatform platform;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    platform.files["tags/T"] = text;
    platform.files["tags/T_x"] = text;
    platform.files["tags/app_version"] = "1.0";
    for (bool payloads : {false, true}) {
        TagRecord record;
        const std::string error = loadCachedTag(record, platform, "T", payloads);
        HeaderMap headers;
        addConditionalHeaders(platform, record, headers);
        if (headers.size() != 2)
            std::abort();
    }
    TagRecord local;
    io_getTagLocally(&local, platform, "T_x", R"({"a": 1, "b": {"c": 2}})", "T");
    if (local.set.empty() || local.set[0] != '{')
        std::abort();
    // The same bytes as the data of a service reply.
    Json data;
    std::string parseError;
    if (parseJson(text, data, parseError) && data.is_object()) {
        const Json& resources = jsonMember(data, "resources");
        if (resources.is_object()) {
            TagRecord cached;
            loadCachedTag(cached, platform, "T", false);
            writeTagFile(platform, "R", data, completeResources(resources, cached, true));
            TagRecord reread;
            loadCachedTag(reread, platform, "R", true);
            for (const auto& [name, value] : resources.items()) {
                (void)name;
                bool cachedCopy = false;
                (void)payloadCachePath(platform, value, &cachedCopy);
            }
        }
    }
    checkAppVersion(platform);
    return 0;
}
