#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

class TorvinPersistenceImpl;
class TorvinPersistenceServiceImpl;
class TorvinNetworkImpl;

// Where attribution details come from on a platform that offers them: the source answers once,
// with the details (a JSON object) or an error text. No source: the platform has none.
using TorvinAttributionSource =
    std::function<void(std::function<void(std::optional<Json::Value> details, std::optional<std::string> error)>)>;

// What the environment knows of the application and its screen when it is made.
struct TorvinApplicationFacts {
    std::string bundleId;
    std::string name;
    std::string version;
    // The user's Documents and Caches folders.
    std::string documentsFolder;
    std::string cachesFolder;
    int displayWidth = 0;
    int displayHeight = 0;
    TorvinAttributionSource attribution;
};

// Which application runs and where the SDK keeps its files. The SDK's document folder is the
// user's Documents folder, then "Torvin", then the configuration name ("live"...); the cache
// folder the same under Caches; the temp folder "temp" inside the cache folder.
class TorvinApplicationEnvironment : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.environment.application";

    TorvinApplicationEnvironment(TorvinApplicationFacts facts, const std::string& configurationName);

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "AppEnv"; }
    static constexpr const char* kLanguageChangeNotification = "torvin.notification.languageChange";
    static constexpr const char* kPlayerIdMapChangeNotification = "torvin.notification.pidMapChange";
    static constexpr const char* kAgeComplianceRefreshedNotification = "torvin.notification.age_compliance_refreshed";
    // The path of the geo-IP service's age requirements, on the server the Corvane environment
    // names "geoip.url".
    static constexpr const char* kAgeRequirementsApi = "/rest/agerequirements/ip";

    // Makes the folders (private to the user) and empties the temp folder.
    void setup() override;
    // Brings back the game's player id and language from the environment's store.
    void restore() override;
    // Refreshes the carrier.
    void resume() override;
    // The store the language and the game's player id are kept in (the core sets it).
    void setPersistenceService(TorvinPersistenceServiceImpl* persistence) { mPersistence = persistence; }
    // The network service whose status the environment waits on (the core sets it).
    void setNetwork(TorvinNetworkImpl* network) { mNetwork = network; }
    ~TorvinApplicationEnvironment() override;

    std::string getApplicationLanguageCode() const;
    std::string getShortApplicationLanguageCode() const;
    void setApplicationLanguageCode(const std::string& code, bool fromDevice = false);
    // "_" becomes "-"; a code that doesn't look like a language tag, or whose language or
    // region field is not an ISO 639 language or ISO 3166 country code, is logged and still
    // returned (the backend treats it as en-US). None for an empty code.
    std::optional<std::string> validatedLanguageCode(const std::string& code) const;
    static bool isIsoLanguageCode(const std::string& code);
    static bool isIsoCountryCode(const std::string& code);
    // The user's language from the environment (LC_ALL, LC_MESSAGES, LANG), "en-US" without one.
    static std::string getDeviceLanguage();
    // The user's locale ("en_US"), cut before its "@" keywords; "en_US" without one.
    static std::string getStandardDeviceLocale();
    std::string getDeviceString() const;
    // Carrier id (MCC then MNC, three digits each) and name. This platform has no cellular
    // provider: "000000" and no name.
    std::string getCarrier() const;
    std::optional<std::string> getCarrierName() const;
    void updateCarrierInfo();
    // The rule that turns a provider's codes into the carrier id.
    static std::string carrierIdentifier(const std::string& mcc, const std::string& mnc, const std::string& name);
    // No advertising identifier on this platform.
    std::optional<std::string> getIdentifierForAdvertiser() const { return std::nullopt; }
    // A device parameter collected at construction ("systemName", "cpuCoreCount"...), or
    // "iadAttributionDetails" once known.
    std::optional<std::string> getParameter(const std::string& key) const;
    bool getIadAttribution() const { return false; }

    // The minimum legal age of the player's region from the last refresh within 24 hours;
    // -1 without one.
    int getAgeCompliance() const;
    // Asks the geo-IP service once the network is up; ends with the refreshed notification
    // ("result" "1", or "0" with "error").
    void refreshAgeCompliance();
    // Whether the network is OK; if not, waits for its first status change (once at a time).
    bool checkAndListenForNetworkStatus();
    void requestAttributionData();
    // The geo-IP reply's minimum age, or why the reply can't give one.
    static std::optional<TorvinError> readAgeRequirement(const std::optional<Json::Value>& reply, int& age);

    void setPlayerId(const std::string& value, const std::string& key);
    std::string getGameSpecifiedPlayerId() const;
    void setGameSpecifiedPlayerId(const std::string& id);

    const std::string& getApplicationBundleId() const { return mBundleId; }
    const std::string& getApplicationName() const { return mName; }
    const std::string& getApplicationVersion() const { return mVersion; }
    const std::string& getDocumentPath() const { return mDocumentPath; }
    const std::string& getCachePath() const { return mCachePath; }
    const std::string& getTempPath() const { return mTempPath; }
    // A random id made once for this app on this machine and kept in the keychain.
    std::string getIdentifierForVendor() const;

private:
    void collectParameters(int displayWidth, int displayHeight);
    // The component's own store in the location, none without a persistence service.
    std::shared_ptr<TorvinPersistenceImpl> componentStore(int storage) const;
    void onNetworkAvailable();
    void finishAgeRefresh(const std::optional<TorvinError>& error, const std::optional<Json::Value>& reply);
    void postAgeRefreshed(const std::optional<TorvinError>& error);
    void applyAttributionDetails(const std::optional<Json::Value>& details, const std::optional<std::string>& error);

    mutable std::recursive_mutex mMutex;
    TorvinPersistenceServiceImpl* mPersistence = nullptr;
    TorvinNetworkImpl* mNetwork = nullptr;
    TorvinAttributionSource mAttribution;
    bool mListeningForNetwork = false;
    std::map<std::string, std::string> mParameters;
    std::string mCarrierId = "000000";
    std::optional<std::string> mCarrierName;
    std::string mName;
    // Replies that arrive after the component is gone find this false.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::string mLanguage;
    std::map<std::string, std::string> mPlayerIds;
    std::string mBundleId;
    std::string mVersion;
    std::string mDocumentPath;
    std::string mCachePath;
    std::string mTempPath;
};

} // namespace QZ::Torvin
