/*
 * Plays mediated ads against the local ad server, from the request for an ad to its close. A load
 * posts the ad unit and format, onAdReply turns the answer into an error, a no-fill or a LoadedAd,
 * and finishLoad parks the ad in mReady under its unit. A show takes the ad out of mReady again,
 * so one load serves one show, and walks the listener through the scripted outcome. Settings,
 * ready ads and the presenter share mMutex, which is not recursive: it is released before
 * listeners, the presenter or the switch source are called, since these may call back into the
 * client. Replies and timers hold the client weakly, so one that is destroyed midway drops its
 * pending loads without a callback.
 */
#include "sdk/vokads/mediation/StandInMediationClient.h"

#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/core/ShowNotifications.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>
#include <cctype>

namespace vokads {

namespace {

// Limits one request. A load with a picture makes two requests in a row, each with its own limit,
// and the scripted delay comes on top.
constexpr std::int64_t kRequestTimeoutMs = 10000;
constexpr std::int64_t kMaxDelayMs = 60000;
// The largest picture the client keeps (a 1024 x 1024 RGB picture and its header).
constexpr std::size_t kMaxPictureBytes = 1024 * 1024 * 3 + 64;

// Network names compare without case ("UnityAds", "unityads").
bool sameName(const std::string& a, const std::string& b)
{
    // The size test must come first: std::equal reads as many characters of b as a has. The casts
    // keep std::tolower defined for characters outside ASCII, which are negative where char is
    // signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads a member of a server reply without trusting its type: a missing key and a value that is no
// string both give the fallback, so {"message": 5} reads like {}.
std::string textOf(const Json& object, const char* key, const std::string& fallback = "")
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// The numeric twin of textOf: integers and fractions both come back as double, and "12" in quotes
// counts as no number. Callers that need an integer clamp the result before casting it.
double numberOf(const Json& object, const char* key, double fallback = 0)
{
    auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : fallback;
}

// The name a mediation's wrapper logs for a network ("[vokads][MAX][Ironsource disabled]").
std::string loggedNetworkName(const std::string& mediation, const std::string& name)
{
    // Only the log line uses this spelling. Error messages and the qualified operation name keep
    // the name as the switches spell it.
    return mediation == "MAX" && sameName(name, "ironSource") ? "Ironsource" : name;
}

} // namespace

namespace standin {

// The returned function may run its task before it returns, when the delay is 0 or there is no
// platform. Callers must therefore not hold a lock that the task takes.
std::function<void(std::function<void()>)> scriptedDelay(std::shared_ptr<vokcentralservices::IPlatform> platform,
                                                         const Json& reply)
{
    // Clamped while still a double, because casting a double beyond the range of int64 is
    // undefined. A delay of 1e300 becomes 60000, -5 becomes 0 and 1500.7 is cut to 1500.
    const auto delay = static_cast<std::int64_t>(std::clamp(numberOf(reply, "delayMs"), 0.0, double(kMaxDelayMs)));
    return [platform, delay](std::function<void()> task) {
        if (delay > 0 && platform)
            platform->runAfter(delay, std::move(task));
        else
            task();
    };
}

bool isServerPicturePath(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.find("..") == std::string::npos &&
           path.find("//") == std::string::npos;
}

void present(const Presenter& presenter, const std::string& serverBase, const std::string& picturePath,
             const Json& showOutcome, std::function<void()> played)
{
    // The same bound and cast as for the delay: a missing length reads as 0, which plays at once,
    // and 90000 is cut to 60000.
    const auto length = static_cast<std::int64_t>(std::clamp(numberOf(showOutcome, "lengthMs"), 0.0, double(kMaxDelayMs)));
    if (!presenter || length <= 0 || !isServerPicturePath(picturePath)) {
        // Runs played on the caller's stack, so everything it triggers has happened by the time
        // present returns.
        played();
        return;
    }
    // The path may carry a query already: "/pics/a" becomes "/pics/a?format=png", while
    // "/pics/a?id=3" becomes "/pics/a?id=3&format=png".
    const char* join = picturePath.find('?') == std::string::npos ? "?" : "&";
    // From here the presenter owns played. The close, and whatever else played reports, comes only
    // when the presenter calls it.
    presenter(serverBase + picturePath + join + "format=png", length, std::move(played));
}

} // namespace standin

StandInMediationClient::StandInMediationClient(std::shared_ptr<vokcentralservices::IPlatform> platform,
                                               std::string serverBase)
    : mPlatform(std::move(platform)), mServerBase(std::move(serverBase))
{
    while (!mServerBase.empty() && mServerBase.back() == '/')
        mServerBase.pop_back();
}

// The first call wins: a later one returns early and leaves the stored key as it was.
void StandInMediationClient::start(const std::string& appKey)
{
    std::lock_guard lock(mMutex);
    if (mStarted)
        return;
    mStarted = true;
    mAppKey = appKey;
}

bool StandInMediationClient::isStarted() const
{
    std::lock_guard lock(mMutex);
    return mStarted;
}

void StandInMediationClient::setMetaData(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mMutex);
    mMetaData[key] = value;
}

void StandInMediationClient::setPrivacyFlag(const std::string& name, bool value)
{
    std::lock_guard lock(mMutex);
    mPrivacyFlags[name] = value;
}

// load reads the "test_mode_network" entry at the time of each request, so a change affects later
// loads and not one already under way. Setting a key again replaces its value.
void StandInMediationClient::setExtraParameter(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mMutex);
    mExtraParameters[key] = value;
}

