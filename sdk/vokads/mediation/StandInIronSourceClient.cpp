/*
 * Plays rewarded videos and interstitials through another mediation client, turning its callbacks
 * into ironSource listener calls. Each kind of ad has a slot that goes from loading to ready to
 * showing and back to idle; the transport's callbacks drive it on after a load or show was asked
 * for. A readiness question or an interstitial load wakes the client, which fetches the placements
 * once and loads a rewarded video. Slots and placements change under mMutex, which is released
 * before the transport or a listener is called, so either may call back in. Shows and revenue
 * records are posted to the server.
 */
#include "sdk/vokads/mediation/StandInIronSourceClient.h"

#include "sdk/vokads/core/Helpers.h"

#include <algorithm>

namespace vokads {

namespace {

// Used for the posted reports as well as for the placements fetch.
constexpr std::int64_t kPlacementsTimeoutMs = 10000;
// The default placements, whose ads the client loads.
constexpr const char* kRewardedAdUnit = "DefaultRewardedVideo";
constexpr const char* kInterstitialAdUnit = "DefaultInterstitial";
// Limiting the value while it is still a double keeps the cast in range, since converting a double
// too large for the integer type is undefined.
constexpr std::int64_t kMaxPlacementCount = 1000000000;
// The most placements a reply may name.
constexpr std::size_t kMaxPlacements = 1000;
constexpr std::int64_t kWakeRetryMs = 1000;

// Reads a count that is never negative: a missing key, a non-number or a negative value gives 0,
// 2.7 gives 2, and 5e12 gives 1000000000.
std::int64_t placementCount(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return 0;
    const double value = found->get<double>();
    return value > 0 ? static_cast<std::int64_t>(std::min(value, double(kMaxPlacementCount))) : 0;
}

} // namespace

std::optional<IronSourcePlacements> parseIronSourcePlacements(const std::string& text)
{
    std::optional<Json> reply = jsonFromString(text);
    if (!reply || !reply->is_object())
        return std::nullopt;
    IronSourcePlacements result;
    auto list = reply->find("placements");
    // Without a list, listed stays false and every placement name is accepted. This is still a
    // valid reply, unlike text that is no JSON object, so it is not fetched again.
    if (list == reply->end() || !list->is_object())
        return result;
    // An empty list counts as a list too: no name is known then.
    result.listed = true;
    for (auto it = list->begin(); it != list->end() && result.placements.size() < kMaxPlacements; ++it) {
        // Skipped entries do not count towards kMaxPlacements, because the loop compares the
        // number of stored ones.
        if (it.key().empty() || !it.value().is_object())
            continue;
        IronSourcePlacements::Placement placement;
        placement.cap = placementCount(it.value(), "cap");
        placement.shown = placementCount(it.value(), "shown");
        auto reward = it.value().find("reward");
        // A reward needs a name that is a string; without one the placement is kept with no
        // reward. A missing amount becomes 0.
        if (reward != it.value().end() && reward->is_object()) {
            auto name = reward->find("name");
            if (name != reward->end() && name->is_string())
                placement.reward = IronSourceRewardInfo{name->get<std::string>(), placementCount(*reward, "amount")};
        }
        result.placements[it.key()] = std::move(placement);
    }
    return result;
}

StandInIronSourceClient::StandInIronSourceClient(std::shared_ptr<IMediationClient> transport,
                                                 std::shared_ptr<vokcentralservices::IPlatform> platform,
                                                 std::string serverBase)
    : mTransport(std::move(transport)), mPlatform(std::move(platform)), mServerBase(std::move(serverBase))
{
    // The request paths begin with a slash, so all trailing ones are removed from the base to
    // avoid doubling them.
    while (!mServerBase.empty() && mServerBase.back() == '/')
        mServerBase.pop_back();
}

// Any format other than rewarded is treated as an interstitial.
StandInIronSourceClient::Kind StandInIronSourceClient::kindOf(const MediatedAd& ad)
{
    return ad.format == MediatedFormat::kRewarded ? Kind::Rewarded : Kind::Interstitial;
}

void StandInIronSourceClient::wakeFromQuery() const
{
    // A client not owned by a shared pointer is being built or destroyed: nothing wakes then.
    if (auto self = std::const_pointer_cast<StandInIronSourceClient>(weak_from_this().lock()))
        self->wake();
}

void StandInIronSourceClient::wakeLater()
{
    {
        std::lock_guard lock(mMutex);
        // One pending timer is enough: however many questions arrive while it runs, they add no
        // second one. Without a platform there is no timer, and the next question tries again.
        if (mWakePending || !mPlatform)
            return;
        mWakePending = true;
    }
    std::weak_ptr<StandInIronSourceClient> weakSelf = weak_from_this();
    // The timer holds only a weak reference, so it does not keep the client alive.
    mPlatform->runAfter(kWakeRetryMs, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            {
                std::lock_guard lock(self->mMutex);
                // Cleared before wake, which may find the transport still not started and must be
                // able to set the next timer. The lock ends first because wake takes the same
                // non-recursive mutex.
                self->mWakePending = false;
            }
            self->wake();
        }
    });
}

