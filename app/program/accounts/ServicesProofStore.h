#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Tavo {

// The secrets the game server gave this device, one for each player it holds, that prove the
// player to the central services (the bearer proof of their requests). They live in a keychain
// item of the app's private keychain folder, never in the registry, a log or an address: anyone
// who has one speaks for the player.
class ServicesProofStore {
public:
    explicit ServicesProofStore(std::string keychainFolder) : mFolder(std::move(keychainFolder)) {}

    // The secret kept for the player; empty when there is none (never given, or lost).
    std::string Get(const std::string& playerId) const;
    // Keeps the player's new secret in place of its last one; an empty id or secret keeps nothing.
    void Keep(const std::string& playerId, const std::string& proof) const;
    // How many secrets were kept: what Get returns for an id changes only with it.
    uint64_t Writes() const { return mWrites.load(); }
    // The install's random key that it asks for secrets with, made the first time and kept beside
    // them before any request shows it; empty when none can be made or kept (then a lost reply
    // cannot be asked again).
    std::string InstallKey() const;
    // Whether `proof` has the form of a secret the server gives: 32 to 128 hexadecimal digits.
    static bool IsWellFormed(const std::string& proof);

    static constexpr const char* kItem = "VtrServicesProof";
    static constexpr const char* kKeyItem = "VtrServicesProofKey";

private:
    std::string mFolder;
    mutable std::atomic<uint64_t> mWrites{0};
};

}  // namespace Tavo
