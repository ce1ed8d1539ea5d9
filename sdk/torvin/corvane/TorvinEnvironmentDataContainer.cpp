#include "sdk/torvin/corvane/TorvinEnvironmentDataContainer.h"

#include <cmath>

namespace QZ::Torvin {

namespace {

std::optional<std::string> NonEmpty(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

std::map<std::string, std::string> TextMap(const Json::Value& object)
{
    std::map<std::string, std::string> map;
    if (!object.isObject())
        return map;
    for (const std::string& key : object.getMemberNames())
        if (object[key].isString())
            map[key] = object[key].asString();
    return map;
}

Json::Value TextObject(const std::map<std::string, std::string>& map)
{
    Json::Value object(Json::objectValue);
    for (const auto& [key, value] : map)
        object[key] = value;
    return object;
}

} // namespace

std::optional<std::string> TorvinEnvironmentDataContainer::getQZDeviceId() const
{
    TorvinWrite(kTorvinLogAll, this, "getQZDeviceId called...");
    return NonEmpty(qzDeviceId);
}

std::optional<std::string> TorvinEnvironmentDataContainer::getCorvaneId() const
{
    TorvinWrite(kTorvinLogAll, this, "getCorvaneId called...");
    return NonEmpty(corvaneAnonymousId);
}

std::optional<std::string> TorvinEnvironmentDataContainer::ReplyNumberText(const char* key) const
{
    if (!directionResponse.isObject())
        return std::nullopt;
    const Json::Value& value = directionResponse[key];
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    if (value.isDouble() && std::isfinite(value.asDouble())) {
        const double number = value.asDouble();
        if (number == std::floor(number) && std::fabs(number) < 9e15)
            return std::to_string(static_cast<int64_t>(number));
        return std::to_string(number);
    }
    return std::nullopt;
}

std::optional<std::string> TorvinEnvironmentDataContainer::ReplyText(const char* key) const
{
    if (!directionResponse.isObject() || !directionResponse[key].isString())
        return std::nullopt;
    return NonEmpty(directionResponse[key].asString());
}

std::optional<std::string> TorvinEnvironmentDataContainer::getServerUrlWithKey(const std::string& key) const
{
    if (overrideUrls) {
        auto it = overrideUrls->find(key);
        if (it != overrideUrls->end())
            return it->second;
    }
    auto it = serverUrls.find(key);
    if (it != serverUrls.end())
        return it->second;
    return std::nullopt;
}

int TorvinEnvironmentDataContainer::getLatestAppVersionCheckResult() const
{
    if (!directionResponse.isObject() || !directionResponse["appUpgrade"].isInt())
        return 0;
    const int value = directionResponse["appUpgrade"].asInt();
    return value == 1 || value == 2 ? value : 0;
}

int64_t TorvinEnvironmentDataContainer::getTrackingPostInterval() const
{
    if (!directionResponse.isObject() || !directionResponse["telemetryFreq"].isInt64())
        return -1;
    return directionResponse["telemetryFreq"].asInt64();
}

bool TorvinEnvironmentDataContainer::isFeatureDisabled(const std::string& name) const
{
    if (!directionResponse.isObject() || !directionResponse["disabledFeatures"].isArray())
        return false;
    for (const Json::Value& entry : directionResponse["disabledFeatures"])
        if (entry.isString() && entry.asString() == name)
            return true;
    return false;
}

std::optional<TorvinError> TorvinEnvironmentDataContainer::setServerUrl(const std::string& key, const std::string& url)
{
    if (key.empty()) {
        TorvinWrite(kTorvinLogError, this, "Override URL key is not a valid string");
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument,
                                               "Provided override URL key is not a valid string, unable to set URL");
    }
    if (!overrideUrls) {
        TorvinWrite(kTorvinLogDebug, this, "Override URL map not found, initializing a new map...");
        overrideUrls.emplace();
    }
    if (!url.empty()) {
        (*overrideUrls)[key] = url;
        TorvinWrite(kTorvinLogDebug, this, "Successfully set Override URL pair: (" + key + "," + url + ")");
        return std::nullopt;
    }
    TorvinWrite(kTorvinLogDebug, this, "Empty or null value provided for key \"" + key + "\", removing key from map");
    if (overrideUrls->erase(key) == 0)
        TorvinWrite(kTorvinLogWarn, this, "No matching key found in CorvaneEnvironment override URLs");
    return std::nullopt;
}

std::optional<std::set<std::string>> TorvinEnvironmentDataContainer::getKeysOfDifferences(
    const TorvinEnvironmentDataContainer& other) const
{
    std::set<std::string> keys;
    auto compare = [&keys](const std::optional<std::string>& mine, const std::optional<std::string>& theirs,
                           const char* name) {
        if (!mine || mine != theirs)
            keys.insert(name);
    };
    compare(getQZDeviceId(), other.getQZDeviceId(), "ENVIRONMENT_KEY_QZDEVICEID");
    compare(getQZHardwareId(), other.getQZHardwareId(), "ENVIRONMENT_KEY_QZHARDWAREID");
    compare(getCorvaneId(), other.getCorvaneId(), "ENVIRONMENT_KEY_CORVANEID");
    compare(getSellId(), other.getSellId(), "ENVIRONMENT_KEY_SELLID");
    compare(getProductId(), other.getProductId(), "ENVIRONMENT_KEY_PRODUCTID");
    static const std::pair<const char*, const char*> kUrls[] = {
        {"corvane.product", "ENVIRONMENT_KEY_SERVER_URL_CORVANE_PRODUCT"},
        {"corvane.s2s", "ENVIRONMENT_KEY_SERVER_URL_CORVANE_S2S"},
        {"corvane.tracking", "ENVIRONMENT_KEY_SERVER_URL_CORVANE_TRACKING"},
        {"corvane.user", "ENVIRONMENT_KEY_SERVER_URL_CORVANE_USER"},
        {"qzdp.friends.host", "ENVIRONMENT_KEY_SERVER_URL_QZDP_FRIENDS_HOST"},
        {"applecert.url", "ENVIRONMENT_KEY_SERVER_URL_APPLE_CERT"},
    };
    for (const auto& [url, name] : kUrls)
        compare(getServerUrlWithKey(url), other.getServerUrlWithKey(url), name);
    if (getLatestAppVersionCheckResult() != other.getLatestAppVersionCheckResult())
        keys.insert("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT");
    if (keys.empty())
        return std::nullopt;
    return keys;
}

Json::Value TorvinEnvironmentDataContainer::archive() const
{
    Json::Value archived(Json::objectValue);
    archived["dataVersion"] = kDataVersion;
    archived["m_getDirectionResponseDictionary"] = directionResponse;
    if (overrideUrls)
        archived["m_overrideUrls"] = TextObject(*overrideUrls);
    archived["m_serverUrls"] = TextObject(serverUrls);
    archived["m_qzDeviceId"] = qzDeviceId;
    archived["m_corvaneAnonymousId"] = corvaneAnonymousId;
    if (mostRecentDirectorResponseTimestamp)
        archived["m_lastDirectorResponseTimestamp"] = *mostRecentDirectorResponseTimestamp;
    return archived;
}

TorvinEnvironmentDataContainer TorvinEnvironmentDataContainer::unarchive(const Json::Value& archived)
{
    TorvinEnvironmentDataContainer record;
    if (!archived.isObject())
        return record;
    const int version = archived["dataVersion"].isInt() ? archived["dataVersion"].asInt() : 0;
    TorvinWrite(kTorvinLogVerbose, &record, "Loaded EnvironmentDataContainer using dataVersion, " + std::to_string(version) + ".");
    if (archived["m_getDirectionResponseDictionary"].isObject())
        record.directionResponse = archived["m_getDirectionResponseDictionary"];
    if (archived["m_overrideUrls"].isObject())
        record.overrideUrls = TextMap(archived["m_overrideUrls"]);
    record.serverUrls = TextMap(archived["m_serverUrls"]);
    if (archived["m_qzDeviceId"].isString())
        record.qzDeviceId = archived["m_qzDeviceId"].asString();
    if (archived["m_corvaneAnonymousId"].isString())
        record.corvaneAnonymousId = archived["m_corvaneAnonymousId"].asString();
    if (archived["m_lastDirectorResponseTimestamp"].isNumeric())
        record.mostRecentDirectorResponseTimestamp = archived["m_lastDirectorResponseTimestamp"].asDouble();
    return record;
}

} // namespace QZ::Torvin
