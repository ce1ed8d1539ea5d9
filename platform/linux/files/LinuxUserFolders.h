#pragma once

#include <string>

#include "TavoAppFramework/app/UserFolders.h"

namespace Tavo {

// The app's folders under the user's data and cache homes (XDG base
// directories): Documents and Application Support under
// $XDG_DATA_HOME/<app>/ (default ~/.local/share), Caches under
// $XDG_CACHE_HOME/<app>/ (default ~/.cache). With a root folder given, all
// three live under it instead (tests, portable runs). Folders are private to
// the user (0700).
class LinuxUserFolders : public IUserFolders {
public:
    explicit LinuxUserFolders(const std::string& appName, const std::string& rootFolder = std::string());

    bool Init() override;
    std::string GetDocumentsFolder() override { return mDocuments; }
    std::string GetCachesFolder() override { return mCaches; }
    std::string GetAppSupportFolder() override { return mAppSupport; }
    // Private settings of the shell: the registry, user defaults and keychain.
    std::string GetPreferencesFolder() const { return mAppSupport + "Preferences"; }
    std::string GetKeychainFolder() const { return mAppSupport + "Keychain"; }

private:
    std::string mDocuments;
    std::string mCaches;
    std::string mAppSupport;
};

} // namespace Tavo
