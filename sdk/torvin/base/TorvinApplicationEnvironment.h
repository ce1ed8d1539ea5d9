#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

class TorvinPersistenceServiceImpl;

// Which application runs and where the SDK keeps its files. The SDK's document folder is the
// user's Documents folder, then "Torvin", then the configuration name ("live"...); the cache
// folder the same under Caches; the temp folder "temp" inside the cache folder.
class TorvinApplicationEnvironment : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.environment.application";

    TorvinApplicationEnvironment(std::string bundleId, std::string version, std::string documentsFolder,
                                 std::string cachesFolder, const std::string& configurationName);

    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "AppEnv"; }
    static constexpr const char* kLanguageChangeNotification = "torvin.notification.languageChange";
    static constexpr const char* kPlayerIdMapChangeNotification = "torvin.notification.pidMapChange";

    // Makes the folders (private to the user) and empties the temp folder.
    void setup() override;
    // Brings back the game's player id and language from the environment's store.
    void restore() override;
    // The store the language and the game's player id are kept in (the core sets it).
    void setPersistenceService(TorvinPersistenceServiceImpl* persistence) { mPersistence = persistence; }

    std::string getApplicationLanguageCode() const;
    std::string getShortApplicationLanguageCode() const;
    void setApplicationLanguageCode(const std::string& code, bool fromDevice = false);
    // "_" becomes "-"; a code that doesn't look like a language tag is logged and still
    // returned (the backend treats it as en-US). None for an empty code.
    std::optional<std::string> validatedLanguageCode(const std::string& code) const;
    // The user's language from the environment (LC_ALL, LC_MESSAGES, LANG), "en-US" without one.
    static std::string getDeviceLanguage();
    std::string getDeviceString() const;
    // No cellular carrier on this platform: "000000" and an empty name.
    std::string getCarrier() const { return "000000"; }
    std::optional<std::string> getIdentifierForAdvertiser() const { return std::nullopt; }

    std::map<std::string, std::string> getPlayerIdMap() const;
    void setPlayerId(const std::string& value, const std::string& key);
    std::string getGameSpecifiedPlayerId() const;
    void setGameSpecifiedPlayerId(const std::string& id);

    const std::string& getApplicationBundleId() const { return mBundleId; }
    const std::string& getApplicationVersion() const { return mVersion; }
    const std::string& getDocumentPath() const { return mDocumentPath; }
    const std::string& getCachePath() const { return mCachePath; }
    const std::string& getTempPath() const { return mTempPath; }
    // A random id made once for this app on this machine and kept in the keychain.
    std::string getIdentifierForVendor() const;

private:
    mutable std::recursive_mutex mMutex;
    TorvinPersistenceServiceImpl* mPersistence = nullptr;
    std::string mLanguage;
    std::map<std::string, std::string> mPlayerIds;
    std::string mBundleId;
    std::string mVersion;
    std::string mDocumentPath;
    std::string mCachePath;
    std::string mTempPath;
};

} // namespace QZ::Torvin
