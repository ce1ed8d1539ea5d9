#pragma once

// Providers of ad targeting keys (flat text to text): the player's record,
// the cross-promoted games installed on the device, and the user's country.
// Each provider assigns its keys, overwriting equal keys of providers asked
// before it.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

using AdvertTargetingParams = std::map<std::string, std::string>;

class IAdvertTargetingProvider {
public:
    virtual ~IAdvertTargetingProvider() = default;
    virtual void GetAdvertTargetingParams(AdvertTargetingParams& params) = 0;
};

// What the player provider reads, from the player data (supplied above).
struct AdvertPlayerFacts {
    int gamesPlayed = 0;
    int numPurchases = 0;
    std::string userId = "_DEFAULTUSER_";
    int maxStarsToday = 0;
    bool hasPlayerRecord = false;
    double lifetimeSpent = 0.0;
};

class PlayerAdvertData : public IAdvertTargetingProvider {
public:
    explicit PlayerAdvertData(std::function<AdvertPlayerFacts()> facts) : mFacts(std::move(facts)) {}
    // "gamesPlayed", "TotPrch", "LoggedIn", "FBConn", "MaxStarsToday" and,
    // with a player record, "lifetimeSpent".
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::function<AdvertPlayerFacts()> mFacts;
};

class NetworkEngagementAdvertData : public IAdvertTargetingProvider {
public:
    static NetworkEngagementAdvertData& GetInstance();
    // Whether the platform can open a URL scheme (default: none can).
    void SetUrlOpener(std::function<bool(const std::string&)> canOpen) { mCanOpen = std::move(canOpen); }
    // Adds "<name>_Installed" for the scheme; empty texts add nothing, and a
    // pair already listed is not listed again (every configuration reply
    // sends the whole list).
    void AddApp(const std::string& name, const std::string& scheme);
    void Clear();
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::vector<std::string> mKeys;
    std::vector<std::string> mSchemes;
    std::function<bool(const std::string&)> mCanOpen;
};

class LocationTargetingProvider : public IAdvertTargetingProvider {
public:
    static LocationTargetingProvider& GetInstance();
    // The user's country code source (the app driver's; default: empty).
    void SetCountrySource(std::function<std::string()> source) { mCountry = std::move(source); }
    // "UserLocation" = the country code in upper case (also when empty).
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

private:
    std::function<std::string()> mCountry;
};

} // namespace Tavo