// Read anew by each load. An empty id makes later requests leave the player out.
void StandInMediationClient::setUserId(const std::string& userId)
{
    std::lock_guard lock(mMutex);
    mUserId = userId;
}

// True from the moment finishLoad stores the ad until show takes it out, even if that show then
// fails.
bool StandInMediationClient::isReady(const std::string& adUnit) const
{
    std::lock_guard lock(mMutex);
    return mReady.count(adUnit) > 0;
}

void StandInMediationClient::load(const std::string& adUnit, const std::string& format,
                                  std::weak_ptr<IMediationListener> listener)
{
    using vokcentralservices::urlEncode;
    std::string testNetwork;
    std::string userId;
    bool started = false;
    {
        // Copies what the request needs in one go, so the lock is free again before trace, which
        // locks mMutex itself and would otherwise deadlock.
        std::lock_guard lock(mMutex);
        started = mStarted;
        userId = mUserId;
        auto found = mExtraParameters.find("test_mode_network");
        if (found != mExtraParameters.end())
            testNetwork = found->second;
    }
    // Like the real clients, nothing loads before the client started, and it starts only with
    // the first privacy status.
    trace("Loading " + adUnit + " (" + format + ")");
    // The failure reaches the listener before load returns, unlike the failures that come from the
    // server's reply.
    if (!started) {
        failLoad(listener, adUnit, {-1, "mediation client not started", ""});
        return;
    }
    // As a network's client does, the request names the player it was given (for the network's
    // reward callbacks), in the body: the address carries only the ad's unit and format.
    const std::string url = mServerBase + "/vtr/mobile/vokads/v1/ad?adUnit=" + urlEncode(adUnit) +
                            "&format=" + urlEncode(format) + "&testNetwork=" + urlEncode(testNetwork);
    // Without a user id the body is still sent, as an empty object.
    Json body = Json::object();
    if (!userId.empty())
        body["userId"] = userId;
    // Works only for a client owned by a shared_ptr. Otherwise the weak pointer is empty and the
    // reply is dropped.
    std::weak_ptr<StandInMediationClient> weakSelf = weak_from_this();
    mPlatform->sendRequest(url, "POST", {{"Content-Type", "application/json"}}, jsonStringFromObject(body),
                           kRequestTimeoutMs,
                           [weakSelf, adUnit, format, listener](int status, std::vector<std::uint8_t> body,
                                                                vokcentralservices::HeaderMap) {
                               if (auto self = weakSelf.lock())
                                   self->onAdReply(adUnit, format, listener, status, body);
                           });
}

// The source replaces the previous one. An empty function turns the check off, and switchedOff
// then refuses nothing.
void StandInMediationClient::setNetworkSwitches(std::function<NetworkSwitches()> source)
{
    std::lock_guard lock(mMutex);
    mNetworkSwitches = std::move(source);
}

