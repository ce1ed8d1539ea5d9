/*
 * Keeps a single JSON object of switches for the whole process and answers boolean lookups from
 * it. Loading a file reads it into a string and passes that to the text loader, which swaps the
 * record only once the text has parsed as an object. Loading, clearing and lookup share one mutex;
 * parsing and logging stay outside it.
 */
#include "sdk/torvin/core/TorvinCppApplicationConfiguration.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/core/TorvinCppPlatform.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kAppConfigTitle = "AppConfig";
// An information file is a handful of switches; anything far larger is not one.
constexpr std::size_t kMaxInformationBytes = 1 << 20;

std::mutex& InformationMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out the shared record without locking, so a caller must hold InformationMutex() for as
// long as it uses the reference.
Json::Value& Information()
{
    static Json::Value information(Json::objectValue);
    return information;
}

} // namespace

bool TorvinCppApplicationConfiguration::loadInformation(const std::string& text)
{
    // The size is tested first, so text over the limit is never parsed; it ends as an empty
    // optional, just like malformed JSON.
    std::optional<Json::Value> parsed =
        text.size() <= kMaxInformationBytes ? TorvinUtility::convertJSONStringToObject(text) : std::nullopt;
    if (!parsed || !parsed->isObject()) {
        Log::write(400, kAppConfigTitle, "The application information is not a JSON object; it is not used.");
        return false;
    }
    std::lock_guard<std::mutex> lock(InformationMutex());
    Information() = std::move(*parsed);
    return true;
}

bool TorvinCppApplicationConfiguration::loadInformationFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::write(400, kAppConfigTitle, "The application information file can not be read.");
        return false;
    }
    std::string text;
    text.reserve(4096);
    char buffer[4096];
    // The last read usually falls short and fails, yet its bytes count: 5000 bytes come as 4096,
    // then 904, and the next read, with a count of 0, ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxInformationBytes)
            break;
    }
    return loadInformation(text);
}

void TorvinCppApplicationConfiguration::clearInformation()
{
    std::lock_guard<std::mutex> lock(InformationMutex());
    Information() = Json::Value(Json::objectValue);
}

bool TorvinCppApplicationConfiguration::textAsBool(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t\n\r\f\v");
    if (at == std::string::npos)
        return false;
    // Only the first character counts here, so "Yes" and "true" are true, and so is any other word
    // starting with those letters.
    if (text[at] == 'Y' || text[at] == 'y' || text[at] == 'T' || text[at] == 't')
        return true;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    // "-007" reaches the 7 and is true; "0.5" stops at the point and is false.
    return at < text.size() && text[at] >= '1' && text[at] <= '9';
}

bool TorvinCppApplicationConfiguration::getConfigValue(const std::string& key, bool& value)
{
    Log::write(100, kAppConfigTitle, "getConfigValue " + key);
    std::optional<bool> found;
    {
        std::lock_guard<std::mutex> lock(InformationMutex());
        // The pointer leads into the shared record, so the result is copied to `found` before the
        // lock goes.
        const Json::Value* entry = Information().find(key.data(), key.data() + key.size());
        if (entry && entry->isBool())
            found = entry->asBool();
        else if (entry && entry->isNumeric())
            found = entry->asDouble() != 0.0;
        else if (entry && entry->isString())
            found = textAsBool(entry->asString());
    }
    if (!found) {
        Log::write(400, kAppConfigTitle,
                   "Config value " + key + " can not be retrieved. Please make sure value exists in config file.");
        return false;
    }
    value = *found;
    return true;
}

} // namespace QZ::Torvin::Base