// Can be called any number of times: the placements flag and the slot checks in startLoad turn
// repeated calls into nothing. Before the transport has started it only schedules another look.
void StandInIronSourceClient::wake()
{
    if (!mTransport)
        return;
    if (!mTransport->isStarted()) {
        wakeLater();
        return;
    }
    bool askPlacements = false;
    {
        std::lock_guard lock(mMutex);
        // Testing and setting the flag under one lock lets a single caller send the request when
        // several threads wake the client together.
        askPlacements = !mPlacementsAsked;
        mPlacementsAsked = true;
    }
    if (askPlacements && mPlatform) {
        std::weak_ptr<StandInIronSourceClient> weakSelf = weak_from_this();
        mPlatform->sendRequest(mServerBase + "/vtr/mobile/vokads/v1/placements", "GET", {}, "", kPlacementsTimeoutMs,
                               [weakSelf](int status, std::vector<std::uint8_t> body, vokcentralservices::HeaderMap) {
                                   auto self = weakSelf.lock();
                                   if (!self)
                                       return;
                                   std::optional<IronSourcePlacements> placements;
                                   // Parsing happens before the lock is taken, so questions from
                                   // other threads do not wait for it. Any other status, or a body
                                   // that is no JSON object, counts as a failed fetch.
                                   if (status == 200)
                                       placements = parseIronSourcePlacements(std::string(body.begin(), body.end()));
                                   std::lock_guard lock(self->mMutex);
                                   if (placements)
                                       self->mPlacements = std::move(*placements);
                                   else
                                       self->mPlacementsAsked = false;  // asked again on the next wake
                               });
    }
    // The load does not wait for the placements; until they arrive no placement is capped.
    startLoad(Kind::Rewarded);
}

// Callers make sure there is a transport. An ad of this kind that is loading, ready or on screen
// makes the call do nothing, so at most one load per kind is under way.
void StandInIronSourceClient::startLoad(Kind kind)
{
    {
        std::lock_guard lock(mMutex);
        Slot& s = slot(kind);
        if (s.loading || s.ready || !s.showing.empty())
            return;
        // Set before the transport is asked, because its answer clears the flag and could come
        // before load returns.
        s.loading = true;
    }
    const bool rewarded = kind == Kind::Rewarded;
    mTransport->load(rewarded ? kRewardedAdUnit : kInterstitialAdUnit,
                     rewarded ? MediatedFormat::kRewarded : MediatedFormat::kInterstitial, weak_from_this());
}

bool StandInIronSourceClient::hasRewardedVideo() const
{
    // Must come before the lock, since waking takes mMutex itself. The answer is the state at this
    // moment, so the first question normally gets false and starts the load that makes a later one
    // true.
    wakeFromQuery();
    std::lock_guard lock(mMutex);
    return mRewarded.ready;
}

bool StandInIronSourceClient::capped(const std::string& placementName) const
{
    std::lock_guard lock(mMutex);
    auto found = mPlacements.placements.find(placementName);
    // A cap of 0 means no limit, and an unknown name is not capped. With cap 3, a placement shown
    // twice is still open and one shown three times is capped.
    return found != mPlacements.placements.end() && found->second.cap > 0 && found->second.shown >= found->second.cap;
}

