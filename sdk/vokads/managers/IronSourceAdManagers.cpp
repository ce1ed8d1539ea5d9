/*
 * Runs rewarded videos and interstitials through one ironSource client, turning load and show
 * requests into client calls and the client's callbacks into placement events. A show is checked
 * for an ad unit, caps and readiness, its placement is recorded under mMutex, and the client call
 * is then posted to the main thread. Callbacks carry no placement, so they too are posted to the
 * main thread and read the recorded one; a close or a failed show also takes it out, which ends
 * the show. Consent answers and player ids sit behind the same mutex, and the ids are released
 * only while idsAllowed() holds. Managers must be made through create(), which registers them as
 * listeners once a shared_ptr owns them.
 */
#include "sdk/vokads/managers/IronSourceAdManagers.h"

#include "sdk/vokads/core/DuduDataUtil.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/suppression/SuppressionRuleChecker.h"

namespace vokads {

namespace {

constexpr const char* kIronSource = "ironSource";
constexpr const char* kTestSuitePlacement = "IS_debugger";
// The longest dynamic user id the client takes.
constexpr std::size_t kMaxDynamicUserId = 127;

// Answers an empty string for a non-object, a missing key and a value that is not a string alike.
// A mapping of {"p": 5} therefore reads as no entry for "p", and callers need only test for empty.
std::string memberTextOr(const Json& object, const char* key)
{
    if (!object.is_object())
        return "";
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// The "playerId" of a JSON object text; none when the text is no object.
std::optional<std::string> playerIdOf(const std::string& text)
{
    std::optional<Json> parsed = jsonFromString(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return memberTextOr(*parsed, "playerId");
}

// The reported error code is always 3; the client's own code travels in the user info, both as a
// value and in the text. Code 7 with message "no fill" reads "Code: 7, message: no fill.".
AdError showFailure(const IronSourceError& error)
{
    return makeErrorWithUserInfo(
        3, Json{{"NSLocalizedDescription",
                 "Code: " + std::to_string(error.code) + ", message: " + error.message + "."},
                {kErrorCode, error.code}});
}

} // namespace

IronSourceManagerBase::~IronSourceManagerBase()
{
    // The listener is removed by raw pointer because weak references to this object have already
    // expired once its destructor runs.
    if (mClient)
        mClient->removeImpressionListener(this);
}

bool IronSourceManagerBase::isCappedForPlacement(const std::string& placement)
{
    return mFrequencyCap.shouldBlockPlacement(placement) || (mClient && clientCaps(placement));
}

// Members are initialised in the order the class declares them, not in the order of this list.
// mAdType and mSettings must stay declared before the two Blockers, which read them here. The
// reporter base is built first, so it still sees adType before it is moved from.
IronSourceManagerBase::IronSourceManagerBase(std::string adType, const char* impressionKind,
                                             IronSourceManagerSettings settings,
                                             std::shared_ptr<IIronSourceClient> client, BlockerKeys keys,
                                             BlockerKeys crossPromoKeys)
    : PlacementEventReporter(adType, kIronSource),
      mAdType(std::move(adType)),
      mImpressionKind(impressionKind),
      mSettings(std::move(settings)),
      mClient(std::move(client)),
      mFrequencyCap(std::move(keys), mSettings.defaultFrequency, mAdType),
      mFrequencyCapCrossPromo(std::move(crossPromoKeys), mSettings.defaultFrequency, mAdType)
{
}

// A failed show is reported as a finished one that carries an error, so a listener has to look at
// the error to tell it from a normal close.
void IronSourceManagerBase::sendShowFailed(const std::string& placement, const IronSourceError& error)
{
    VokAdsPlacementEvent e = event(placement, Status::kShowFinished);
    e.error = showFailure(error);
    send(std::move(e));
}

std::string IronSourceManagerBase::showingPlacement()
{
    std::lock_guard lock(mMutex);
    return mShowingPlacement;
}

// Reads and clears under one lock, so of two callbacks ending the same show only the first gets
// the placement; the second gets an empty string.
std::string IronSourceManagerBase::takeShowingPlacement()
{
    std::lock_guard lock(mMutex);
    std::string placement;
    std::swap(placement, mShowingPlacement);
    return placement;
}

// True means the placement was the test suite's name and the request is used up: load and show
// then return without sending an event. That holds without a client too, when nothing is opened.
bool IronSourceManagerBase::openTestSuite(const std::string& placement)
{
    if (placement != kTestSuitePlacement)
        return false;
    if (mClient)
        runOnMain([client = mClient] { client->openTestSuite(); });
    return true;
}

// A cross-promotion entry wins until its own cap blocks the placement, then the configured mapping
// applies, then the default ad unit. With cross-promotion {"p": "X"}, mapping {"p": "A"} and
// default "D", "p" gives "X", or "A" once capped, and "q" gives "D". An empty result means that
// the placement has no ad unit, and callers refuse it.
std::string IronSourceManagerBase::placementToUnitId(const std::string& placement)
{
    std::lock_guard lock(mMutex);
    const std::string crossPromo = memberTextOr(mCrossPromotions, placement.c_str());
    if (!crossPromo.empty() && !mFrequencyCapCrossPromo.shouldBlockPlacement(placement))
        return crossPromo;
    const std::string mapped = memberTextOr(mSettings.placementMapping, placement.c_str());
    return mapped.empty() ? mSettings.defaultAdUnit : mapped;
}

void IronSourceManagerBase::internal_updateCrossPromotion(const std::string&, const Json& placementMapping,
                                                          const Json& impressionMapping)
{
    std::lock_guard lock(mMutex);
    // Each update replaces the whole map, and anything but an object empties it, so entries
    // missing from the new map do not linger.
    mCrossPromotions = placementMapping.is_object() ? placementMapping : Json::object();
    mImpressionMap = impressionMapping.is_object() ? impressionMapping : Json::object();
}

void IronSourceManagerBase::setCustomProperties(const Json& properties)
{
    if (!properties.is_object())
        return;
    // An answer that is absent or not a boolean leaves the stored one untouched, so a partial
    // update changes only what it names.
    const auto flag = [&properties](const char* name, bool& out) {
        auto found = properties.find(name);
        if (found != properties.end() && found->is_boolean())
            out = found->get<bool>();
    };
    std::string adQualityUser;
    {
        std::lock_guard lock(mMutex);
        flag("hasConsent", mConsent);
        flag("underAgeUser", mUnderAge);
        // The answer is stored inverted, so it is turned round before and after reading.
        // {"usageSharing": false} sets mUsageSharingRefused to true, while properties without the
        // key write back the value already held.
        bool usageSharing = !mUsageSharingRefused;
        flag("usageSharing", usageSharing);
        mUsageSharingRefused = !usageSharing;
        // While the ids may not go, the text stays empty and the client is handed that empty id in
        // place of one it may have received earlier. Once they may go, the kept id is sent without
        // the caller having to set it again.
        if (idsAllowed())
            adQualityUser = mAdQualityUser;
    }
    if (mClient)
        setUserIdForAdQuality(*mClient, adQualityUser);
    handIdentityToClient();
}

void IronSourceManagerBase::setAdQualityUser(const std::string& userId)
{
    bool allowed = false;
    {
        std::lock_guard lock(mMutex);
        // The id is kept even when it may not be sent, because setCustomProperties hands it over
        // if consent comes later.
        mAdQualityUser = userId;
        allowed = idsAllowed();
    }
    if (allowed && mClient)
        setUserIdForAdQuality(*mClient, userId);
}

void IronSourceManagerBase::onImpression(const IronSourceImpression& impression)
{
    // Each manager hears the other's records too.
    if (impression.adUnit != mImpressionKind)
        return;
    // A weak reference is posted so that a waiting impression neither keeps the manager alive nor
    // touches one already destroyed.
    std::weak_ptr<IronSourceManagerBase> weakSelf = weak_from_this();
    runOnMain([weakSelf, impression] {
        if (auto self = weakSelf.lock())
            self->reportImpression(impression);
    });
}

bool IronSourceManagerBase::isLoaded(const std::string&, const std::string& placement, const Json&)
{
    // The client is tested before clientHasAd() and clientCaps(), whose overrides use mClient
    // without a check. The show methods rely on this as well: once isLoaded has answered true,
    // they call the client directly.
    if (placementToUnitId(placement).empty() || !mClient || !clientHasAd())
        return false;
    return mSettings.shouldIsLoadedIgnoreFrequencyCapping || !isCappedForPlacement(placement);
}

void IronSourceManagerBase::setUserIdentifier(const std::string& userId, const Json&)
{
    if (userId.empty())
        return;
    keepUserIdentifier(userId);
    std::optional<std::string> player = playerIdOf(userId);
    // {"playerId": "42"} gives "42" and the plain text "abc" gives "abc". An object without a
    // "playerId" gives an empty id, not its own JSON text.
    setAdQualityUser(player ? *player : userId);
    handIdentityToClient();
}

std::string IronSourceManagerBase::keepDuduData(const std::string& duduData)
{
    return playerIdOf(duduData).value_or("");
}

// Data without a player id is still kept by the manager's keepDuduData, but the ad-quality id
// stays as it was and nothing is handed to the client.
void IronSourceManagerBase::internal_setDuduData(const std::string& duduData, const Json&)
{
    if (duduData.empty())
        return;
    const std::string player = keepDuduData(duduData);
    if (!player.empty()) {
        setAdQualityUser(player);
        handIdentityToClient();
    }
}

void IronSourceManagerBase::finishShow(const std::string& placement, bool countCrossPromo)
{
    // A close with no recorded placement, such as a second close of the same show, stops here, so
    // one show is not counted twice.
    if (placement.empty())
        return;
    mFrequencyCap.incrementCountForPlacement(placement);
    if (countCrossPromo)
        mFrequencyCapCrossPromo.incrementShowForPlacement(placement);
    send(event(placement, Status::kShowFinished));
}

// Sends up to two events. The "showStarted" one needs a placement on screen; the revenue report
// does not, so an impression arriving after the close still has its revenue reported. The
// placement is only read here, since the close that follows has to take it.
void IronSourceManagerBase::reportImpression(const IronSourceImpression& impression)
{
    {
        const std::string placement = showingPlacement();
        if (!placement.empty()) {
            VokAdsPlacementEvent shown = event(placement, Status::kShowStarted);
            if (mSettings.shouldSendImpressionData) {
                Json extra = impression.record.is_object() ? impression.record : Json::object();
                // The parsed revenue goes under kPublisherRevenue and the record's own "revenue"
                // is dropped, so the amount is not given twice. Without a parsed revenue the
                // record is left as it came.
                if (impression.revenue) {
                    extra[kPublisherRevenue] = *impression.revenue;
                    extra.erase("revenue");
                }
                if (impression.placement)
                    extra["adUnit"] = *impression.placement;
                shown.extra = extra;
            }
            send(std::move(shown));
        }
        bool allowed = false;
        {
            // The consent answers are copied out under the lock, which is released before the
            // client is called.
            std::lock_guard lock(mMutex);
            allowed = idsAllowed();
        }
        // The ad-quality service keeps its records by the player's id: none without consent.
        if (mClient && allowed)
            sendImpressionDetailToAdQuality(
                *mClient, Json{{"placement", impression.placement.value_or("")}, {"revenue", impression.revenue.value_or(0.0)}});
        if (mSettings.shouldSendImpressionData) {
            VokAdsPlacementEvent report;
            report.status = Status::kRevenueReport;
            Json extra = Json{{"ad_platform", "IronSource"}, {"ad_currency", "USD"}};
            if (impression.revenue)
                extra["ad_revenue"] = *impression.revenue;
            // Empty texts are left out rather than sent as empty strings: an impression without a
            // network name yields no "setNetworkName" key.
            const auto text = [&extra](const char* key, const std::string& value) {
                if (!value.empty())
                    extra[key] = value;
            };
            text("setAdUnitId", impression.instanceId);
            text("setAdUnitName", impression.instanceName);
            text("setImpressionId", impression.auctionId);
            text("setNetworkName", impression.adNetwork);
            text("setAdPlacementName", impression.placement.value_or(""));
            text("setAdType", impression.adUnit);
            report.extra = extra;
            send(std::move(report));
        }
        afterImpression();
    }
}

// Rewarded videos.

std::shared_ptr<IronSourceRewardedManager> IronSourceRewardedManager::create(IronSourceManagerSettings settings,
                                                                             std::shared_ptr<IIronSourceClient> client)
{
    // The constructor is private, so the object is made with new here and not by make_shared.
    // registered() puts it into a shared_ptr before giving the client its listener references.
    return registered(new IronSourceRewardedManager(std::move(settings), std::move(client)),
                      &IIronSourceClient::setRewardedListener);
}

IronSourceRewardedManager::IronSourceRewardedManager(IronSourceManagerSettings settings,
                                                     std::shared_ptr<IIronSourceClient> client)
    : IronSourceManagerBase(AdType::kRewardedInterstitial, IronSourceAdUnit::kRewardedVideo, std::move(settings),
                            std::move(client), rewardedBlockerKeys(false), rewardedBlockerKeys(true))
{
    if (!mSettings.rewardMapping.is_object())
        mSettings.rewardMapping = Json::object();
    // The source is chosen once, from the mapping given at start. A list arriving later through
    // internal_updateRewardList changes the rewards but not this name.
    mRewardSource = mSettings.rewardMapping.empty() ? "DEFAULT" : "SDK (client)";
    if (!mSettings.shouldIgnoreGlobalFreqCapping)
        mFrequencyCap.enableGlobalFrequencyCapping();
}

bool IronSourceRewardedManager::clientCaps(const std::string& placement)
{
    return mClient->isRewardedVideoCapped(placement);
}

bool IronSourceRewardedManager::clientHasAd()
{
    {
        std::lock_guard lock(mMutex);
        if (mEncodedUserId.empty())
            return false;
    }
    return mClient->hasRewardedVideo();
}

// No ad is requested here; the answer comes at once as an event. A cap is checked first, then the
// presence of DUDU data, then readiness. Only the configured cap gives "FrequencyCap limit."; the
// client's own cap is seen through isLoaded and ends as "Not loaded.".
void IronSourceRewardedManager::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (openTestSuite(placement))
        return;
    VokAdsPlacementEvent e;
    bool hasDudu = false;
    {
        std::lock_guard lock(mMutex);
        hasDudu = !mDuduData.empty();
    }
    if (mFrequencyCap.shouldBlockPlacement(placement)) {
        e = event(placement, Status::kLoadStarted);
        e.error = makeError(6, "FrequencyCap limit.");
        // Tells the listener that the block comes with frequency counts that need refreshing.
        if (mFrequencyCap.isFreqCountRefreshRequired())
            e.extra = Json{{kFrequencyRefreshRequired, true}};
    } else if (hasDudu) {
        e = event(placement, Status::kLoadFinished);
        if (!isLoaded(adType, placement, extra))
            e.error = makeError(2, "Not loaded.");
    } else {
        e = event(placement, Status::kLoadStarted);
        e.error = makeError(6, "DuduData is empty.");
    }
    send(std::move(e));
}

// The checks run from the most specific reason to the most general, since isLoaded alone would
// answer false for a missing ad unit and, unless set to ignore caps, for a capped placement.
// Events carry the caller's placement, while the client is shown the resolved name.
void IronSourceRewardedManager::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (openTestSuite(placement))
        return;
    if (placementToUnitId(placement).empty())
        return sendError(placement, Status::kShowStarted, 2, "No mapping for placement.");
    if (mFrequencyCap.shouldBlockPlacement(placement))
        return sendError(placement, Status::kShowStarted, 6, "FrequencyCap limit.");
    if (!isLoaded(adType, placement, extra))
        return sendError(placement, Status::kShowStarted, 2, "Not loaded.");
    // The mapping can be replaced by internal_updateRewardList at any time, so the mutex guarding
    // it is passed along with it.
    const std::string name = resolvePlacement({mRewardSource, placement}, mSettings.rewardMapping, extra,
                                              mSettings.placementRewardSeparator, &mRewardMutex)
                                 .name;
    if (!mClient->rewardPlacementInfo(name))
        return sendError(placement, Status::kShowStarted, 2, "No reward for placement.");
    send(event(placement, Status::kShowAttempt));
    std::map<std::string, std::string> parameters;
    std::string userId;
    {
        // The placement is recorded before the show is posted, so that the client's callbacks find
        // it. Ids and consent are read under the same lock and so belong together; without consent
        // both go out as empty texts.
        std::lock_guard lock(mMutex);
        mShowingPlacement = placement;
        parameters["duduData"] = idsAllowed() ? mDuduData : "";
        userId = idsAllowed() ? mEncodedUserId : "";
    }
    const std::string gameData = memberTextOr(extra, "customData");
    // The game's data is sent in base64, for example "a" as "YQ==". The key is left out altogether
    // when there is none.
    if (!gameData.empty())
        parameters["gameData"] = base64Encode(gameData);
    // Clearing first keeps a previous show's "gameData" from going out with a show that has none.
    mClient->clearRewardedServerParameters();
    mClient->setRewardedServerParameters(parameters);
    // An id of 127 characters is set; one of 128 is only logged, and the show goes on without
    // setting it.
    if (userId.size() > kMaxDynamicUserId)
        adsLog(true, "[VokAds][IronSource] Dynamic user ID exceeds max length.");
    else
        mClient->setDynamicUserId(userId);
    runOnMain([client = mClient, name] { client->showRewardedVideo(name); });
}

void IronSourceRewardedManager::handIdentityToClient()
{
    std::string userId;
    {
        std::lock_guard lock(mMutex);
        // With no id known there is nothing to hand over or withdraw. With one known but not
        // allowed, the client is given an empty id, which is how a withdrawn consent reaches it.
        if (mEncodedUserId.empty())
            return;
        userId = idsAllowed() ? mEncodedUserId : "";
    }
    if (mClient && userId.size() <= kMaxDynamicUserId)
        mClient->setDynamicUserId(userId);
}

void IronSourceRewardedManager::keepUserIdentifier(const std::string& userId)
{
    std::lock_guard lock(mMutex);
    // A user id stands in for the DUDU data as well, so setting it is enough for load to get past
    // its "DuduData is empty." answer. Both are kept as given, without the base64 step of
    // keepDuduData.
    mDuduData = mEncodedUserId = userId;
}

// The whole data is kept in base64 for the show's parameters, while the user id is rebuilt as
// base64 of an object holding the "playerId" alone. Data without a player id replaces the former
// but leaves an earlier user id standing; if there was none, clientHasAd() keeps answering false.
std::string IronSourceRewardedManager::keepDuduData(const std::string& duduData)
{
    std::lock_guard lock(mMutex);
    mDuduData = base64Encode(duduData);
    const std::string player = IronSourceManagerBase::keepDuduData(duduData);
    if (!player.empty())
        mEncodedUserId = base64Encode(jsonStringFromObject(Json{{"playerId", player}}));
    return player;
}

// Only the placement's own entry counts: no entry, or one that is not an object, gives no reward.
std::optional<VokAdsReward> IronSourceRewardedManager::getReward(const std::string&, const std::string& placement)
{
    std::lock_guard lock(mRewardMutex);
    auto found = mSettings.rewardMapping.find(placement);
    if (found == mSettings.rewardMapping.end() || !found->is_object())
        return std::nullopt;
    return rewardFromConfig(placement, *found);
}

void IronSourceRewardedManager::internal_updateRewardList(const Json& map)
{
    std::lock_guard lock(mRewardMutex);
    mSettings.rewardMapping = map.is_object() ? map : Json::object();
}

void IronSourceRewardedManager::internal_updateAdsFrequency(const Json& rules)
{
    // contains() has to come before the subscript, because rules is const and a missing key cannot
    // be added. Counts are taken placement by placement: in {"p": {}, "q": 3} only "p" is passed
    // on. The caps are then updated from the full rules, whether or not this ad type is among
    // them.
    if (rules.is_object() && rules.contains(mAdType) && rules[mAdType].is_object())
        for (auto it = rules[mAdType].begin(); it != rules[mAdType].end(); ++it)
            if (it.value().is_object())
                mFrequencyCap.updateCount(it.value(), it.key(), false);
    mFrequencyCap.updateCap(rules);
}

void IronSourceRewardedManager::internal_onNewSession()
{
    mFrequencyCap.onNewSession();
}

void IronSourceRewardedManager::onRewardedVideoRewarded(const std::optional<IronSourceRewardInfo>& info)
{
    if (!info)
        return;
    // The placement is read, not taken, so the close can still finish the show. Each reward gets a
    // fresh UUID, and without a delegate it is dropped.
    onMainThread(this, [info](IronSourceRewardedManager* self) {
        VokAdsReward reward{newUUIDString(), self->showingPlacement(), AdType::kRewardedInterstitial, info->name,
                            info->amount, kIronSource};
        if (auto target = self->delegate())
            target->onRewardReceived(reward);
    });
}

void IronSourceRewardedManager::onRewardedVideoShowFailed(const IronSourceError& error)
{
    onMainThread(this, [error](IronSourceRewardedManager* self) {
        const std::string placement = self->takeShowingPlacement();
        self->sendShowFailed(placement, error);
    });
}

void IronSourceRewardedManager::onRewardedVideoClosed()
{
    onMainThread(this, [](IronSourceRewardedManager* self) {
        // Rewarded shows count against the configured cap only, hence the false; interstitials
        // pass true.
        self->finishShow(self->takeShowingPlacement(), false);
    });
}

void IronSourceRewardedManager::onRewardedVideoClicked(const std::optional<IronSourceRewardInfo>& info)
{
    // The info serves only as a sign of a valid click; none of its contents are reported.
    if (!info)
        return;
    onMainThread(this, [](IronSourceRewardedManager* self) {
        self->send(self->event(self->showingPlacement(), Status::kClicked));
    });
}

// Interstitials.

std::shared_ptr<IronSourceInterstitialManager> IronSourceInterstitialManager::create(
    IronSourceManagerSettings settings, std::shared_ptr<IIronSourceClient> client)
{
    // The null default means the interstitial caps start without frequency rules, whatever the
    // caller's settings held; they arrive through internal_updateAdsFrequency.
    settings.defaultFrequency = nullptr;
    return registered(new IronSourceInterstitialManager(std::move(settings), std::move(client)),
                      &IIronSourceClient::setInterstitialListener);
}

IronSourceInterstitialManager::IronSourceInterstitialManager(IronSourceManagerSettings settings,
                                                             std::shared_ptr<IIronSourceClient> client)
    : IronSourceManagerBase(AdType::kInterstitial, IronSourceAdUnit::kInterstitial, std::move(settings),
                            std::move(client), interstitialBlockerKeys(false), interstitialBlockerKeys(true))
{
}

bool IronSourceInterstitialManager::clientCaps(const std::string& placement)
{
    return mClient->isInterstitialCapped(placement);
}

bool IronSourceInterstitialManager::clientHasAd()
{
    return mClient->hasInterstitial();
}

// A ready interstitial is reported as loaded before the caps are looked at, so a capped placement
// may hear "loaded" and be turned down only in show.
void IronSourceInterstitialManager::load(const std::string&, const std::string& placement, const Json&)
{
    if (openTestSuite(placement))
        return;
    if (placementToUnitId(placement).empty() || !mClient)
        return sendError(placement, Status::kLoadStarted, 2, "No mapping for placement");
    // The client keeps one interstitial, whatever placement it came for.
    if (mClient->hasInterstitial())
        return send(event(placement, Status::kLoadFinished));
    if (isCappedForPlacement(placement))
        return sendError(placement, Status::kLoadStarted, 6, "FrequencyCap limit.");
    {
        std::lock_guard lock(mMutex);
        // Recorded before the load starts, since its callback looks here. If "p" and then "q" ask
        // before the client answers, the result is reported for "q" alone. The callbacks do not
        // clear it.
        mLoadingPlacement = placement;
    }
    mClient->loadInterstitial();
}

void IronSourceInterstitialManager::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (openTestSuite(placement))
        return;
    const std::string adUnit = placementToUnitId(placement);
    // Past this line mClient is not null, as isLoaded has tested it.
    if (adUnit.empty() || !isLoaded(adType, placement, extra))
        return sendError(placement, Status::kShowStarted, 2, adUnit.empty() ? "No mapping for placement" : "Not loaded.");
    {
        std::lock_guard lock(mMutex);
        // While another interstitial is on screen the show is dropped.
        if (!mShowingAdUnitId.empty())
            return;
        // A non-empty ad unit marks the screen as taken. The test and the set share one lock, so
        // two shows cannot both pass, and only endShow frees it again.
        mShowingAdUnitId = adUnit;
        mShowingPlacement = placement;
    }
    runOnMain([client = mClient, placement] { client->showInterstitial(placement); });
}

