#include "sdk/torvin/corvane/TorvinCorvaneEnvironmentUpdater.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include <json/reader.h>

#include "TavoAppFramework/core/WebAddress.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/corvane/TorvinCorvaneSettings.h"
#include "TorvinBuildSettings.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kUpdaterTitle = "CorvaneEnvironmentUpdater";
constexpr const char* kApiVersion = "1.0.0";
// The local director file is a small JSON object.
constexpr std::streamsize kMaxDirectionFileBytes = 1 << 20;

void PutIfPresent(std::map<std::string, std::string>& parameters, const char* key, const std::optional<std::string>& value)
{
    if (value && !value->empty())
        parameters[key] = *value;
}

// An id for a call's body (an object), when there is one.
void PutIdIfPresent(Json::Value& ids, const char* key, const std::optional<std::string>& value)
{
    if (value && !value->empty())
        ids[key] = *value;
}

} // namespace

TorvinCorvaneEnvironmentUpdater::TorvinCorvaneEnvironmentUpdater(TorvinBaseCore* core, TorvinCorvaneSettings settings)
    : mCore(core), mSettings(std::move(settings))
{
}

bool TorvinCorvaneEnvironmentUpdater::isAcceptableDirectorUrl(const std::string& url)
{
    // A secure web address, or this machine (the local game server).
    return Tavo::IsAllowedWebAddress(url) && url.find('"') == std::string::npos;
}

std::string TorvinCorvaneEnvironmentUpdater::getCorvaneDirectorServerUrl() const
{
    auto pick = [](const std::string& given, const char* built) { return given.empty() ? std::string(built) : given; };
    const std::string live = pick(mSettings.liveDirectorUrl, TavoBuild::kTorvinDirectorUrlLive);
    const int configuration = mCore ? mCore->configuration() : 3;
    switch (configuration) {
    case 1: return pick(mSettings.intDirectorUrl, TavoBuild::kTorvinDirectorUrlInt);
    case 2: return pick(mSettings.stageDirectorUrl, TavoBuild::kTorvinDirectorUrlStage);
    case 3: return live;
    case 4:
#ifdef TAVO_DEBUG_TOOLS
        if (!mSettings.customDirectorUrl.empty())
            return mSettings.customDirectorUrl;
#endif
        return live;
    default:
        TorvinWrite(kTorvinLogFatal, this,
                    "Request for Corvane Director server URL with unknown TorvinConfiguration, " + std::to_string(configuration) + ".");
        return live;
    }
}

std::string TorvinCorvaneEnvironmentUpdater::getCorvaneServerEnvironmentName() const
{
    const int configuration = mCore ? mCore->configuration() : 3;
    switch (configuration) {
    case 1:
    case 2:
    case 3:
    case 5: return TorvinBase::configurationToName(configuration);
    case 4:
#ifdef TAVO_DEBUG_TOOLS
        if (!mSettings.customEnvironmentName.empty())
            return mSettings.customEnvironmentName;
#endif
        return "live";
    default:
        TorvinWrite(kTorvinLogFatal, this,
                    "Request for Corvane server environment name with unknown TorvinConfiguration, " + std::to_string(configuration) + ".");
        return "live";
    }
}

void TorvinCorvaneEnvironmentUpdater::start(std::optional<TorvinEnvironmentDataContainer> previous, Completion completion)
{
    mPrevious = std::move(previous);
    mCompletion = std::move(completion);
    TorvinNetworkImpl* network = mCore ? mCore->network() : nullptr;
    if (!network || network->getNetworkStatus() != kTorvinNetworkOk) {
        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorUnreachableHost, std::string("Network is not reachable")),
                                  std::nullopt);
        return;
    }
    callCorvaneGetDirection();
}

void TorvinCorvaneEnvironmentUpdater::onStartUpSequenceFinished(const std::optional<TorvinError>& error,
                                                                const std::optional<TorvinError>&)
{
    Completion completion = std::move(mCompletion);
    mCompletion = nullptr;
    if (completion)
        completion(error);
}

