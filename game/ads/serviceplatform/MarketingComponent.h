#pragma once
// The client of the in-house ad-serving service. It asks the service which ad to show for a
// placement (a POST to "<base>3/<game>/<platform>/<language>/<placement>" whose body is
// {"game_variables": {<targeting parameters>, "uuid": <uuid>}}), turns the reply's ad
// descriptions into ads through the provider drivers registered with it, loads and shows the
// ad, and fetches the persistent ads menus place on screen. A throttle is asked before every
// request. Main thread only; the game holds one component for the life of the process.
//
// What the service's reply may steer is bounded: the tracking addresses of an ad ("view_track",
// "click_track") are posted only when they are https addresses on a configured tracking host,
// or addresses on the ad-serving service's own origin (the configured base URL); any other
// address is dropped. A reply that does not parse is no ad, and a request that produced no reply
// (the networker's -1, a cancelled or unsent request) is reported as a failed request.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/serviceplatform/MarketingAds.h"
#include "game/ads/serviceplatform/MarketingThrottle.h"
#include "game/net/requests/NetworkerImpl.h"

namespace Vexlin::ServicePlatform {

// Why a request failed.
enum MOSSEL_ERROR : int {
    kMosselErrorNoUuid = 0,       // not made: the UUID was empty
    kMosselErrorHttpClient = 1,   // the service answered 400 to 499
    kMosselErrorHttpServer = 2,   // the service answered 500 or more, or nothing at all
};

using MosselPayload = std::map<std::string, std::string>;

// A provider of ads named in the service's replies ("mossel", "google_dfp").
class MosselMarketingDriver {
public:
    virtual ~MosselMarketingDriver() = default;
    // The provider's ad from a description's payload.
    virtual std::shared_ptr<IAd> CreateAd(const MosselPayload& payload) = 0;
    virtual std::string GetName() = 0;
    // The settings the component passes on; no driver of the game acts on them.
    virtual void SetDriverFlag(bool /*flag*/) {}
    virtual bool CheckState() { return false; }
    virtual void SetConsentFlagA(bool /*flag*/) {}
    virtual void SetUserId(const std::string& /*userId*/) {}
    virtual void SetThirdPartyAdsOptOut(bool /*optOut*/) {}
    virtual void SetConsentFlagB(bool /*flag*/) {}
    virtual void SetConsentFlagC(bool /*flag*/) {}
};

// Where the tracking addresses of ads may go.
struct MosselTrackingRules {
    std::vector<std::string> hosts;  // https hosts, compared without case
    std::string serviceOrigin;       // "<scheme>://<host>[:port]" of the ad-serving base URL
    // The address when it may be posted, else empty.
    std::string Checked(const std::string& url) const;
};

// Builds the ads of a reply. Copied into every request, which so keeps the drivers and the
// networker it started with.
struct MosselAdFactory {
    std::shared_ptr<MosselNetworker> networker;
    std::map<std::string, std::shared_ptr<MosselMarketingDriver>> drivers;
    MosselTrackingRules tracking;

    std::shared_ptr<IAd> CreateAds(int status, const std::string& body) const;
    std::vector<std::shared_ptr<PersistentAd>> CreatePersistentAds(int status, const std::string& body) const;
};

using MosselLoadCallback = std::function<void(bool success, const std::string& message)>;
using MosselErrorCallback = std::function<void(MOSSEL_ERROR kind, int status)>;
using MosselAdsCallback = std::function<void(std::vector<std::shared_ptr<PersistentAd>> ads)>;
using MosselAdsErrorCallback = std::function<void(MOSSEL_ERROR kind)>;

// The component's operations, as its callers see them.
class Mossel {
public:
    virtual ~Mossel() = default;
    virtual void LoadAd(const std::string& placement, const std::string& uuid, const MosselPayload& parameters,
                        MosselLoadCallback onLoaded, MosselErrorCallback onError) = 0;
    // onClosed gets whether the ad was clicked. Returns what the ad's Show returned.
    virtual bool ShowAd(std::function<void(bool clicked)> onClosed, std::function<void()> onOpened,
                        IAd::ShowResultCallback onShowResult) = 0;
    virtual bool IsAdLoaded() = 0;
    virtual void GetAds(std::string placement, std::string uuid, MosselPayload parameters, MosselAdsCallback onAds,
                        MosselAdsErrorCallback onError) = 0;
    virtual void SetDriverFlag(bool flag) = 0;
    virtual std::shared_ptr<IAd> GetCurrentAd() = 0;
    virtual bool GetDriverFlag() = 0;
    virtual void SetConsentFlagA(bool flag) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetThirdPartyAdsOptOut(bool optOut) = 0;
    virtual void SetConsentFlagB(bool flag) = 0;
    virtual void SetConsentFlagC(bool flag) = 0;
    virtual void SetThrottle(std::shared_ptr<MosselThrottle> throttle) = 0;
    virtual void SetLogLevel(int level) = 0;
    virtual int GetLastHttpStatus() = 0;
    virtual std::string GetLastResponseBody() = 0;
    virtual std::string GetBaseUrl() = 0;
    virtual void SetBaseUrl(const std::string& baseUrl) = 0;
};

class MarketingComponent : public Mossel {
public:
    // Every driver is registered under its GetName, in order; a later one of an equal name
    // replaces the earlier.
    MarketingComponent(const std::vector<std::shared_ptr<MosselMarketingDriver>>& drivers,
                       std::shared_ptr<MosselNetworker> networker, std::string baseUrl, std::string gameId,
                       std::string platform, std::string language, std::vector<std::string> trackingHosts);

