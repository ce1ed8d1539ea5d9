#pragma once

// The keychain item the metrics manager shares with the other apps of its
// access group: the metrics server address and the sampling key, stored
// under the device id. The platform shell implements it (its keychain);
// tests use doubles.

#include <string>
#include <vector>

namespace Tavo {

class ISharedKeychainItem {
public:
    virtual ~ISharedKeychainItem() = default;
    // False when there is no shared access group on this device.
    virtual bool IsAvailable() const = 0;
    // The item stored under the account; false when there is none.
    virtual bool Read(const std::string& account, std::string& serverUrl, std::vector<unsigned char>& data) = 0;
    virtual bool Write(const std::string& account, const std::string& serverUrl,
                       const std::vector<unsigned char>& data) = 0;
};

} // namespace Tavo