bool StandInIronSourceClient::isRewardedVideoCapped(const std::string& placementName) const
{
    return capped(placementName);
}

std::optional<IronSourceRewardInfo> StandInIronSourceClient::rewardPlacementInfo(const std::string& placementName) const
{
    std::lock_guard lock(mMutex);
    auto found = mPlacements.placements.find(placementName);
    // None means the server sent a list without this name. An empty name with amount 0 means the
    // placement is accepted but has no reward of its own, which onUserRewarded relies on.
    if (found == mPlacements.placements.end())
        return mPlacements.listed ? std::nullopt : std::optional<IronSourceRewardInfo>(IronSourceRewardInfo{"", 0});
    return found->second.reward.value_or(IronSourceRewardInfo{"", 0});
}

void StandInIronSourceClient::clearRewardedServerParameters()
{
    std::lock_guard lock(mMutex);
    mServerParameters.clear();
}

void StandInIronSourceClient::setRewardedServerParameters(const std::map<std::string, std::string>& parameters)
{
    std::lock_guard lock(mMutex);
    mServerParameters = parameters;
}

void StandInIronSourceClient::setDynamicUserId(const std::string& userId)
{
    // The ad server's reward callbacks name the player by it, as the mediation client's user id.
    if (mTransport)
        mTransport->setUserId(userId);
}

// Both kinds are shown through here. The name is kept in the slot because onAdDisplayed reads it
// back for the count and the reports.
void StandInIronSourceClient::showAd(Kind kind, const std::string& placementName)
{
    {
        std::lock_guard lock(mMutex);
        Slot& s = slot(kind);
        if (!s.ready || !s.showing.empty())
            return;
        // The ready ad is used up and the slot marked as showing under one lock, so a second call
        // for the same ad returns above. onAdHidden or onAdDisplayFailed frees the slot again.
        s.ready = false;
        s.showing = placementName;
    }
    mTransport->show(kind == Kind::Rewarded ? kRewardedAdUnit : kInterstitialAdUnit, placementName, "");
}

void StandInIronSourceClient::showRewardedVideo(const std::string& placementName)
{
    showAd(Kind::Rewarded, placementName);
}

bool StandInIronSourceClient::hasInterstitial() const
{
    // Waking loads a rewarded video only; an interstitial becomes ready after loadInterstitial.
    wakeFromQuery();
    std::lock_guard lock(mMutex);
    return mInterstitial.ready;
}

bool StandInIronSourceClient::isInterstitialCapped(const std::string& placementName) const
{
    return capped(placementName);
}

void StandInIronSourceClient::loadInterstitial()
{
    if (!mTransport)
        return;
    // Unlike the rewarded video, an interstitial asked for too early is not retried: the listener
    // hears the failure at once and the game has to ask again.
    if (!mTransport->isStarted()) {
        if (auto listener = mInterstitialListener.lock())
            listener->onInterstitialLoadFailed({-1, "ironSource client not started"});
        return;
    }
    // Makes sure the placements have been asked for even if the game never asked about readiness.
    wake();
    startLoad(Kind::Interstitial);
}

void StandInIronSourceClient::showInterstitial(const std::string& placementName)
{
    showAd(Kind::Interstitial, placementName);
}

void StandInIronSourceClient::openTestSuite()
{
    std::lock_guard lock(mMutex);
    ++mTestSuiteRequests;
}

void StandInIronSourceClient::setRewardedListener(std::weak_ptr<IIronSourceRewardedListener> listener)
{
    std::lock_guard lock(mMutex);
    mRewardedListener = std::move(listener);
}

void StandInIronSourceClient::setInterstitialListener(std::weak_ptr<IIronSourceInterstitialListener> listener)
{
    std::lock_guard lock(mMutex);
    mInterstitialListener = std::move(listener);
}

void StandInIronSourceClient::addImpressionListener(std::weak_ptr<IIronSourceImpressionListener> listener)
{
    std::lock_guard lock(mMutex);
    // The raw pointer serves as a key for removal and is only compared, never followed. A listener
    // already gone is not added, and one added twice hears each impression twice until a single
    // removal drops both entries.
    if (auto live = listener.lock())
        mImpressionListeners.emplace_back(live.get(), std::move(listener));
}