    void LoadAd(const std::string& placement, const std::string& uuid, const MosselPayload& parameters,
                MosselLoadCallback onLoaded, MosselErrorCallback onError) override;
    bool ShowAd(std::function<void(bool clicked)> onClosed, std::function<void()> onOpened,
                IAd::ShowResultCallback onShowResult) override;
    bool IsAdLoaded() override { return (*mCurrentAd)->IsLoaded(); }
    void GetAds(std::string placement, std::string uuid, MosselPayload parameters, MosselAdsCallback onAds,
                MosselAdsErrorCallback onError) override;
    void SetDriverFlag(bool flag) override;
    std::shared_ptr<IAd> GetCurrentAd() override { return *mCurrentAd; }
    bool GetDriverFlag() override { return mDriverFlag; }
    void SetConsentFlagA(bool flag) override;
    void SetUserId(const std::string& userId) override;
    void SetThirdPartyAdsOptOut(bool optOut) override;
    void SetConsentFlagB(bool flag) override;
    void SetConsentFlagC(bool flag) override;
    void SetThrottle(std::shared_ptr<MosselThrottle> throttle) override;
    void SetLogLevel(int level) override;
    int GetLastHttpStatus() override { return *mLastHttpStatus; }
    std::string GetLastResponseBody() override { return *mLastResponseBody; }
    std::string GetBaseUrl() override { return mBaseUrl; }
    void SetBaseUrl(const std::string& baseUrl) override;

    // "<base>3/<game id>/<platform>/<language>/<path>".
    std::string BuildUrl(const std::string& path) const;
    // {"game_variables": {<parameters>..., "uuid": uuid}}.
    static std::string BuildRequestBody(const MosselPayload& parameters, const std::string& uuid,
                                        bool persistentAds = false);

private:
    using Completion = std::function<void(int status, const std::string& body)>;
    void sendMosselRequest(const std::string& path, const std::string& body, Completion completion);
    template <class Call>
    void ForEachDriver(Call call);

    // Shared with the completions, which outlive nothing but may run after a later request.
    std::shared_ptr<std::string> mLastResponseBody = std::make_shared<std::string>();
    std::shared_ptr<int> mLastHttpStatus = std::make_shared<int>(0);
    std::shared_ptr<std::shared_ptr<IAd>> mCurrentAd;
    std::shared_ptr<MosselThrottle> mThrottle;
    std::shared_ptr<MosselNetworker> mNetworker;
    std::string mBaseUrl;
    std::string mGameId;
    std::string mPlatform;
    std::string mLanguage;
    MosselAdFactory mAdFactory;
    std::map<std::string, std::shared_ptr<MosselMarketingDriver>> mDrivers;
    bool mDriverFlag = false;
};

// The game's component: the caller owns it.
MarketingComponent* CreateMarketingComponent(const std::vector<std::shared_ptr<MosselMarketingDriver>>& drivers,
                                             std::shared_ptr<MosselNetworker> networker, const std::string& baseUrl,
                                             const std::string& gameId, const std::string& platform,
                                             const std::string& language,
                                             const std::vector<std::string>& trackingHosts = {});

} // namespace Vexlin::ServicePlatform
