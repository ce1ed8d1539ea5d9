#pragma once
// Values the central-services object keeps in the key-value storage for the game: the identity
// PIN the server hands out ("SDK_CONFIG_PIN"), kept sealed under the device key, and the consent
// decisions the consent service stored, read back by kind.
#include "sdk/vokcentralservices/core/Platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokcentralservices {

// One stored decision. applies: 1 not applying, 2 applying. decision (CCPA, GDPR): 2 refused or
// not opted out, 3 opted out or consented, 0 unknown. ageDecision: 1 under age, 2 not, 0 unknown.
struct StoredConsentDecision {
    enum Kind : std::int32_t { Ccpa = 1, Gdpr = 2, AgeGate = 3 };
    std::int32_t kind = 0;
    std::int32_t applies = 0;
    std::int32_t decisionKind = 0;
    std::int32_t decision = 0;
    std::int32_t ageDecision = 0;
    bool operator==(const StoredConsentDecision&) const = default;
};

// Reads the decision of a kind; any other kind gives all zero.
StoredConsentDecision readStoredConsentDecision(IPlatform& platform, std::int32_t kind);

// The PIN of a configuration text: nothing unless the text is a non-empty JSON object; empty
// when its "identityPin" is missing or not a text.
std::optional<std::string> readPinConfig(const std::string& configText);
// Takes a PIN configuration text: a non-empty JSON object. Its "identityPin" (empty when missing
// or not a text) is stored sealed under "pincode"/"identityPin" and shared with the other SDK
// parts through the in-memory string store. Anything else changes nothing; false then.
bool storeIdentityPin(IPlatform& platform, const std::vector<std::uint8_t>& key, const std::string& configText);
// The stored PIN, or empty when none is stored or it does not open with the key.
std::string readIdentityPin(IPlatform& platform, const std::vector<std::uint8_t>& key);

} // namespace vokcentralservices
