#pragma once
// The mediation client of this platform: asks the local game server for an ad of an ad unit
// ("vokads/v1/ad"), fetches its picture ("vokads/v1/creative") and plays it by the outcome the
// server scripted for it (fill, no fill, error, delay, click, reward, close, show failed).
// Everything the SDK hands it (metadata, privacy flags, extra parameters, user id) is kept and
// can be read back.
#include "sdk/vokads/mediation/MediationClient.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <map>
#include <mutex>
#include <optional>

namespace vokads {

// What the stand-in clients read alike in the ad server's replies.
namespace standin {
// Runs a task after the reply's scripted "delayMs" (bounded to a minute, so that a bad reply
// cannot park a load for ever) on the platform's timer, or at once without one.
std::function<void(std::function<void()>)> scriptedDelay(std::shared_ptr<vokcentralservices::IPlatform> platform,
                                                         const Json& reply);
// Whether a reply's creative names a picture of the ad server itself: a path under its folder.
bool isServerPicturePath(const std::string& path);
// Shows a picture (its address on the ad server, a PNG) over the game for a length in
// milliseconds and then calls `done`, from any thread.
using Presenter = std::function<void(const std::string& pictureUrl, std::int64_t lengthMs, std::function<void()> done)>;
// Plays a shown ad or page: through the presenter for the show outcome's "lengthMs" (bounded to a
// minute) when there is a presenter, a length and a picture of the server ("picturePath"),
// otherwise at once; `played` runs after it either way.
void present(const Presenter& presenter, const std::string& serverBase, const std::string& picturePath,
             const Json& showOutcome, std::function<void()> played);
} // namespace standin

class StandInMediationClient : public IMediationClient, public std::enable_shared_from_this<StandInMediationClient> {
public:
    // `serverBase`: scheme, host and port of the local game server ("http://127.0.0.1:8080").
    StandInMediationClient(std::shared_ptr<vokcentralservices::IPlatform> platform, std::string serverBase);

    void start(const std::string& appKey) override;
    bool isStarted() const override;
    void setMetaData(const std::string& key, const std::string& value) override;
    void setPrivacyFlag(const std::string& name, bool value) override;
    void setExtraParameter(const std::string& key, const std::string& value) override;
    void setUserId(const std::string& userId) override;
    bool isReady(const std::string& adUnit) const override;
    void load(const std::string& adUnit, const std::string& format,
              std::weak_ptr<IMediationListener> listener) override;
    void show(const std::string& adUnit, const std::string& placement, const std::string& customData) override;
    void showMediationDebugger() override;
    // Sound when the client has a platform to ask through and a server root of scheme
    // "http"/"https" and a host.
    bool validateIntegration() override;
    // Logs every load and show step while on.
    void setAdaptersDebug(bool enabled) override;
    // This client keeps no additional-consent answers: always none.
    std::optional<bool> additionalConsentStatus(int providerId) const override;
    // An ad the server says came from a switched-off network fails to load, and a loaded one of a
    // network switched off since fails to show, as the client's wrappers fail them: ironSource
    // with -1 "[vokads][IS]<network> disabled", MAX with the adapter's "not initialised" error.
    // Each refusal logs the suppressed operation's code-7 error.
    void setNetworkSwitches(std::function<NetworkSwitches()> source) override;
    // Shows an ad's picture (its address on the ad server, a PNG) over the game for its length in
    // milliseconds and then calls `done`, from any thread. An ad whose show outcome gives a
    // "lengthMs" is shown through it, its reward and close following once it is done; without a
    // presenter, or without a length, an ad plays at once.
    using Presenter = standin::Presenter;
    void setPresenter(Presenter presenter);

    std::map<std::string, std::string> metaData() const;
    std::map<std::string, bool> privacyFlags() const;
    std::string userId() const;
    std::string appKey() const;
    bool adaptersDebug() const;
    // The picture of the loaded ad of an ad unit (a binary PPM), empty when none.
    std::vector<std::uint8_t> creative(const std::string& adUnit) const;

private:
    struct LoadedAd {
        MediatedAd ad;
        Json outcome;
        std::vector<std::uint8_t> picture;
        std::string picturePath;  // on the ad server, empty when the ad has none of its pictures
        std::weak_ptr<IMediationListener> listener;
    };
    void onAdReply(const std::string& adUnit, const std::string& format, std::weak_ptr<IMediationListener> listener,
                   int status, const std::vector<std::uint8_t>& body);
    void finishLoad(LoadedAd loaded);
    // Logs a step of a load or show while the adapters' debug output is on.
    void trace(const std::string& text) const;
    void failLoad(const std::weak_ptr<IMediationListener>& listener, const std::string& adUnit, MediationError error);
    // The refusal of an operation on a network the switches turn off, logged; none when it may run.
    std::optional<MediationError> switchedOff(const std::string& network, const char* operation) const;

    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::string mServerBase;
    mutable std::mutex mMutex;
    bool mStarted = false;
    std::string mAppKey;
    std::map<std::string, std::string> mMetaData;
    std::map<std::string, bool> mPrivacyFlags;
    std::map<std::string, std::string> mExtraParameters;
    std::string mUserId;
    std::map<std::string, LoadedAd> mReady;
    Presenter mPresenter;
    int mDebuggerRequests = 0;
    bool mAdaptersDebug = false;
    std::pair<std::string, std::string> mLastShow;
    std::function<NetworkSwitches()> mNetworkSwitches;
};

} // namespace vokads