std::optional<MediationError> StandInMediationClient::switchedOff(const std::string& network,
                                                                  const char* operation) const
{
    // The source is copied under the lock and called outside it, so it may call this client and
    // may take its time without blocking other threads.
    std::function<NetworkSwitches()> switches;
    {
        std::lock_guard lock(mMutex);
        switches = mNetworkSwitches;
    }
    if (!switches)
        return std::nullopt;
    // Read afresh on every call: a network switched off after its ad loaded fails that ad's show.
    const NetworkSwitches now = switches();
    for (const auto& [name, enabled] : now.enabled) {
        // Skips enabled entries and other networks, so the first disabled entry with a matching
        // name decides. A network that is not listed may run.
        if (enabled || !sameName(name, network))
            continue;
        // The suppressed operation by its qualified name: the adapter, the wrappers' extension, the call.
        const std::string extension = now.mediation == "MAX"                                  ? "VokAdapterMAX"
                                      : sameName(name, "AppLovin") || sameName(name, "AdMob") ? "VokAdapterIronSource"
                                                                                              : "VokAdapterIronsource";
        // For the switch "UnityAds" and the operation "Load" this gives
        // "UnityAdsAdapter(VokAdapterMAX) ExtendedLoad" under MAX and
        // "UnityAdsAdapter(VokAdapterIronsource) ExtendedLoad" under another mediation.
        const std::string qualified = name + "Adapter(" + extension + ") Extended" + operation;
        // This error goes to the log only. The caller gets the mediation's own error below, which
        // has a different code and text.
        const AdError suppressed = networkDisabledError(qualified.c_str());
        adsLog(true, "[vokads][" + now.mediation + "][" + loggedNetworkName(now.mediation, name) +
                         " disabled] Error: " + suppressed.domain + " " + std::to_string(suppressed.code) + " " +
                         suppressed.message);
        if (now.mediation == "MAX")
            return MediationError{-5001, "Adapter not initialized", ""};
        return MediationError{-1, "[vokads][IS]" + name + " disabled", ""};
    }
    return std::nullopt;
}

// The single way out for failed loads. The listener is held weakly, so a failure whose listener
// has gone is traced and then dropped.
void StandInMediationClient::failLoad(const std::weak_ptr<IMediationListener>& listener, const std::string& adUnit,
                                      MediationError error)
{
    trace("Load of " + adUnit + " failed: " + std::to_string(error.code) + " " + error.message);
    if (auto target = listener.lock())
        target->onAdLoadFailed(adUnit, error);
}

// The checks run from the transport inwards: status, JSON shape, scripted error, fill, network
// switch. The first that fails ends the load; only the failures from the scripted error on wait
// for the reply's delay.
void StandInMediationClient::onAdReply(const std::string& adUnit, const std::string& format,
                                       std::weak_ptr<IMediationListener> listener, int status,
                                       const std::vector<std::uint8_t>& body)
{
    if (status != 200) {
        // An HTTP status is passed on as the error code, so 503 is reported as 503, while a
        // negative status is reported as -1009.
        failLoad(listener, adUnit, {status < 0 ? -1009 : status, "ad server unreachable", ""});
        return;
    }
    std::optional<Json> reply = jsonFromString(std::string(body.begin(), body.end()));
    if (!reply || !reply->is_object()) {
        failLoad(listener, adUnit, {-1, "malformed ad reply", ""});
        return;
    }
    const Json& ad = *reply;
    auto delayed = standin::scriptedDelay(mPlatform, ad);
    // The key is tested before it is read because ad is const and indexing cannot add a missing
    // one. An "error" that is no object is passed over, and the fill decides.
    if (ad.contains("error") && ad["error"].is_object()) {
        // The bounds keep the cast to int64 defined, and up to 1e15 a double holds every integer
        // exactly. An error without a code gets -1.
        MediationError error{static_cast<std::int64_t>(std::clamp(numberOf(ad["error"], "code", -1), -1e15, 1e15)),
                             textOf(ad["error"], "message", "load error"), textOf(ad, "waterfall")};
        std::weak_ptr<StandInMediationClient> weakSelf = weak_from_this();
        delayed([weakSelf, listener, adUnit, error]() {
            if (auto self = weakSelf.lock())
                self->failLoad(listener, adUnit, error);
        });
        return;
    }
    // Only the boolean true is a fill: a missing value, 1 or "true" all end as No Fill with code
    // 204.
    if (!ad.contains("fill") || !ad["fill"].is_boolean() || !ad["fill"].get<bool>()) {
        MediationError error{204, "No Fill", textOf(ad, "waterfall")};
        std::weak_ptr<StandInMediationClient> weakSelf = weak_from_this();
        delayed([weakSelf, listener, adUnit, error]() {
            if (auto self = weakSelf.lock())
                self->failLoad(listener, adUnit, error);
        });
        return;
    }
    const std::string network = textOf(ad, "network", "STANDIN_NETWORK");
    // Checked after the fill because only then is the serving network known. The refusal is logged
    // at once, while the listener hears of it after the scripted delay.
    if (std::optional<MediationError> refused = switchedOff(network, "Load")) {
        refused->waterfall = textOf(ad, "waterfall");
        std::weak_ptr<StandInMediationClient> weakSelf = weak_from_this();
        delayed([weakSelf, listener, adUnit, error = *refused]() {
            if (auto self = weakSelf.lock())
                self->failLoad(listener, adUnit, error);
        });
        return;
    }
    LoadedAd loaded;
    loaded.ad.adUnit = adUnit;
    loaded.ad.format = format;
    loaded.ad.networkName = network;
    loaded.ad.revenue = numberOf(ad, "revenue");
    loaded.ad.revenuePrecision = textOf(ad, "precision", "exact");
    loaded.ad.creativeId = textOf(ad, "creativeId");
    // An ad without a usable "show" object gets an empty one, so show finds no scripted failure,
    // click, reward or length and plays the ad straight through.
    loaded.outcome = ad.contains("show") && ad["show"].is_object() ? ad["show"] : Json::object();
    loaded.listener = listener;
    const std::string creative = textOf(ad, "creative");
    std::weak_ptr<StandInMediationClient> weakSelf = weak_from_this();
    // Both paths below end here, so the delay starts once the picture request is over: a picture
    // that takes 300 ms and a delay of 500 give about 800 ms.
    auto afterPicture = [weakSelf, delayed](LoadedAd done) {
        delayed([weakSelf, done]() {
            if (auto self = weakSelf.lock())
                self->finishLoad(done);
        });
    };
    // picturePath stays empty here, which later makes present play the ad at once whatever its
    // length.
    if (!standin::isServerPicturePath(creative)) {
        afterPicture(std::move(loaded));
        return;
    }
    loaded.picturePath = creative;
    mPlatform->sendRequest(mServerBase + creative, "GET", {}, "", kRequestTimeoutMs,
                           [afterPicture, loaded](int pictureStatus, std::vector<std::uint8_t> picture,
                                                  vokcentralservices::HeaderMap) mutable {
                               // A missing or oversized picture does not fail the load. The ad
                               // becomes ready with no picture bytes, and picturePath stays set,
                               // so a presenter can still be given the address.
                               if (pictureStatus == 200 && picture.size() <= kMaxPictureBytes)
                                   loaded.picture = std::move(picture);
                               afterPicture(std::move(loaded));
                           });
}

