#pragma once
// The consent and age state the SDK hands to every consent updater. A new status holds no
// consent: every flag is false and the age unknown, whatever source it is built from.
#include "sdk/vokads/core/AdRecords.h"

#include <optional>

namespace vokads {

struct PrivacyStatus {
    bool gdprApplies = false;
    bool hasConsent = false;
    bool ccpaApplies = false;
    bool ccpaOptOut = false;
    bool underAgeUser = false;
    std::optional<double> ageOfUser;

    // From a map of flags ("gdprApplies", "hasConsent", "ccpaApplies", "ccpaOptOut",
    // "underAgeUser" and the number "ageOfUser"); an absent or non-boolean flag reads false.
    static PrivacyStatus fromMap(const Json& map);
    bool operator==(const PrivacyStatus&) const = default;
};

} // namespace vokads
