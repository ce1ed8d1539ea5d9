/*
 * Turns text kept in the platform's settings into typed consent decisions, and moves the identity
 * PIN in and out of them. Consent decisions are only read here, from one settings space per kind,
 * while the PIN is both written and read. The PIN goes in by parsing, sealing and then storing,
 * and comes back by reading and opening with the same key. Nothing is held between calls: the
 * platform and the key come in as arguments.
 */
#include "sdk/vokcentralservices/api/StoredValues.h"

#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/SecretBox.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <map>

namespace vokcentralservices {

namespace {

// The stored text's truth by prefix: 1 true, 0 false, -1 neither (missing or other text).
int storedTruth(const std::string& text)
{
    if (startsWith(text, "true"))
        return 1;
    if (startsWith(text, "false"))
        return 0;
    return -1;
}

} // namespace

StoredConsentDecision readStoredConsentDecision(IPlatform& platform, std::int32_t kind)
{
    StoredConsentDecision out;
    const char* space = kind == StoredConsentDecision::Ccpa     ? "ccpa"
                        : kind == StoredConsentDecision::Gdpr    ? "gdpr"
                        : kind == StoredConsentDecision::AgeGate ? "agegate"
                                                                 : nullptr;
    // An unknown kind returns before anything is read, with out.kind still 0.
    if (!space)
        return out;
    const char* answerKey = kind == StoredConsentDecision::Ccpa   ? "opt"
                            : kind == StoredConsentDecision::Gdpr ? "consent"
                                                                  : "underage";
    std::map<std::string, std::string> values;
    platform.readSettings(space, {"apply", answerKey}, values);
    // The map's operator[] makes an empty entry for a key that was not filled in, so a missing
    // value reads as -1.
    const bool applying = storedTruth(values["apply"]) == 1;
    const int answer = storedTruth(values[answerKey]);
    out.kind = kind;
    out.applies = applying ? 2 : 1;
    // CCPA reports 1 where it does not apply; where it does, 2 or 3 replaces this below.
    if (kind == StoredConsentDecision::Ccpa)
        out.decision = 1;
    if (!applying)
        return out;
    out.decisionKind = kind;
    // With GDPR applying, consent "false" gives decision 2 and a missing answer gives 0. CCPA has
    // no unknown: a missing "opt" gives 2.
    if (kind == StoredConsentDecision::Ccpa)
        out.decision = answer == 1 ? 3 : 2;
    else if (kind == StoredConsentDecision::Gdpr)
        out.decision = answer == 1 ? 3 : answer == 0 ? 2 : 0;
    else
        out.ageDecision = answer == 1 ? 1 : answer == 0 ? 2 : 0;
    return out;
}

std::optional<std::string> readPinConfig(const std::string& configText)
{
    Json config;
    std::string error;
    if (!parseJson(configText, config, error) || !config.is_object() || config.empty())
        return std::nullopt;
    return jsonString(config, "identityPin");
}

bool storeIdentityPin(IPlatform& platform, const std::vector<std::uint8_t>& key, const std::string& configText)
{
    const std::optional<std::string> read = readPinConfig(configText);
    if (!read)
        return false;
    const std::string& pin = *read;
    const std::string sealed = sealSecret(key, pin);
    if (sealed.empty())
        return false; // without a device key the PIN is not kept at all
    // Sealing comes before both writes, so a failure leaves the in-memory store and the settings
    // as they were.
    platform.setStoreValue(static_cast<int>(StringStoreKey::IdentityPin), pin);
    platform.writeSettings("pincode", {{"identityPin", sealed}});
    return true;
}

std::string readIdentityPin(IPlatform& platform, const std::vector<std::uint8_t>& key)
{
    std::map<std::string, std::string> values;
    platform.readSettings("pincode", {"identityPin"}, values);
    auto found = values.find("identityPin");
    if (found == values.end())
        return "";
    return openSecret(key, found->second).value_or("");
}

} // namespace vokcentralservices
