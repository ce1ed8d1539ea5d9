#pragma once

#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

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
    // Makes the folders (private to the user) and empties the temp folder.
    void setup() override;

    const std::string& getApplicationBundleId() const { return mBundleId; }
    const std::string& getApplicationVersion() const { return mVersion; }
    const std::string& getDocumentPath() const { return mDocumentPath; }
    const std::string& getCachePath() const { return mCachePath; }
    const std::string& getTempPath() const { return mTempPath; }
    // A random id made once for this app on this machine and kept in the keychain.
    std::string getIdentifierForVendor() const;

private:
    std::string mBundleId;
    std::string mVersion;
    std::string mDocumentPath;
    std::string mCachePath;
    std::string mTempPath;
};

} // namespace QZ::Torvin