void StandInMediationClient::finishLoad(LoadedAd loaded)
{
    // The listener and the ad are copied first because loaded is moved into mReady, and both are
    // needed after that.
    std::weak_ptr<IMediationListener> listener = loaded.listener;
    const MediatedAd ad = loaded.ad;
    trace("Loaded " + ad.adUnit + " from " + ad.networkName);
    {
        std::lock_guard lock(mMutex);
        // Replaces an ad of the same unit that was not shown yet, together with its listener. The
        // ad is stored before onAdLoaded, so a listener may call show from that callback.
        mReady[ad.adUnit] = std::move(loaded);
    }
    if (auto target = listener.lock())
        target->onAdLoaded(ad);
}

void StandInMediationClient::show(const std::string& adUnit, const std::string& placement,
                                  const std::string& customData)
{
    LoadedAd loaded;
    {
        std::lock_guard lock(mMutex);
        // Recorded before the lookup, so a show without a ready ad is noted as well. Such a show
        // returns without telling a listener, since the listener is stored with the ad.
        mLastShow = {placement, customData};
        auto found = mReady.find(adUnit);
        if (found == mReady.end())
            return;
        // Taken out under the same lock as the lookup, so two shows at once cannot both play the
        // ad. It is used up even if the show is refused below, and the unit needs a new load.
        loaded = std::move(found->second);
        mReady.erase(found);
    }
    loaded.ad.placement = placement;
    trace("Showing " + adUnit + " as " + placement);
    // A strong reference from here on: the listener stays alive until the ad is closed, however
    // long the presenter takes.
    std::shared_ptr<IMediationListener> target = loaded.listener.lock();
    if (!target)
        return;
    if (std::optional<MediationError> refused = switchedOff(loaded.ad.networkName, "Show")) {
        target->onAdDisplayFailed(loaded.ad, *refused);
        return;
    }
    const Json& outcome = loaded.outcome;
    if (textOf(outcome, "result") == "showFailed") {
        target->onAdDisplayFailed(loaded.ad, {static_cast<std::int64_t>(std::clamp(numberOf(outcome, "errorCode", -23), -1e15, 1e15)),
                                              textOf(outcome, "errorMessage", "show failed"), ""});
        return;
    }
    // What served it, for the show tracker: this client names the network itself.
    postShowStarted(loaded.ad.networkName);
    target->onAdDisplayed(loaded.ad);
    target->onRevenuePaid(loaded.ad);
    const MediatedAd ad = loaded.ad;
    // Captures copies because it may run long after show has returned and loaded is gone. Click,
    // reward and close follow in that order, and the close comes in any case.
    auto played = [target, ad, outcome]() {
        if (outcome.contains("click") && outcome["click"].is_boolean() && outcome["click"].get<bool>())
            target->onAdClicked(ad);
        // A reward scripted for another format is ignored. The cast drops fractions, so an amount
        // of 2.9 pays 2, and a reward without an amount reports 0.
        if (outcome.contains("reward") && outcome["reward"].is_object() && ad.format == MediatedFormat::kRewarded) {
            const Json& reward = outcome["reward"];
            const double amount = std::clamp(numberOf(reward, "amount"), -1e15, 1e15);
            target->onUserRewarded(ad, static_cast<std::int64_t>(amount), textOf(reward, "label"));
        }
        target->onAdHidden(ad);
    };
    Presenter presenter;
    {
        // Copied under the lock and used outside it: a presenter set during a show counts from the
        // next one.
        std::lock_guard lock(mMutex);
        presenter = mPresenter;
    }
    standin::present(presenter, mServerBase, loaded.picturePath, outcome, std::move(played));
}

