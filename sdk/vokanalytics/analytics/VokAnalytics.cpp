/*
 * Gives the base analytics object its do-nothing behaviour, so callers can use it without asking
 * whether analytics is on. Operations drop their arguments and readers return a neutral value of
 * their type; nothing is stored, so a value set here cannot be read back. The one piece of real
 * work is turning a geolocation into JSON.
 */
#include "sdk/vokanalytics/analytics/VokAnalytics.h"

namespace vokanalytics {

Json VokAnalyticsGeoLocation::toDictionary() const
{
    // Starting from an explicit object makes a location with neither part come out as {} and not
    // as null. A part that is present but empty is still written.
    Json out = Json::object();
    if (ipAddress)
        out["ipAddress"] = *ipAddress;
    if (countryCode)
        out["countryCode"] = *countryCode;
    return out;
}

void VokAnalytics::logEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                            std::int64_t, std::int64_t, const Json&)
{
}

void VokAnalytics::setUserIdentifier(const std::string&) {}

void VokAnalytics::setCustomProperties(const Json&) {}

Json VokAnalytics::getCustomProperties()
{
    // An empty object, not null, so a caller can look for a key at once; no key means that no
    // choice is known.
    return Json::object();
}

std::optional<VokAnalyticsGeoLocation> VokAnalytics::getGeoLocation()
{
    return std::nullopt;
}

void VokAnalytics::perfSampleStart(const std::string&, int, const Json&) {}

void VokAnalytics::perfSampleEnd(const std::string&, const Json&) {}

bool VokAnalytics::perfSampleAction(const std::string&, int)
{
    // False is the answer for "nothing changed", as no sample can exist here.
    return false;
}

VokPerfMeasure VokAnalytics::perfGetValues()
{
    // Each of the eight places holds -1, the same mark the sampler uses for a value it does not
    // have, so a reader can tell this from a measured 0.
    return {-1, -1, -1, -1, -1, -1, -1, -1};
}

void VokAnalytics::internal_logEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                                     std::int64_t, std::int64_t, const Json&)
{
}

void VokAnalytics::internal_logEventDecimal(const std::string&, const std::string&, const std::string&,
                                            const std::string&, std::optional<double>, std::int64_t, const Json&)
{
}

void VokAnalytics::internal_setRevID(const std::string&, const std::string&, bool) {}
void VokAnalytics::internal_userAgedUp() {}
void VokAnalytics::internal_setQZTargetedMarketing(bool) {}
void VokAnalytics::internal_shortcircuitQZTargetedMarketingOff() {}
void VokAnalytics::internal_initializeFirebase(const Json&) {}
void VokAnalytics::internal_updateFirebaseAdsConsentStatus(bool) {}
void VokAnalytics::internal_updateFirebaseUnderAgeUserStatus(bool) {}
void VokAnalytics::internal_logFirebaseEvent(const std::string&, const Json&) {}
void VokAnalytics::internal_trackRevenueInUsd(double, Json) {}

void VokAnalytics::internal_updatePSValue(const std::string&, const std::string&, const std::string&,
                                          const std::string&, const std::string&, const std::string&, bool,
                                          const std::string&)
{
}

void VokAnalytics::internal_pinpointAttribute(const std::string&, const std::string&, const std::string&, const Json&)
{
}

void VokAnalytics::doUpdateDPSValue(const std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string&, const std::string&)
{
}

} // namespace vokanalytics
