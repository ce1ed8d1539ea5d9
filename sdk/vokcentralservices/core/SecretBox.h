#pragma once
// Personal values the central services keep in the key-value storage (the birth month, the
// identity PIN) are sealed with AES-256-GCM under a key the platform keeps for the device (a
// keychain item, or a private file on Linux); the storage only ever holds the sealed text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokcentralservices {

inline constexpr std::size_t kSecretKeySize = 32;

// "s1:" + Base64 of nonce (12 bytes), cipher text and tag (16 bytes). Empty on a key of the
// wrong size.
std::string sealSecret(const std::vector<std::uint8_t>& key, const std::string& plain);
// The plain text, or nothing when the text is not sealed with this key (damaged, edited, or
// written by an older build).
std::optional<std::string> openSecret(const std::vector<std::uint8_t>& key, const std::string& sealed);

} // namespace vokcentralservices
