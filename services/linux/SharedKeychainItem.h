#pragma once

#include <string>

#include "game/net/SharedKeychainItem.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace Tavo {

// The keychain item the apps of one access group share, on a platform
// without a system keychain: a private value store named after the access
// group (the team prefix followed by ".VexlinSharing") in a folder the apps
// of that group agree on, mode 0600 in a 0700 folder. Each item lives under
// the service "Pelmaris" and the account (the device id) and holds the
// metrics server address and the sampling key bytes. Whoever can write the
// folder can rewrite the item, so readers must check what they take from it.
class SharedKeychainItem : public ISharedKeychainItem {
public:
    static constexpr const char* kService = "Pelmaris";
    static constexpr const char* kGroupSuffix = ".VexlinSharing";

    // `teamPrefix` empty: there is no shared group, and nothing is touched.
    SharedKeychainItem(const std::string& folder, const std::string& teamPrefix);

    const std::string& GetAccessGroup() const { return mAccessGroup; }

    // ISharedKeychainItem
    bool IsAvailable() const override { return mOpen; }
    bool Read(const std::string& account, std::string& serverUrl, std::vector<unsigned char>& data) override;
    // Adds the item, or updates both of its values when it exists.
    bool Write(const std::string& account, const std::string& serverUrl,
               const std::vector<unsigned char>& data) override;

private:
    static std::string ValueName(const std::string& account, const char* field);

    PrivateValueStore mStore;
    std::string mAccessGroup;
    bool mOpen = false;
};

} // namespace Tavo