void TorvinCorvaneEnvironmentUpdater::send(const std::string& baseUrl, const std::string& api,
                                           const std::map<std::string, std::string>& parameters, const Json::Value& ids,
                                           std::function<void(const std::shared_ptr<TorvinCorvaneNetworkConnection>&)> handler)
{
    std::shared_ptr<TorvinCorvaneNetworkImpl> network = std::dynamic_pointer_cast<TorvinCorvaneNetworkImpl>(
        mCore ? mCore->componentManager().getComponent(TorvinCorvaneGateway::kComponentId) : nullptr);
    if (!network) {
        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, std::string("No Corvane network")),
                                  std::nullopt);
        return;
    }
    std::shared_ptr<TorvinCorvaneEnvironmentUpdater> self = shared_from_this();
    auto finished = [self, handler = std::move(handler)](const std::shared_ptr<TorvinCorvaneNetworkConnection>& done) {
        if (self->mCancelled)
            self->onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorCancelled), std::nullopt);
        else
            handler(done);
    };
    if (ids.isObject() && !ids.empty())
        network->sendPostRequest(baseUrl, api, {}, parameters, ids, std::move(finished));
    else
        network->sendGetRequest(baseUrl, api, parameters, std::move(finished));
}

bool TorvinCorvaneEnvironmentUpdater::retry(unsigned& count, const TorvinError& error, const char* message, Step step)
{
    if (!canRetryCallWithResponseCode(error.code()) || count >= kMaxRetries) {
        count = 0;
        return false;
    }
    ++count;
    TorvinWrite(kTorvinLogDebug, this, std::string(message) + std::to_string(count) + ".");
    (this->*step)();
    return true;
}

void TorvinCorvaneEnvironmentUpdater::callCorvaneGetDirection()
{
    TorvinApplicationEnvironment* application = mCore ? mCore->applicationEnvironment() : nullptr;
    const std::string bundleId = application ? application->getApplicationBundleId() : std::string();
    const std::string device = application ? application->getDeviceString() : std::string();
    if (bundleId.empty()) {
        TorvinWrite(kTorvinLogError, this, "getDirection: Bundle ID is invalid (likely nil)");
        onStartUpSequenceFinished(
            TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, std::string("Corvane \"get direction\" got invalid bundle ID.")),
            std::nullopt);
        return;
    }
    if (device.empty()) {
        TorvinWrite(kTorvinLogError, this, "getDirection: Apple Device String is invalid (likely nil)");
        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(
                                      kTorvinErrorInvalidArgument, std::string("Corvane \"get direction\" got invalid Apple Device ID.")),
                                  std::nullopt);
        return;
    }
    if (mCore && mCore->configuration() == 5) {
        std::ifstream in(mSettings.localDirectionFile, std::ios::binary);
        std::string text(static_cast<std::size_t>(kMaxDirectionFileBytes) + 1, '\0');
        in.read(text.data(), kMaxDirectionFileBytes + 1);
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (mSettings.localDirectionFile.empty() || !in.eof() || text.empty()) {
            TorvinWrite(kTorvinLogFatal, this,
                        "Local configuration specified, but failed to open corvane_direction.json: " + mSettings.localDirectionFile);
            onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument,
                                                                      std::string("Cannot read the local director file.")),
                                      std::nullopt);
            return;
        }
        std::optional<Json::Value> reply;
        std::optional<TorvinError> error;
        TorvinCorvaneResponse::parseBody(text, reply, error);
        if (!reply) {
            TorvinWrite(kTorvinLogFatal, this, "Failed to parse local corvane configuration: " + mSettings.localDirectionFile);
            onStartUpSequenceFinished(error, std::nullopt);
            return;
        }
        loadConfig(*reply);
        return;
    }
    const std::string director = getCorvaneDirectorServerUrl();
    if (!isAcceptableDirectorUrl(director)) {
        TorvinWrite(kTorvinLogError, this, "getDirection: no secure director URL for this configuration");
        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument,
                                                                  std::string("No secure Corvane director URL is set.")),
                                  std::nullopt);
        return;
    }
    std::map<std::string, std::string> parameters{{"bundleId", bundleId},
                                                  {"deviceString", device},
                                                  {"serverEnvironment", getCorvaneServerEnvironmentName()},
                                                  {"sdkVer", TorvinBase::kVersion},
                                                  {"apiVer", kApiVersion}};
    send(director, kDirectionApi, parameters, Json::Value(), [this](const auto& done) {
        TorvinWrite(kTorvinLogInfo, kUpdaterTitle, "GetDirection finished; completion callback triggered");
        const TorvinCorvaneResponse& response = done->response();
        const std::optional<TorvinError> error = response.error();
        int resultCode = 0;
        if (response.jsonData() && (*response.jsonData())["resultCode"].isNumeric())
            resultCode = static_cast<int>(std::fmax(std::fmin((*response.jsonData())["resultCode"].asDouble(), INT32_MAX), INT32_MIN));
        if (resultCode == -70002) {
            onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorCorvaneServerUnavailable,
                                                                      std::string("Corvane ServerUnavailable signal received.")),
                                      error);
            return;
        }
        if (!error && response.jsonData()) {
            loadConfig(*response.jsonData());
            return;
        }
        const TorvinError failure = error.value_or(TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse));
        if (retry(mDirectionRetries, failure, "GetDirection, call failed. Making retry attempt number ",
                  &TorvinCorvaneEnvironmentUpdater::callCorvaneGetDirection))
            return;
        if (isTimeoutResponseCode(failure.code()))
            onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorDirectorTimeout,
                                                                      std::string("Corvane /getDirectionByBundleId request timed out.")),
                                      failure);
        else
            onStartUpSequenceFinished(failure, failure);
    });
}