void StandInIronSourceClient::removeImpressionListener(const IIronSourceImpressionListener* listener)
{
    std::lock_guard lock(mMutex);
    std::erase_if(mImpressionListeners, [listener](const auto& entry) { return entry.first == listener; });
}

// Hands out strong references, so the listeners can be called without the lock, stay alive during
// the call and may add or remove listeners from within it.
std::vector<std::shared_ptr<IIronSourceImpressionListener>> StandInIronSourceClient::impressionListeners() const
{
    std::lock_guard lock(mMutex);
    std::vector<std::shared_ptr<IIronSourceImpressionListener>> live;
    for (const auto& entry : mImpressionListeners)
        if (auto listener = entry.second.lock())
            live.push_back(std::move(listener));
    return live;
}

void StandInIronSourceClient::setAdQualityUserId(const std::string& userId)
{
    std::lock_guard lock(mMutex);
    mAdQualityUser = userId;
}

void StandInIronSourceClient::sendAdQualityRevenue(const AdQualityRevenue& revenue)
{
    std::string user;
    {
        std::lock_guard lock(mMutex);
        user = mAdQualityUser;
    }
    // The service takes records of a known user only.
    if (user.empty())
        return;
    post("/vtr/mobile/vokads/v1/adquality", Json{{"userId", user},
                                                 {"mediationNetwork", revenue.mediationNetworkCode},
                                                 {"adType", revenue.adTypeCode},
                                                 {"placement", revenue.placement},
                                                 {"revenue", revenue.revenue}});
}

// Sends a report and ignores the reply: a failed one is neither retried nor made known to the
// caller.
void StandInIronSourceClient::post(const std::string& path, const Json& body) const
{
    if (mPlatform)
        mPlatform->sendRequest(mServerBase + path, "POST", {{"Content-Type", "application/json"}},
                               jsonStringFromObject(body), kPlacementsTimeoutMs,
                               [](int, std::vector<std::uint8_t>, vokcentralservices::HeaderMap) {});
}

void StandInIronSourceClient::onAdLoaded(const MediatedAd& ad)
{
    const Kind kind = kindOf(ad);
    std::shared_ptr<IIronSourceRewardedListener> rewarded;
    std::shared_ptr<IIronSourceInterstitialListener> interstitial;
    {
        std::lock_guard lock(mMutex);
        Slot& s = slot(kind);
        s.loading = false;
        s.ready = true;
        // The listeners are picked up under the lock and called after it, because a listener may
        // show the ad straight away and showAd locks mMutex again.
        rewarded = mRewardedListener.lock();
        interstitial = mInterstitialListener.lock();
    }
    if (kind == Kind::Rewarded && rewarded)
        rewarded->onRewardedVideoAvailabilityChanged(true);
    if (kind == Kind::Interstitial && interstitial)
        interstitial->onInterstitialLoaded();
}

void StandInIronSourceClient::onAdLoadFailed(const std::string& adUnit, const MediationError& error)
{
    // A failure carries only the ad unit, so the kind comes from its name; anything but the
    // rewarded default is an interstitial.
    const Kind kind = adUnit == kRewardedAdUnit ? Kind::Rewarded : Kind::Interstitial;
    std::shared_ptr<IIronSourceInterstitialListener> interstitial;
    {
        std::lock_guard lock(mMutex);
        // Without this, startLoad would take the load as still running and never ask for this kind
        // again.
        slot(kind).loading = false;
        interstitial = mInterstitialListener.lock();
    }
    // A rewarded video that failed is asked for again at the next readiness question.
    if (kind == Kind::Interstitial && interstitial)
        interstitial->onInterstitialLoadFailed({error.code, error.message});
}

