/*
 * Takes a placement through load, show and close on a mediation client and turns the client's
 * callbacks into events. load() answers at once for a ready ad; otherwise directLoad() queues the
 * placement until onAdLoaded() or onAdLoadFailed() empties the queue, with a check by the event
 * handler first for cross-promotion units. show() records the placement on screen, and the click,
 * revenue, reward and hide callbacks read it from there. mMutex guards this state and is recursive
 * because methods call each other while holding it; the reward mapping has its own mRewardMutex.
 */
#include "sdk/vokads/managers/MediatedAdManager.h"

#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/DuduDataUtil.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/suppression/SuppressionRuleChecker.h"

#include <cctype>

namespace vokads {

namespace {

// Gives an empty text for a missing key, a value that is not a string and a container that is not
// an object, so callers test for empty() instead of checking types.
std::string textMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return "";
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// The leading decimal digits of a text as a number; 0 when there are none.
std::int64_t leadingInteger(const std::string& text)
{
    std::int64_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Stops before the next step could overflow: up to this bound, value * 10 + 9 still fits
        // in 64 bits. A longer number keeps the digits read so far.
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

// The constructor is private so that a manager is owned by a shared_ptr from the start;
// weak_from_this() in subscribe() and directLoad() depends on that.
std::shared_ptr<MediatedAdManager> MediatedAdManager::create(MediatedAdManagerSettings settings,
                                                             std::shared_ptr<IMediationClient> client)
{
    return std::shared_ptr<MediatedAdManager>(new MediatedAdManager(std::move(settings), std::move(client)));
}

// The base class is initialised before the members, so it reads settings while they are still
// whole. The two frequency caps read mSettings, as the parameter has been moved from by then;
// mSettings must therefore stay declared before them.
MediatedAdManager::MediatedAdManager(MediatedAdManagerSettings settings, std::shared_ptr<IMediationClient> client)
    : PlacementEventReporter(settings.advertisementType, settings.mediationNetwork),
      mSettings(std::move(settings)),
      mClient(std::move(client)),
      mFrequencyCap(mSettings.advertisementType == AdType::kRewardedInterstitial ? rewardedBlockerKeys(false)
                                                                                : interstitialBlockerKeys(false),
                    mSettings.defaultFrequency, mSettings.advertisementType),
      mFrequencyCapCrossPromo(mSettings.advertisementType == AdType::kRewardedInterstitial ? rewardedBlockerKeys(true)
                                                                                          : interstitialBlockerKeys(true),
                              mSettings.defaultFrequency, mSettings.advertisementType)
{
    if (!mSettings.rewardMapping.is_object())
        mSettings.rewardMapping = Json::object();
    // Chosen once, from the reward mapping given at the start; show() passes it to
    // resolvePlacement() as the first source.
    mRewardSource = mSettings.rewardMapping.empty() ? "DEFAULT" : "SDK (client)";
    if (rewarded() && !mSettings.shouldIgnoreGlobalFreqCapping)
        mFrequencyCap.enableGlobalFrequencyCapping();
}

bool MediatedAdManager::rewarded() const
{
    return mSettings.advertisementType == AdType::kRewardedInterstitial;
}

// Looks through the values of the current mapping, which are ad units, and not through its keys,
// which are placements. load() and directLoad() call it with mMutex already held.
bool MediatedAdManager::crossPromoMappingContains(const std::string& adUnit)
{
    std::lock_guard lock(mMutex);
    for (const Json& value : mCrossPromotions)
        if (value.is_string() && value.get<std::string>() == adUnit)
            return true;
    return false;
}

// Tells whether a load was started for this unit as a cross-promotion. Unlike
// crossPromoMappingContains() it does not follow later mapping updates, so an ad already loaded
// keeps its mark until onRevenuePaid() removes it.
bool MediatedAdManager::isCrossPromo(const std::string& adUnit)
{
    std::lock_guard lock(mMutex);
    return mCrossPromotionsLoaded.count(adUnit) > 0;
}

std::string MediatedAdManager::placementToUnitId(const std::string& placement)
{
    return placementToUnitId(placement, true);
}

void MediatedAdManager::subscribe(vokeventbus_EventBus bus)
{
    std::lock_guard lock(mMutex);
    // The first bus wins: a second call, or one with a null bus, changes nothing. Without a
    // handler, load() goes straight to directLoad().
    if (mEventHandler || !bus)
        return;
    mEventHandler = ManagerEventHandler::create();
    // The manager owns the handler and the handler holds this callback, so a strong pointer here
    // would form a cycle and neither would be freed.
    std::weak_ptr<MediatedAdManager> weakSelf = weak_from_this();
    // The ad-type texts of the channel names are spelled so by the other modules.
    mEventHandler->subscribe(bus, rewarded() ? "RewardedInterstital" : "Interstital", mDebugEnabled,
                             [weakSelf](const std::string& placement, const Json& extra) {
                                 if (auto self = weakSelf.lock())
                                     self->directLoad(placement, extra);
                             });
}

// Tries the cross-promotion unit, then the placement's own unit, then the default. With "end"
// mapped to A and cross-promoted as X, the result is X until the cross-promotion cap blocks "end",
// then A; a placement without a mapping gets defaultAdUnit, which may be empty. The answer can
// thus change between two calls for the same placement.
std::string MediatedAdManager::placementToUnitId(const std::string& placement, bool applyBlock)
{
    std::shared_ptr<ManagerEventHandler> handler;
    {
        std::lock_guard lock(mMutex);
        handler = mEventHandler;
    }
    // Interstitials never consult the target-app block here.
    const bool blocked = rewarded() && applyBlock && handler && handler->isCrossPromoBlocked(placement);
    if (!blocked) {
        std::lock_guard lock(mMutex);
        const std::string crossPromo = textMember(mCrossPromotions, placement.c_str());
        if (!crossPromo.empty() && !mFrequencyCapCrossPromo.shouldBlockPlacement(placement))
            return crossPromo;
    }
    const std::string mapped = textMember(mSettings.placementMapping, placement.c_str());
    return mapped.empty() ? mSettings.defaultAdUnit : mapped;
}

// Asks the general cap alone; the cross-promotion cap matters in the choice of the ad unit, not
// here.
bool MediatedAdManager::isCappedForPlacement(const std::string& placement)
{
    return mFrequencyCap.shouldBlockPlacement(placement);
}

const char* MediatedAdManager::noMappingMessage() const
{
    // The interstitial's text has no full stop, as the other platforms send it.
    return rewarded() ? "No mapping for placement." : "No mapping for placement";
}

std::string MediatedAdManager::takeShowingPlacement(const std::string& adUnit)
{
    std::lock_guard lock(mMutex);
    const std::string placement = mShowingPlacement;
    // A rewarded ad's callback ends the show whatever its unit. For an interstitial both fields
    // are cleared together, because show() drops new shows for as long as mShowingAdUnitId is set.
    if (rewarded()) {
        mShowingPlacement.clear();
    } else if (adUnit == mShowingAdUnitId) {
        mShowingPlacement.clear();
        mShowingAdUnitId.clear();
    }
    return placement;
}

void MediatedAdManager::sendPlacementEventChecked(VokAdsPlacementEvent placementEvent)
{
    // A capped placement still gets its load-finished event, but with error 6, so the game learns
    // that the ad must not be shown now. Other statuses pass through unchanged.
    if (placementEvent.status == Status::kLoadFinished && isCappedForPlacement(placementEvent.placement)) {
        // A null extra becomes an empty object, so that the refresh flag can be added to it.
        Json extra = placementEvent.extra.is_object() ? placementEvent.extra : Json::object();
        if (rewarded() && mFrequencyCap.isFreqCountRefreshRequired())
            extra[kFrequencyRefreshRequired] = true;
        placementEvent.error = makeError(6, "FrequencyCap limit.");
        placementEvent.extra = extra;
    }
    send(std::move(placementEvent));
}

bool MediatedAdManager::isLoaded(const std::string& adType, const std::string& placement, const Json& extra)
{
    return isLoaded(adType, placement, extra, false);
}

bool MediatedAdManager::isLoaded(const std::string&, const std::string& placement, const Json&,
                                 bool ignoreFrequencyCapping)
{
    const std::string adUnit = placementToUnitId(placement);
    if (adUnit.empty() || !mClient)
        return false;
    // A rewarded ad counts as not loaded until an identity has been given, even if the client has
    // one ready.
    if (rewarded()) {
        std::lock_guard lock(mMutex);
        if (!mHasUserID)
            return false;
    }
    bool ready = mClient->isReady(adUnit);
    // The cap is asked only for an ad that is ready, and can be switched off per call or by the
    // settings. load() switches it off per call, because a capped but ready ad needs no second
    // request.
    if (ready && !ignoreFrequencyCapping && !mSettings.shouldIsLoadedIgnoreFrequencyCapping)
        ready = !isCappedForPlacement(placement);
    return ready;
}

void MediatedAdManager::load(const std::string& adType, const std::string& placement, const Json& extra)
{
    // A reserved placement name: it opens the client's debugger and sends no event. show() treats
    // it the same way.
    if (placement == "max_debugger") {
        if (mClient)
            mClient->showMediationDebugger();
        return;
    }
    // A ready ad is answered with load-finished at once, without a new request to the client. The
    // cap was ignored in this test, so sendPlacementEventChecked() is what adds the cap error.
    if (isLoaded(adType, placement, extra, true)) {
        VokAdsPlacementEvent e = event(placement, Status::kLoadFinished);
        e.extra = extra.is_object() ? extra : Json(nullptr);
        sendPlacementEventChecked(std::move(e));
        return;
    }
    bool hasUser = true;
    if (rewarded()) {
        std::lock_guard lock(mMutex);
        hasUser = mHasUserID;
    }
    if (!hasUser) {
        sendError(placement, Status::kLoadStarted, 6, "UserId is empty.");
        return;
    }
    // The target-app block is left out here on purpose of the check below: a blocked placement
    // still resolves to its cross-promotion unit and so is sent to the handler again, instead of
    // quietly falling back to its regular unit.
    const std::string adUnit = placementToUnitId(placement, false);
    std::shared_ptr<ManagerEventHandler> handler;
    std::string campaign;
    {
        std::lock_guard lock(mMutex);
        if (mEventHandler && !adUnit.empty() && crossPromoMappingContains(adUnit)) {
            handler = mEventHandler;
            // Testing contains() first matters, since operator[] on a mutable Json object would
            // insert a null entry for an unknown unit.
            if (mImpressionMap.contains(adUnit))
                campaign = textMember(mImpressionMap[adUnit], "campaign_name");
        }
    }
    // A cross-promotion placement loads only once the central services answered its check.
    if (handler)
        handler->loadAdOnCrossPromoTargetAppCheck(placement, campaign, extra);
    else
        directLoad(placement, extra);
}

void MediatedAdManager::directLoad(const std::string& placement, const Json& extra)
{
    // Here the block does apply: a rewarded placement blocked by the handler's check loads its
    // regular unit instead of the cross-promotion one.
    const std::string adUnit = placementToUnitId(placement);
    if (adUnit.empty() || !mClient) {
        sendError(placement, Status::kLoadStarted, 2, noMappingMessage());
        return;
    }
    {
        std::lock_guard lock(mMutex);
        // Queued before the client is asked, so that its answer finds the placement waiting. A
        // placement requested twice is queued twice and gets two events.
        mPlacementsRequestingAds.push_back(placement);
        if (crossPromoMappingContains(adUnit)) {
            adsLog(mDebugEnabled, "Load start for cross promo with ad unit id " + adUnit +
                                      " associated with placement " + placement);
            // Marks the unit for the later callbacks: onAdClicked(), onAdHidden() and
            // onRevenuePaid() ask isCrossPromo() and not the mapping.
            mCrossPromotionsLoaded.insert(adUnit);
        }
    }
    const std::string testNetwork = textMember(extra, "test_mode_network");
    if (!testNetwork.empty())
        mClient->setExtraParameter("test_mode_network", testNetwork);
    // Runs after the setting from extra and uses the same key, so the network taken from a test
    // placement's name is the last one handed to the client.
    if (isTestPlacementName(placement))
        mClient->setExtraParameter("test_mode_network", testModeNetworkName(placement));
    std::weak_ptr<MediatedAdManager> weakSelf = weak_from_this();
    std::shared_ptr<IMediationClient> client = mClient;
    const std::string format = rewarded() ? MediatedFormat::kRewarded : MediatedFormat::kInterstitial;
    // The task keeps the client alive but not the manager. If the manager is gone by the time it
    // runs, the load is skipped; the client also receives its listener as a weak pointer.
    runOnMain([client, adUnit, format, weakSelf]() {
        if (weakSelf.lock())
            client->load(adUnit, format, weakSelf);
    });
}

void MediatedAdManager::show(const std::string& adType, const std::string& placement, const Json& extra)
{
    if (placement == "max_debugger") {
        if (mClient)
            mClient->showMediationDebugger();
        return;
    }
    const std::string adUnit = placementToUnitId(placement);
    // isLoaded() applies the frequency cap here unless the settings turn that off, so a capped
    // placement is also reported as "Not loaded."
    if (adUnit.empty() || !isLoaded(adType, placement, extra)) {
        sendError(placement, Status::kShowStarted, 2, adUnit.empty() ? noMappingMessage() : "Not loaded.");
        return;
    }
    if (rewarded())
        send(event(placement, Status::kShowAttempt));
    std::string placementName = placement;
    std::string customData;
    {
        std::lock_guard lock(mMutex);
        if (!rewarded()) {
            // A show while another interstitial of this manager is on screen is dropped.
            if (!mShowingAdUnitId.empty())
                return;
            mShowingAdUnitId = adUnit;
        }
        // Set before the client is told to show, because the callbacks that follow take their
        // placement from this field and not from the ad.
        mShowingPlacement = placement;
        if (rewarded()) {
            // The name given to the client carries the reward, which onUserRewarded() splits again
            // at the same separator. mRewardMutex is passed on while mMutex is held, so code
            // holding mRewardMutex should not wait for mMutex.
            placementName = resolvePlacement({mRewardSource, placement}, mSettings.rewardMapping, extra,
                                             mSettings.placementRewardSeparator, &mRewardMutex)
                                .name;
            Json data = Json::object();
            const std::string gameData = textMember(extra, "customData");
            if (!gameData.empty())
                data["gameData"] = gameData;
            // The SDK's own data (the session id) goes only where the player's ids may.
            data["customData"] = jsonStringFromObject(idsAllowed() ? mSdkData : Json::object());
            // The result is base64 of an object whose "customData" is itself a JSON text;
            // "gameData" is present only if the game passed a text. Without permission for the
            // ids, the inner text is that of an empty object.
            customData = DuduDataUtil::base64EncodeMap(data);
        }
    }
    std::shared_ptr<IMediationClient> client = mClient;
    runOnMain([client, adUnit, placementName, customData]() { client->show(adUnit, placementName, customData); });
}

void MediatedAdManager::setUserIdentifier(const std::string& userId, const Json&)
{
    // An empty id is ignored and does not erase an earlier one.
    if (!rewarded() || userId.empty())
        return;
    {
        std::lock_guard lock(mMutex);
        // Records that an identity was given, whether or not it may be passed on. Loading thus
        // works for a player who refused, while the client receives an empty id.
        mHasUserID = true;
        mUserId = userId;
    }
    handIdentityToClient();
}

void MediatedAdManager::setCustomProperties(const Json& properties)
{
    if (!rewarded() || !properties.is_object())
        return;
    // A missing or non-boolean answer leaves the stored one as it was, so the properties may
    // arrive in parts.
    const auto flag = [&properties](const char* name, bool& out) {
        auto found = properties.find(name);
        if (found != properties.end() && found->is_boolean())
            out = found->get<bool>();
    };
    {
        std::lock_guard lock(mMutex);
        flag("hasConsent", mConsent);
        flag("underAgeUser", mUnderAge);
        // The stored flag is the inverse of the property, so it is turned round before the update
        // and back afterwards; without a new answer it ends up unchanged.
        bool usageSharing = !mUsageSharingRefused;
        flag("usageSharing", usageSharing);
        mUsageSharingRefused = !usageSharing;
    }
    // Handed over again after each change, so a withdrawn permission takes effect too:
    // {"hasConsent": true} on a fresh manager hands over the identity, and a later
    // {"usageSharing": false} replaces it with an empty text.
    handIdentityToClient();
}

void MediatedAdManager::handIdentityToClient()
{
    std::string identity;
    {
        std::lock_guard lock(mMutex);
        // Before an identity is known nothing is sent, not even an empty one.
        if (!mHasUserID)
            return;
        if (idsAllowed())
            identity = mUserId;
    }
    if (mClient)
        mClient->setUserId(identity);
}

void MediatedAdManager::internal_setDuduData(const std::string& duduData, const Json& extra)
{
    if (!rewarded())
        return;
    std::lock_guard lock(mMutex);
    std::optional<Json> parsed = jsonFromString(duduData);
    if (!parsed || !parsed->is_object())
        return;
    Json copy = *parsed;
    const std::string sessionId = textMember(copy, "sessionId");
    if (!sessionId.empty()) {
        // The session id is taken out before the rest becomes the user id. From {"sessionId":
        // "s1", "player": "7"}, mSdkData keeps "s1" and the identity is the base64 of
        // {"player":"7"}. Data without a session id leaves the earlier one in place.
        copy.erase("sessionId");
        mSdkData["sessionId"] = sessionId;
    }
    // mMutex is still held here and setUserIdentifier() locks it again, which works only with a
    // recursive mutex.
    setUserIdentifier(base64Encode(jsonStringFromObject(copy)), extra);
}

std::optional<VokAdsReward> MediatedAdManager::getReward(const std::string&, const std::string& placement)
{
    if (!rewarded())
        return std::nullopt;
    std::lock_guard lock(mRewardMutex);
    auto found = mSettings.rewardMapping.find(placement);
    // A placement without an entry, or with one that is not an object, has no reward.
    if (found == mSettings.rewardMapping.end() || !found->is_object())
        return std::nullopt;
    return rewardFromConfig(placement, *found);
}

void MediatedAdManager::internal_updateRewardList(const Json& map)
{
    if (!rewarded())
        return;
    std::lock_guard lock(mRewardMutex);
    // Replaces the whole list; a value that is not an object empties it.
    mSettings.rewardMapping = map.is_object() ? map : Json::object();
}

void MediatedAdManager::internal_updateAdsFrequency(const Json& rules)
{
    updateCapsWithCrossPromo(mFrequencyCap, mFrequencyCapCrossPromo, mSettings.advertisementType, rules);
}

void MediatedAdManager::internal_onNewSession()
{
    mFrequencyCap.onNewSession();
    mFrequencyCapCrossPromo.onNewSession();
}

void MediatedAdManager::internal_updateCrossPromotion(const std::string&, const Json& placementMapping,
                                                      const Json& impressionMapping)
{
    std::lock_guard lock(mMutex);
    // Both maps are replaced and not merged, and a value that is not an object clears its map.
    // Units in mCrossPromotionsLoaded stay, as their ads may still be waiting or on screen.
    mCrossPromotions = placementMapping.is_object() ? placementMapping : Json::object();
    mImpressionMap = impressionMapping.is_object() ? impressionMapping : Json::object();
}

void MediatedAdManager::onAdLoaded(const MediatedAd&)
{
    std::lock_guard lock(mMutex);
    std::deque<std::string> waiting;
    // The queue is emptied before the events go out, so a placement queued while they are being
    // sent waits for its own answer and does not disturb this loop. One answer serves every
    // waiting placement.
    waiting.swap(mPlacementsRequestingAds);
    for (const std::string& placement : waiting)
        sendPlacementEventChecked(event(placement, Status::kLoadFinished));
}

void MediatedAdManager::onAdLoadFailed(const std::string&, const MediationError& error)
{
    const std::string text = "Code: " + std::to_string(error.code) + ", message: " + error.message +
                             ", waterfall: " + error.waterfall + ".";
    std::lock_guard lock(mMutex);
    std::deque<std::string> waiting;
    waiting.swap(mPlacementsRequestingAds);
    for (const std::string& placement : waiting) {
        // A failed load goes out through send() directly, so the cap check cannot replace the
        // client's error with the cap's.
        VokAdsPlacementEvent e = event(placement, Status::kLoadFinished);
        // Only the rewarded managers pass the client's code on as "errorCode".
        e.error = rewarded() ? makeErrorWithUserInfo(3, Json{{"NSLocalizedDescription", text},
                                                             {kErrorCode, std::to_string(error.code)}})
                             : makeError(3, text);
        send(std::move(e));
    }
}

void MediatedAdManager::onAdClicked(const MediatedAd& ad)
{
    std::lock_guard lock(mMutex);
    const bool crossPromo = isCrossPromo(ad.adUnit);
    // An interstitial click without a placement on screen is dropped, whereas a rewarded click is
    // reported even with an empty placement.
    if (!rewarded() && mShowingPlacement.empty())
        return;
    Json extra = Json{{"isCrossPromo", crossPromo ? 1 : 0}};
    if (mImpressionMap.contains(ad.adUnit) && mImpressionMap[ad.adUnit].is_object())
        extra.update(mImpressionMap[ad.adUnit]);
    VokAdsPlacementEvent e = event(mShowingPlacement, Status::kClicked);
    // An interstitial's click carries an extra only for a cross-promotion ad.
    if (rewarded() || crossPromo)
        e.extra = extra;
    send(std::move(e));
}

void MediatedAdManager::onAdHidden(const MediatedAd& ad)
{
    const std::string placement = takeShowingPlacement(ad.adUnit);
    if (placement.empty())
        return;
    // The show is counted when the ad closes, and before the event is sent, so a listener that
    // asks for the next ad on show-finished already meets the new count.
    mFrequencyCap.incrementCountForPlacement(placement);
    // The cross-promotion cap counts its own ads in one way and regular ads in another, so it
    // hears of each closed ad.
    if (isCrossPromo(ad.adUnit))
        mFrequencyCapCrossPromo.incrementCountForPlacement(placement);
    else
        mFrequencyCapCrossPromo.incrementShowForPlacement(placement);
    send(event(placement, Status::kShowFinished));
}

void MediatedAdManager::onAdDisplayFailed(const MediatedAd& ad, const MediationError& error)
{
    // Ends the show as a close would, but leaves both caps untouched: an ad that failed to display
    // does not use up the player's allowance.
    const std::string placement = takeShowingPlacement(ad.adUnit);
    if (rewarded())
        sendError(placement, Status::kShowFinished, 3,
                  "Code: " + std::to_string(error.code) + ", message: " + error.message + ".");
    else if (!placement.empty())
        sendError(placement, Status::kShowFinished, 3, error.message);
}

// The client's revenue callback serves as the sign that the ad appeared: show-started is sent from
// here. It needs the placement recorded by show(), and without one nothing is reported, not even
// the revenue.
void MediatedAdManager::onRevenuePaid(const MediatedAd& ad)
{
    std::unique_lock lock(mMutex);
    const std::string placement = mShowingPlacement;
    if (placement.empty())
        return;
    VokAdsPlacementEvent shown = event(placement, Status::kShowStarted);
    if (mSettings.shouldSendImpressionData) {
        Json extra = Json::object();
        extra[kAdNetwork] = ad.networkName;
        extra[kPublisherRevenue] = ad.revenue;
        extra["precision"] = ad.revenuePrecision;
        extra["max_show_placement"] = ad.placement;
        if (!ad.creativeId.empty())
            extra["creativeId"] = ad.creativeId;
        if (!ad.adUnit.empty())
            extra["adUnit"] = ad.adUnit;
        if (!ad.adUnit.empty() && isCrossPromo(ad.adUnit)) {
            // A unit loaded as a cross-promotion may be filled by another network. The campaign
            // data is added only for this network name; "isCrossPromo" is written after the merge,
            // so the impression map cannot override it.
            if (ad.networkName == "APPLOVIN_DIRECTSOLD") {
                if (mImpressionMap.contains(ad.adUnit) && mImpressionMap[ad.adUnit].is_object())
                    extra.update(mImpressionMap[ad.adUnit]);
                extra["isCrossPromo"] = 1;
            } else {
                adsLog(true, "Failed to load cross promo, marking ad with placement " + placement + " as regular ad");
                // With the mark gone, onAdHidden() later counts this ad in the cross-promotion cap
                // as a regular one.
                mCrossPromotionsLoaded.erase(ad.adUnit);
            }
        }
        shown.extra = extra;
    }
    send(std::move(shown));
    // For a placement under the target-app block a second event follows show-started, carrying the
    // impression data of the cross-promotion unit that was held back, or null if there is none.
    if (rewarded() && mEventHandler && mEventHandler->isCrossPromoBlocked(placement)) {
        VokAdsPlacementEvent blocked = event(placement, Status::kShowBlocked);
        const std::string unit = textMember(mCrossPromotions, placement.c_str());
        blocked.extra = mImpressionMap.contains(unit) ? mImpressionMap[unit] : Json(nullptr);
        send(std::move(blocked));
    }
    // What follows needs only the ad and the settings, so the lock is released before the revenue
    // report and the suppression notice go out.
    lock.unlock();
    if (mSettings.shouldSendImpressionData) {
        VokAdsPlacementEvent report;
        report.status = Status::kRevenueReport;
        report.extra = Json{{"ad_platform", mSettings.mediationNetwork == "MAX" ? "AppLovin" : "ironSource"},
                            {"ad_currency", "USD"},
                            {"ad_revenue", ad.revenue},
                            {"setAdUnitId", ad.adUnit},
                            {"setNetworkName", ad.networkName},
                            {"setAdType", ad.format}};
        send(std::move(report));
    }
    // An interstitial's impression is what the suppression rules count the last ad from.
    if (!rewarded())
        SuppressionRuleChecker::postStateChanged(Json{{"timeLastAdShownKey", nowInSeconds()}});
}

void MediatedAdManager::onUserRewarded(const MediatedAd& ad, std::int64_t amount, const std::string& label)
{
    if (!rewarded() || ad.format != MediatedFormat::kRewarded)
        return;
    std::string placement;
    {
        std::lock_guard lock(mMutex);
        // Read but not cleared, since onAdHidden() still needs it. That callback clears it, so the
        // reward has to arrive before the close.
        placement = mShowingPlacement;
    }
    if (placement.empty())
        return;
    std::string item = label;
    const std::string& separator = mSettings.placementRewardSeparator;
    // An empty separator would match at position 0, so it is treated as not found and the client's
    // own label and amount are kept.
    const std::size_t split = separator.empty() ? std::string::npos : ad.placement.find(separator);
    if (split != std::string::npos) {
        item = ad.placement.substr(0, split);
        const std::string rest = ad.placement.substr(split + separator.size());
        // With "," as separator, "coins,50,level" gives the item "coins", the rest "50,level" and
        // the amount 50. If no second separator follows, find() returns npos and the whole rest is
        // read.
        amount = leadingInteger(rest.substr(0, rest.find(separator)));
    }
    // Zero, a negative number or a text without leading digits, as in "coins,abc", leads here.
    // Item and amount are then both taken from the "defaultReward" entry, so they never come from
    // different sources.
    if (amount <= 0) {
        std::optional<VokAdsReward> fallback = getReward(AdType::kRewardedInterstitial, "defaultReward");
        if (fallback && fallback->amount > 0) {
            item = fallback->item;
            amount = fallback->amount;
        } else {
            adsLog(true, "Skipping reward callback because no valid reward amount can be determined");
            return;
        }
    }
    VokAdsReward reward{newUUIDString(), placement, AdType::kRewardedInterstitial, item, amount, mSettings.mediationNetwork};
    if (auto target = delegate())
        target->onRewardReceived(reward);
}

} // namespace vokads