std::map<std::string, std::string> TorvinCorvaneEnvironmentUpdater::serverUrlsOf(const Json::Value& reply)
{
    std::map<std::string, std::string> urls;
    const Json::Value& servers = reply.isObject() ? reply["serverData"] : Json::Value::nullSingleton();
    if (servers.isArray())
        for (const Json::Value& entry : servers)
            if (entry.isObject() && entry["key"].isString() && entry["value"].isString())
                urls[entry["key"].asString()] = entry["value"].asString();
    return urls;
}

std::map<std::string, std::string> TorvinCorvaneEnvironmentUpdater::acceptableServiceUrls(
    const std::map<std::string, std::string>& urls, const std::string& directorUrl, const std::vector<std::string>& allowedHosts)
{
    const std::optional<Tavo::WebAddress> director = Tavo::ParseWebAddress(directorUrl);
    std::map<std::string, std::string> accepted;
    for (const auto& [role, url] : urls) {
        const std::optional<Tavo::WebAddress> address = Tavo::ParseWebAddress(url);
        if (!address || !address->IsSecureOrLoopback()) {
            TorvinWrite(kTorvinLogError, kUpdaterTitle, "Director named an insecure address for " + role + "; dropped");
            continue;
        }
        const bool listed = (director && director->host == address->host) ||
                            std::find(allowedHosts.begin(), allowedHosts.end(), address->host) != allowedHosts.end();
        if (!listed) {
            TorvinWrite(kTorvinLogError, kUpdaterTitle, "Director named a host off the list for " + role + "; dropped");
            continue;
        }
        accepted[role] = url;
    }
    return accepted;
}

void TorvinCorvaneEnvironmentUpdater::loadConfig(const Json::Value& reply)
{
    mNew.mostRecentDirectorResponseTimestamp =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    mNew.directionResponse = reply;
    std::vector<std::string> hosts = mSettings.serviceHosts;
    std::stringstream built(TavoBuild::kTorvinServiceHosts);
    for (std::string host; std::getline(built, host, ',');)
        if (!host.empty())
            hosts.push_back(host);
    mNew.serverUrls = acceptableServiceUrls(serverUrlsOf(reply), getCorvaneDirectorServerUrl(), hosts);
    if (mPrevious && !mPrevious->qzDeviceId.empty())
        callCorvaneValidateQZDeviceId();
    else
        callCorvaneGetQZDeviceId();
}

namespace {

// The reply's "deviceId"; a reply without a text one counts as a bad server reply.
Json::Value ReplyDeviceId(const TorvinCorvaneResponse& response, std::optional<TorvinError>& error)
{
    const Json::Value deviceId = response.jsonData() ? (*response.jsonData())["deviceId"] : Json::Value();
    if (!error && !deviceId.isString())
        error = TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse, std::string("No deviceId in the reply"));
    return deviceId;
}

} // namespace

