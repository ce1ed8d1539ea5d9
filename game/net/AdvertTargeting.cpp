/*
 * Fills the shared parameter map from three sources, with numbers and flags written as decimal
 * text. Facts, country and the scheme check come through callbacks, and an unset callback gives
 * defaults instead of a call. The app list and the country source live in function-local
 * singletons, so their setup lasts between requests.
 */
#include "game/net/AdvertTargeting.h"

#include <cctype>

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

void PlayerAdvertData::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    AdvertPlayerFacts facts = mFacts ? mFacts() : AdvertPlayerFacts();
    // Any id other than the placeholder counts as logged in, even an empty one; default facts give
    // 0.
    int loggedIn = facts.userId != "_DEFAULTUSER_" ? 1 : 0;
    params["gamesPlayed"] = FormatString("%d", facts.gamesPlayed);
    params["TotPrch"] = FormatString("%d", facts.numPurchases);
    params["LoggedIn"] = FormatString("%d", loggedIn);
    params["FBConn"] = FormatString("%d", loggedIn);
    params["MaxStarsToday"] = FormatString("%d", facts.maxStarsToday);
    if (facts.hasPlayerRecord) {
        // "%f" prints six decimals, so 4.99 becomes "4.990000". Without a record the key is not
        // written.
        params["lifetimeSpent"] = FormatString("%f", facts.lifetimeSpent);
    }
}

NetworkEngagementAdvertData& NetworkEngagementAdvertData::GetInstance()
{
    static NetworkEngagementAdvertData instance;
    return instance;
}

void NetworkEngagementAdvertData::AddApp(const std::string& name, const std::string& scheme)
{
    if (name.empty() || scheme.empty()) {
        return;
    }
    std::string key = name + "_Installed";
    for (size_t i = 0; i < mKeys.size(); ++i) {
        if (mKeys[i] == key && mSchemes[i] == scheme) {
            return;
        }
    }
    // Both vectors grow together, since index i pairs a key with its scheme.
    mKeys.push_back(key);
    mSchemes.push_back(scheme);
}

void NetworkEngagementAdvertData::Clear()
{
    mKeys.clear();
    mSchemes.clear();
}

void NetworkEngagementAdvertData::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    for (size_t i = 0; i < mKeys.size(); ++i) {
        if (!mSchemes[i].empty()) {
            params[mKeys[i]] = FormatString("%d", mCanOpen && mCanOpen(mSchemes[i]) ? 1 : 0);
        }
    }
}

LocationTargetingProvider& LocationTargetingProvider::GetInstance()
{
    static LocationTargetingProvider instance;
    return instance;
}

void LocationTargetingProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    std::string country = mCountry ? mCountry() : std::string();
    for (char& c : country) {
        // The unsigned char cast keeps toupper defined for bytes above 127; "us" becomes "US".
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    params["UserLocation"] = country;
}

} // namespace Tavo
