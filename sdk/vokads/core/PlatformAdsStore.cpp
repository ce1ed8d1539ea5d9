#include "sdk/vokads/core/PlatformAdsStore.h"

namespace vokads {

namespace {
constexpr const char* kPrefix = "vokads";
}

std::optional<Json> PlatformAdsStore::read(const std::string& key)
{
    std::map<std::string, std::string> out;
    mPlatform->readSettings(kPrefix, {key}, out);
    auto found = out.find(key);
    if (found == out.end() || found->second.empty())
        return std::nullopt;
    return jsonFromString(found->second);
}

void PlatformAdsStore::write(const std::string& key, const Json& value)
{
    mPlatform->writeSettings(kPrefix, {{key, jsonStringFromObject(value)}});
}

} // namespace vokads
