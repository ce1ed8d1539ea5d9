#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/corvane/TorvinCorvaneSettings.h"
#include "sdk/torvin/corvane/TorvinEnvironmentDataContainer.h"

namespace QZ::Torvin {

class TorvinBaseCore;
class TorvinCorvaneNetworkConnection;

// One run of the Corvane start-up sequence: the director request, then a device id from the
// user service (validating the one held, or asking for a new one), then the anonymous id. Each
// request is tried up to four times, unless it timed out or was cancelled. Ends exactly once,
// with a filled record or an error.
class TorvinCorvaneEnvironmentUpdater : public TorvinLogSource,
                                        public std::enable_shared_from_this<TorvinCorvaneEnvironmentUpdater> {
public:
    using Completion = std::function<void(const std::optional<TorvinError>& error)>;
    static constexpr const char* kDirectionApi = "/director/api/iphone/getDirectionByBundle";
    static constexpr const char* kGetDeviceIdApi = "/user/api/iphone/getDeviceID";
    static constexpr const char* kValidateDeviceIdApi = "/user/api/iphone/validateDeviceID";
    static constexpr const char* kGetAnonymousIdApi = "/user/api/iphone/getAnonUid";
    static constexpr const char* kObtainAndVerifyIdsApi = "/user/api/core/obtainAndVerifyIds";
    static constexpr const char* kUserServerKey = "corvane.user";
    static constexpr unsigned kMaxRetries = 3;

    TorvinCorvaneEnvironmentUpdater(TorvinBaseCore* core, TorvinCorvaneSettings settings);
    std::string getLogSourceTitle() const override { return "CorvaneEnvUpdater"; }

    void start(std::optional<TorvinEnvironmentDataContainer> previous, Completion completion);
    const TorvinEnvironmentDataContainer& environmentDataContainer() const { return mNew; }
    // The sequence stops at its next reply and ends with 1005.
    void cancel() { mCancelled = true; }

    static bool isTimeoutResponseCode(int code) { return code == kTorvinErrorTimeout || code == -1001; }
    static bool canRetryCallWithResponseCode(int code) { return !isTimeoutResponseCode(code) && code != kTorvinErrorCancelled; }
    // The director reply's "serverData" as a map of role to URL (a later entry wins).
    static std::map<std::string, std::string> serverUrlsOf(const Json::Value& reply);
    // The director of the core's configuration: the settings' URL, else the build setting's.
    std::string getCorvaneDirectorServerUrl() const;
    // An https:// address, or http:// on this machine (the local game server).
    static bool isAcceptableDirectorUrl(const std::string& url);
    // The service addresses a director reply may name: https, or http on this machine, and a
    // host that is the director's own or one of `allowedHosts`. Any other entry is dropped
    // before use (a hostile director must not steer the session to a host of its choosing).
    static std::map<std::string, std::string> acceptableServiceUrls(const std::map<std::string, std::string>& urls,
                                                                    const std::string& directorUrl,
                                                                    const std::vector<std::string>& allowedHosts);
    std::string getCorvaneServerEnvironmentName() const;
    // The user service's request that checks the ids held, outside the sequence: a POST to the
    // Corvane environment's user service with the id manager's anonymous id ("uid"), the vendor
    // id ("idfv") and the anonymous user token ("anonUsrTok"), each empty when unknown. None
    // without a Corvane network.
    static std::shared_ptr<TorvinCorvaneNetworkConnection> sendObtainAndVerifyIds(
        TorvinBaseCore* core, std::function<void(const std::shared_ptr<TorvinCorvaneNetworkConnection>&)> completion);

private:
    using Step = void (TorvinCorvaneEnvironmentUpdater::*)();
    void callCorvaneGetDirection();
    void loadConfig(const Json::Value& reply);
    void callCorvaneValidateQZDeviceId();
    void callCorvaneGetQZDeviceId();
    void callCorvaneGetAnonUid();
    void onStartUpSequenceFinished(const std::optional<TorvinError>& error, const std::optional<TorvinError>& detail);
    // Sends one call of the sequence; the reply handler runs with the finished connection. The
    // device's ids (`ids`, an object) never go into an address: a call that has any is a POST
    // with them as its JSON body, any other a GET.
    void send(const std::string& baseUrl, const std::string& api, const std::map<std::string, std::string>& parameters,
              const Json::Value& ids, std::function<void(const std::shared_ptr<TorvinCorvaneNetworkConnection>&)> handler);
    // True when the step was sent again (its count raised and the attempt logged).
    bool retry(unsigned& count, const TorvinError& error, const char* message, Step step);

    TorvinBaseCore* mCore;
    TorvinCorvaneSettings mSettings;
    TorvinEnvironmentDataContainer mNew;
    std::optional<TorvinEnvironmentDataContainer> mPrevious;
    Completion mCompletion;
    unsigned mDirectionRetries = 0;
    unsigned mValidateRetries = 0;
    unsigned mDeviceIdRetries = 0;
    unsigned mAnonymousRetries = 0;
    std::atomic<bool> mCancelled{false};
};

} // namespace QZ::Torvin