void StandInIronSourceClient::onAdDisplayed(const MediatedAd& ad)
{
    const Kind kind = kindOf(ad);
    std::string placement;
    {
        std::lock_guard lock(mMutex);
        placement = slot(kind).showing;
        // The show is counted locally as well, so a cap takes effect without another fetch: with
        // cap 2 and shown 1, this show makes it 2 and the placement is capped. Looking the name up
        // with find keeps unlisted names from being added.
        auto found = mPlacements.placements.find(placement);
        if (found != mPlacements.placements.end())
            ++found->second.shown;
    }
    if (kind == Kind::Rewarded) {
        if (auto listener = mRewardedListener.lock())
            listener->onRewardedVideoOpened();
    } else if (auto listener = mInterstitialListener.lock()) {
        listener->onInterstitialOpened();
        listener->onInterstitialShown();
    }
    IronSourceImpression impression;
    impression.adUnit = kind == Kind::Rewarded ? IronSourceAdUnit::kRewardedVideo : IronSourceAdUnit::kInterstitial;
    impression.revenue = ad.revenue;
    impression.placement = placement;
    impression.instanceId = ad.creativeId;
    impression.instanceName = ad.networkName;
    // Made anew for each shown ad; the record below carries the same id, so the two can be
    // matched.
    impression.auctionId = newUUIDString();
    impression.adNetwork = ad.networkName;
    impression.record = Json{{"adUnit", impression.adUnit}, {"placement", placement}, {"revenue", ad.revenue},
                             {"adNetwork", ad.networkName}, {"instanceId", ad.creativeId},
                             {"auctionId", impression.auctionId}, {"precision", ad.revenuePrecision}};
    // The server counts the placement's shows, which its caps are measured by.
    post("/vtr/mobile/vokads/v1/impression", Json{{"placement", placement}, {"adUnit", impression.adUnit}});
    // The listener of the ad's kind has heard of the opening before any impression listener is
    // called.
    for (const auto& listener : impressionListeners())
        listener->onImpression(impression);
}

void StandInIronSourceClient::onAdClicked(const MediatedAd& ad)
{
    if (kindOf(ad) == Kind::Interstitial) {
        if (auto listener = mInterstitialListener.lock())
            listener->onInterstitialClicked();
        return;
    }
    // The placement's reward comes along, or none for a name missing from the server's list. The
    // lookup locks mMutex, so it must not be held here.
    if (auto listener = mRewardedListener.lock())
        listener->onRewardedVideoClicked(rewardPlacementInfo(ad.placement));
}

void StandInIronSourceClient::onUserRewarded(const MediatedAd& ad, std::int64_t amount, const std::string& label)
{
    // The reward the ad server scripted for the ad; the placement's own reward where it has one.
    std::optional<IronSourceRewardInfo> info = rewardPlacementInfo(ad.placement);
    // A named placement reward wins even if its amount is 0. For example, label "coins" and amount
    // 5 give 5 coins where the placement has no reward, but a placement with 10 "gems" gives
    // those.
    if (!info || info->name.empty())
        info = IronSourceRewardInfo{label, amount};
    if (auto listener = mRewardedListener.lock())
        listener->onRewardedVideoRewarded(info);
}

void StandInIronSourceClient::onAdHidden(const MediatedAd& ad)
{
    const Kind kind = kindOf(ad);
    {
        std::lock_guard lock(mMutex);
        // Has to be cleared before startLoad below, which returns while a placement name is set.
        slot(kind).showing.clear();
    }
    if (kind == Kind::Rewarded) {
        if (auto listener = mRewardedListener.lock())
            listener->onRewardedVideoClosed();
        // The next rewarded video is loaded at once, after the listener heard of the closing. An
        // interstitial waits for the game to ask.
        startLoad(Kind::Rewarded);
    } else if (auto listener = mInterstitialListener.lock()) {
        listener->onInterstitialClosed();
    }
}

void StandInIronSourceClient::onAdDisplayFailed(const MediatedAd& ad, const MediationError& error)
{
    const Kind kind = kindOf(ad);
    {
        std::lock_guard lock(mMutex);
        // showAd already took the ready mark away, so after a failed show the slot is idle and a
        // new ad is needed; the rewarded one is loaded below.
        slot(kind).showing.clear();
    }
    if (kind == Kind::Rewarded) {
        if (auto listener = mRewardedListener.lock())
            listener->onRewardedVideoShowFailed({error.code, error.message});
        startLoad(Kind::Rewarded);
    } else if (auto listener = mInterstitialListener.lock()) {
        listener->onInterstitialShowFailed({error.code, error.message});
    }
}

} // namespace vokads