void IronSourceInterstitialManager::internal_updateAdsFrequency(const Json& rules)
{
    updateCapsWithCrossPromo(mFrequencyCap, mFrequencyCapCrossPromo, mAdType, rules);
}

void IronSourceInterstitialManager::internal_onNewSession()
{
    mFrequencyCap.onNewSession();
    mFrequencyCapCrossPromo.onNewSession();
}

// Both fields are cleared under one lock so that no new show slips in between.
// takeShowingPlacement locks mMutex again on the same thread, which works because the mutex is
// recursive.
std::string IronSourceInterstitialManager::endShow()
{
    std::lock_guard lock(mMutex);
    mShowingAdUnitId.clear();
    return takeShowingPlacement();
}

std::string IronSourceInterstitialManager::loadingPlacement() const
{
    std::lock_guard lock(mMutex);
    return mLoadingPlacement;
}

void IronSourceInterstitialManager::onInterstitialLoaded()
{
    onMainThread(this, [](IronSourceInterstitialManager* self) {
        const std::string placement = self->loadingPlacement();
        if (!placement.empty())
            self->send(self->event(placement, Status::kLoadFinished));
    });
}

void IronSourceInterstitialManager::onInterstitialLoadFailed(const IronSourceError& error)
{
    onMainThread(this, [error](IronSourceInterstitialManager* self) {
        const std::string placement = self->loadingPlacement();
        if (!placement.empty())
            self->sendError(placement, Status::kLoadFinished, 3, error.message);
    });
}

