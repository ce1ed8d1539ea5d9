#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace QZ::Torvin {

// Enciphers the stored form of persistence stores that ask for it.
//
// Written data: "TEV3", a 12-byte nonce, the AES-256-GCM cipher text and its 16-byte tag; the
// tag also covers the "TEV3" header. The key is 32 random bytes made on first use and kept in
// the SDK's keychain, never derived from facts about the app or the machine.
//
// Read only, so that older data can be migrated: "TEV2" (16-byte vector and AES-256-CBC, key
// by PBKDF2-HMAC-SHA1 over the vendor id salted with the SHA-256 of the bundle id) and the
// untagged oldest form (the same cipher, key over the bundle id with the legacy salt, a build
// setting). Neither carries a MAC: a reader of them is told that the data wants rewriting.
class TorvinEncryptor {
public:
    static constexpr std::size_t kKeyLength = 32;
    static constexpr const char* kKeychainItem = "com.qz.torvin.encryptor.key";

    // The vendor id and bundle id serve only the migration of older data.
    TorvinEncryptor(std::function<std::string()> vendorId, std::string bundleId, std::string accessGroup = {});

    std::optional<std::string> encrypt(const std::string& plain);
    // `legacyFormat` (when given) tells whether the data was in an older form.
    std::optional<std::string> decrypt(const std::string& data, bool* legacyFormat = nullptr);

    std::optional<std::string> getCurrentKey();
    std::optional<std::string> getLegacyKey() const;
    std::optional<std::string> getPreviousKey() const;
    static std::optional<std::string> randomDataOfLength(std::size_t length);

    // The older cipher, for reading and for tests that make old data.
    static std::optional<std::string> decryptCbc(const std::string& data, std::size_t headerLength,
                                                 const std::string& key);
    static std::optional<std::string> encryptCbcForTesting(const std::string& plain, const std::string& header,
                                                           const std::string& key);

private:
    std::function<std::string()> mVendorId;
    std::string mBundleId;
    std::string mAccessGroup;
    mutable std::mutex mKeyMutex;  // stores share one encryptor across threads
    std::optional<std::string> mKey;
    // The older keys are derived once (the derivation is slow by design).
    mutable std::optional<std::optional<std::string>> mPreviousKey;
    mutable std::optional<std::optional<std::string>> mLegacyKey;
    unsigned mIterations = 997;
};

} // namespace QZ::Torvin