void StandInMediationClient::setPresenter(Presenter presenter)
{
    std::lock_guard lock(mMutex);
    mPresenter = std::move(presenter);
}

void StandInMediationClient::showMediationDebugger()
{
    std::lock_guard lock(mMutex);
    ++mDebuggerRequests;
}

bool StandInMediationClient::validateIntegration()
{
    std::string problem;
    const std::size_t schemeEnd = mServerBase.find("://");
    // Without "://" the scheme is empty and the second test fails, so the host test below it never
    // computes with npos.
    const std::string scheme = schemeEnd == std::string::npos ? "" : mServerBase.substr(0, schemeEnd);
    if (!mPlatform)
        problem = "no platform to reach the ad server through";
    else if (scheme != "http" && scheme != "https")
        problem = "the ad server root \"" + mServerBase + "\" is no http or https address";
    else if (mServerBase.size() == schemeEnd + 3 || mServerBase[schemeEnd + 3] == '/' || mServerBase[schemeEnd + 3] == ':')
        problem = "the ad server root \"" + mServerBase + "\" names no host";
    // Passes true instead of the adapters' debug flag, so the verdict does not depend on that
    // setting.
    adsLog(true, problem.empty() ? "[Mediation] Integration valid: ads come from " + mServerBase
                                 : "[Mediation] Integration invalid: " + problem);
    return problem.empty();
}

void StandInMediationClient::setAdaptersDebug(bool enabled)
{
    std::lock_guard lock(mMutex);
    mAdaptersDebug = enabled;
}

bool StandInMediationClient::adaptersDebug() const
{
    std::lock_guard lock(mMutex);
    return mAdaptersDebug;
}

std::optional<bool> StandInMediationClient::additionalConsentStatus(int) const
{
    return std::nullopt;
}

void StandInMediationClient::trace(const std::string& text) const
{
    bool enabled = false;
    {
        // Takes mMutex, so it must not be called by a method that holds it.
        std::lock_guard lock(mMutex);
        enabled = mAdaptersDebug;
    }
    adsLog(enabled, "[Mediation] " + text);
}

std::map<std::string, std::string> StandInMediationClient::metaData() const
{
    std::lock_guard lock(mMutex);
    return mMetaData;
}

std::map<std::string, bool> StandInMediationClient::privacyFlags() const
{
    std::lock_guard lock(mMutex);
    return mPrivacyFlags;
}

std::string StandInMediationClient::userId() const
{
    std::lock_guard lock(mMutex);
    return mUserId;
}

std::string StandInMediationClient::appKey() const
{
    std::lock_guard lock(mMutex);
    return mAppKey;
}

// Returns a copy, and only between load and show: once show has taken the ad out, the result is
// empty. It is also empty for a ready ad whose picture could not be fetched.
std::vector<std::uint8_t> StandInMediationClient::creative(const std::string& adUnit) const
{
    std::lock_guard lock(mMutex);
    auto found = mReady.find(adUnit);
    return found == mReady.end() ? std::vector<std::uint8_t>() : found->second.picture;
}

} // namespace vokads
