#pragma once

#include <string>

#include "platform/linux/files/PrivateValueStore.h"

namespace Tavo {

// A small secret kept for the app (the synthetic user id and the like). This
// platform has no system keychain the program may rely on, so the items live
// in a store file private to the user (mode 0600 in a 0700 folder), written
// atomically; that protects them from other users, not from the user's own
// programs.
class KeychainItem {
public:
    // `folder` is the app's private keychain folder; `identifier` names the item.
    KeychainItem(const std::string& folder, const std::string& identifier);

    bool IsValid() const { return mValid; }
    // The store file the item lives in.
    const std::string& GetPath() const { return mStore.GetPath(); }
    // The item's value for the key; empty when absent.
    std::string GetValue(const std::string& key);
    bool SetValue(const std::string& key, const std::string& value);
    bool Reset();

private:
    PrivateValueStore mStore;
    bool mValid = false;
};

} // namespace Tavo