void TorvinCorvaneEnvironmentUpdater::callCorvaneGetQZDeviceId()
{
    std::map<std::string, std::string> parameters{{"apiVer", kApiVersion}};
    PutIfPresent(parameters, "hwId", mNew.getQZHardwareId());
    Json::Value ids(Json::objectValue);
    if (TorvinApplicationEnvironment* application = mCore ? mCore->applicationEnvironment() : nullptr)
        PutIdIfPresent(ids, "vendorID", application->getIdentifierForVendor());
    send(mNew.getServerUrlWithKey(kUserServerKey).value_or(std::string()), kGetDeviceIdApi, parameters, ids,
            [this](const auto& done) {
                TorvinWrite(kTorvinLogInfo, kUpdaterTitle, "GetDeviceId completed; completion callback triggered");
                const TorvinCorvaneResponse& response = done->response();
                std::optional<TorvinError> error = response.error();
                const Json::Value deviceId = ReplyDeviceId(response, error);
                if (error) {
                    if (retry(mDeviceIdRetries, *error, "GetQZDeviceID, call failed. Making retry attempt number ",
                              &TorvinCorvaneEnvironmentUpdater::callCorvaneGetQZDeviceId))
                        return;
                    TorvinWrite(kTorvinLogDebug, this, "GetQZDeviceID Error (" + error->description() + ")");
                    onStartUpSequenceFinished(
                        TorvinError::errorWithErrorCode(kTorvinErrorGetDeviceIdFailed, std::string("GetQZDeviceId call failed")), error);
                    return;
                }
                TorvinWrite(kTorvinLogDebug, this, "GetQZDeviceID Success");
                mNew.qzDeviceId = deviceId.asString();
                callCorvaneGetAnonUid();
            });
}

void TorvinCorvaneEnvironmentUpdater::callCorvaneValidateQZDeviceId()
{
    std::map<std::string, std::string> parameters{{"apiVer", kApiVersion}};
    PutIfPresent(parameters, "hwId", mNew.getQZHardwareId());
    Json::Value ids(Json::objectValue);
    if (mPrevious)
        PutIdIfPresent(ids, "qzdeviceid", mPrevious->qzDeviceId);
    if (TorvinApplicationEnvironment* application = mCore ? mCore->applicationEnvironment() : nullptr)
        PutIdIfPresent(ids, "vendorID", application->getIdentifierForVendor());
    send(mNew.getServerUrlWithKey(kUserServerKey).value_or(std::string()), kValidateDeviceIdApi, parameters, ids,
            [this](const auto& done) {
                TorvinWrite(kTorvinLogInfo, kUpdaterTitle, "ValidateDeviceID completed; completion callback triggered");
                const TorvinCorvaneResponse& response = done->response();
                std::optional<TorvinError> error = response.error();
                const Json::Value deviceId = ReplyDeviceId(response, error);
                if (error) {
                    TorvinWrite(kTorvinLogDebug, this, "ValidateQZDeviceID Error (" + error->description() + ")");
                    if (error->code() == -20094) {
                        if (mPrevious)
                            mPrevious->qzDeviceId.clear();
                        TorvinWrite(kTorvinLogDebug, this,
                                    "ValidateQZDeviceID, Server signal received to delete cached QZ Device ID. Making request to "
                                    "get a new QZ Device ID.");
                        callCorvaneGetQZDeviceId();
                    } else if (error->code() == -20093) {
                        TorvinWrite(kTorvinLogDebug, this,
                                    "ValidateQZDeviceID, QZDeviceID validation failed. Making request to get a new QZ Device ID.");
                        callCorvaneGetQZDeviceId();
                    } else if (!retry(mValidateRetries, *error, "ValidateQZDeviceID, call failed. Making retry attempt number ",
                                      &TorvinCorvaneEnvironmentUpdater::callCorvaneValidateQZDeviceId)) {
                        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorValidateDeviceIdFailed,
                                                                                  std::string("ValidateQZDeviceId call failed")),
                                                  error);
                    }
                    return;
                }
                TorvinWrite(kTorvinLogDebug, this, "ValidateQZDeviceID Success");
                mNew.qzDeviceId = deviceId.asString();
                callCorvaneGetAnonUid();
            });
}

