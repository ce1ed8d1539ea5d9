#include "sdk/vokads/core/PrivacyStatus.h"

#include "sdk/vokads/core/ConfigUtil.h"

namespace vokads {

PrivacyStatus PrivacyStatus::fromMap(const Json& map)
{
    PrivacyStatus status;
    status.gdprApplies = ConfigUtil::getBoolean(map, "gdprApplies", false);
    status.hasConsent = ConfigUtil::getBoolean(map, "hasConsent", false);
    status.ccpaApplies = ConfigUtil::getBoolean(map, "ccpaApplies", false);
    status.ccpaOptOut = ConfigUtil::getBoolean(map, "ccpaOptOut", false);
    status.underAgeUser = ConfigUtil::getBoolean(map, "underAgeUser", false);
    status.ageOfUser = ConfigUtil::getNumber(map, "ageOfUser", std::nullopt);
    return status;
}

} // namespace vokads