void IronSourceInterstitialManager::onInterstitialShowFailed(const IronSourceError& error)
{
    onMainThread(this, [error](IronSourceInterstitialManager* self) {
        // endShow runs even when there turns out to be nothing to report: without it the ad unit
        // would stay set and later shows would be dropped.
        const std::string placement = self->endShow();
        if (!placement.empty())
            self->sendShowFailed(placement, error);
    });
}

void IronSourceInterstitialManager::onInterstitialClosed()
{
    onMainThread(this, [](IronSourceInterstitialManager* self) {
        // Nothing marks an interstitial of this client as cross-promotion: each counts as own.
        self->finishShow(self->endShow(), true);
    });
}

void IronSourceInterstitialManager::onInterstitialClicked()
{
    onMainThread(this, [](IronSourceInterstitialManager* self) {
        // A click that is handled after the show has ended finds no placement and is not reported.
        const std::string placement = self->showingPlacement();
        if (!placement.empty())
            self->send(self->event(placement, Status::kClicked));
    });
}

void IronSourceInterstitialManager::afterImpression()
{
    // An interstitial's impression is what the suppression rules count the last ad from.
    SuppressionRuleChecker::postStateChanged(Json{{"timeLastAdShownKey", nowInSeconds()}});
}

} // namespace vokads