void TorvinCorvaneEnvironmentUpdater::callCorvaneGetAnonUid()
{
    std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = std::dynamic_pointer_cast<TorvinCorvaneIdManagerImpl>(
        mCore ? mCore->componentManager().getComponent(TorvinCorvaneIdManagerImpl::kComponentId) : nullptr);
    if (std::optional<std::string> held = ids ? ids->getAnonymousCorvaneId() : std::nullopt; held && !held->empty()) {
        TorvinWrite(kTorvinLogDebug, this, "Not getting anonymous ID from Corvane since it was loaded from persistence");
        mNew.corvaneAnonymousId = *held;
        onStartUpSequenceFinished(std::nullopt, std::nullopt);
        return;
    }
    if (mNew.qzDeviceId.empty()) {
        TorvinWrite(kTorvinLogError, this, "GetAnonUid failed, QZDeviceID is invalid");
        onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument,
                                                                  std::string("Corvane \"get anonymous id\" got invalid QZDeviceID.")),
                                  std::nullopt);
        return;
    }
    std::map<std::string, std::string> parameters{{"apiVer", kApiVersion}, {"updatePriority", "false"}};
    PutIfPresent(parameters, "hwId", mNew.getQZHardwareId());
    Json::Value deviceIds(Json::objectValue);
    deviceIds["qzdeviceid"] = mNew.qzDeviceId;
    send(mNew.getServerUrlWithKey(kUserServerKey).value_or(std::string()), kGetAnonymousIdApi, parameters, deviceIds,
            [this](const auto& done) {
                TorvinWrite(kTorvinLogInfo, kUpdaterTitle, "GetAnonUid completed; completion callback triggered");
                const TorvinCorvaneResponse& response = done->response();
                std::optional<TorvinError> error = response.error();
                const Json::Value uid = response.jsonData() ? (*response.jsonData())["uid"] : Json::Value();
                // The id is a whole number; anything else is no id.
                if (!error && !(uid.isUInt64() || (uid.isInt64() && uid.asInt64() >= 0)))
                    error = TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse, std::string("No uid in the reply"));
                if (error) {
                    if (retry(mAnonymousRetries, *error, "GetAnonUid, call failed. Making retry attempt number ",
                              &TorvinCorvaneEnvironmentUpdater::callCorvaneGetAnonUid))
                        return;
                    TorvinWrite(kTorvinLogDebug, this, "GETANON Error, (" + error->description() + ")");
                    onStartUpSequenceFinished(TorvinError::errorWithErrorCode(kTorvinErrorGetAnonymousIdFailed,
                                                                              std::string("Corvane \"get anonymous id\" call failed.")),
                                              error);
                    return;
                }
                TorvinWrite(kTorvinLogDebug, this, "GETANON Success");
                mNew.corvaneAnonymousId = std::to_string(uid.asUInt64());
                onStartUpSequenceFinished(std::nullopt, std::nullopt);
            });
}

std::shared_ptr<TorvinCorvaneNetworkConnection> TorvinCorvaneEnvironmentUpdater::sendObtainAndVerifyIds(
    TorvinBaseCore* core, std::function<void(const std::shared_ptr<TorvinCorvaneNetworkConnection>&)> completion)
{
    std::shared_ptr<TorvinCorvaneNetworkImpl> network = std::dynamic_pointer_cast<TorvinCorvaneNetworkImpl>(
        core ? core->componentManager().getComponent(TorvinCorvaneGateway::kComponentId) : nullptr);
    if (!network)
        return nullptr;
    std::shared_ptr<TorvinCorvaneIdManagerImpl> ids = std::dynamic_pointer_cast<TorvinCorvaneIdManagerImpl>(
        core->componentManager().getComponent(TorvinCorvaneIdManagerImpl::kComponentId));
    TorvinApplicationEnvironment* application = core->applicationEnvironment();
    Json::Value body(Json::objectValue);
    body["uid"] = ids ? ids->getAnonymousCorvaneId().value_or(std::string()) : std::string();
    body["idfv"] = application ? application->getIdentifierForVendor() : std::string();
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = std::dynamic_pointer_cast<TorvinCorvaneEnvironmentImpl>(
        core->componentManager().getComponent(TorvinCorvaneEnvironmentImpl::kComponentId));
    body["anonUsrTok"] = environment ? environment->getAnonymousUserToken() : std::string();
    return network->sendPostRequest(environment ? environment->getServerUrlWithKey(kUserServerKey).value_or(std::string()) : std::string(),
                                    kObtainAndVerifyIdsApi, {}, {}, body, std::move(completion));
}

} // namespace QZ::Torvin
