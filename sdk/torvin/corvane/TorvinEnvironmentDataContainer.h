#pragma once

#include <json/value.h>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

// What the Corvane environment knows: the director's reply, the server URLs by role with local
// overrides, the device id, the anonymous Corvane id. Stored in the environment's (encrypted)
// store in its archived form, a JSON object:
// {"dataVersion": 2, "m_getDirectionResponseDictionary": {...}, "m_overrideUrls": {...},
//  "m_serverUrls": {...}, "m_qzDeviceId": "...", "m_corvaneAnonymousId": "...",
//  "m_lastDirectorResponseTimestamp": seconds since 1970}. The anonymous user token is kept in
// memory only.
class TorvinEnvironmentDataContainer : public TorvinLogSource {
public:
    static constexpr int kDataVersion = 2;
    static constexpr const char* kComponentId = "com.qz.torvin.environment.corvane";

    std::string getLogSourceTitle() const override { return "CorvaneEnvironment"; }

    std::optional<std::string> getQZDeviceId() const;
    std::optional<std::string> getCorvaneId() const;
    std::optional<std::string> getSellId() const { return ReplyNumberText("sellId"); }
    std::optional<std::string> getProductId() const { return ReplyNumberText("productId"); }
    std::optional<std::string> getQZHardwareId() const { return ReplyNumberText("hwId"); }
    std::optional<std::string> getKestromClientId() const { return ReplyText("clientId"); }
    std::optional<std::string> getKestromClientSecret() const { return ReplyText("clientSecret"); }
    // The identity service's client id.
    std::optional<std::string> getMirathClientId() const { return ReplyText("mirathClientId"); }
    std::optional<std::string> getQovMdmAppKey() const { return ReplyText("mdmAppKey"); }
    std::optional<std::string> getServerUrlWithKey(const std::string& key) const;
    // 1 or 2 for the reply's "appUpgrade" 1 or 2, else 0.
    int getLatestAppVersionCheckResult() const;
    // The reply's "telemetryFreq" in seconds, -1 when missing.
    int64_t getTrackingPostInterval() const;
    bool isFeatureDisabled(const std::string& name) const;
    bool isDataAvailable() const { return true; }
    bool isUpdateInProgress() const { return false; }
    std::string getAnonymousUserToken() const { return std::string(); }
    std::string getComponentId() const { return kComponentId; }

    // An empty URL removes the override.
    std::optional<TorvinError> setServerUrl(const std::string& key, const std::string& url);
    // The names of the values that differ from the other record (a value missing here always
    // counts); none when nothing differs.
    std::optional<std::set<std::string>> getKeysOfDifferences(const TorvinEnvironmentDataContainer& other) const;

    Json::Value archive() const;
    // Reads any version; fields of the wrong type are left empty.
    static TorvinEnvironmentDataContainer unarchive(const Json::Value& archived);

    Json::Value directionResponse;  // an object, or null
    std::optional<std::map<std::string, std::string>> overrideUrls;
    std::map<std::string, std::string> serverUrls;
    std::string qzDeviceId;
    std::string corvaneAnonymousId;
    std::string anonymousUserToken;
    std::optional<double> mostRecentDirectorResponseTimestamp;

private:
    std::optional<std::string> ReplyNumberText(const char* key) const;
    std::optional<std::string> ReplyText(const char* key) const;
};

} // namespace QZ::Torvin
