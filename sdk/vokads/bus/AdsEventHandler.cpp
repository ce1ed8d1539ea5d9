/*
 * Links an event bus to an advertising object in both directions. start() must come first: it
 * stores both ends and subscribes, and publish() sends nothing without the token this yields. A
 * request that passes the publisher check goes to handleEvent(), which turns it into calls on the
 * advertising object; outcomes return through onPlacementEvent() and leave through publish().
 * Rewarded interstitials requested over the bus are tracked in three placement sets (loading,
 * ready, show once loaded), which requests and load results both change under mMutex. The lock is
 * released before the bus or the advertising object is called.
 */
#include "sdk/vokads/bus/AdsEventHandler.h"

#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"

namespace vokads {

namespace {

// Data that is not an object, or a placement that is missing or not a string, gives "*", so
// callers have a placement to pass on whatever the message holds.
std::string placementOf(const Json& data)
{
    if (data.is_object() && data.contains("placement") && data["placement"].is_string())
        return data["placement"].get<std::string>();
    return "*";
}

} // namespace

// The constructor is private, which rules out std::make_shared. Shared ownership is required
// because start() and the loading indicator use weak_from_this().
std::shared_ptr<AdsEventHandler> AdsEventHandler::create()
{
    return std::shared_ptr<AdsEventHandler>(new AdsEventHandler());
}

AdsEventHandler::~AdsEventHandler()
{
    // The farewell is published with the module's own token, so it must go out before that token
    // is unsubscribed. A handler that was not started has neither bridge nor token and leaves
    // silently.
    if (mBridge && mToken) {
        vokcentralservices::publishEvent(mBus, mToken, "#sdk.evt", "destroyed", Json{{"name", "VokAds"}});
        mBridge->unsubscribe(mToken);
    }
}

void AdsEventHandler::start(vokeventbus_EventBus bus, std::weak_ptr<Advertising> advertising,
                            const std::string& version)
{
    // Set before subscribing, because the delivery callback reads mBus and handleEvent() reads
    // mAdvertising.
    mBus = bus;
    mAdvertising = std::move(advertising);
    mBridge = std::make_unique<vokcentralservices::VokEventBus>(bus);
    const std::vector<std::string> channels = {"#csdk.vokAds", "#eb.lifecycle", "#sdk"};
    // The callback holds only a weak reference: the subscription does not keep the handler alive,
    // and a delivery after its end does nothing.
    std::weak_ptr<AdsEventHandler> weakSelf = weak_from_this();
    mToken = mBridge->subscribe(vokcentralservices::VokEventBus::globalToken(), "@csdk.vokAds", &channels,
                                [weakSelf](vokcentralservices::VokEventBus&, vokeventbus_TokenInternal*,
                                           const std::string&, const vokcentralservices::VokEvent& event,
                                           std::optional<vokcentralservices::VokEventError>& error) {
                                    auto self = weakSelf.lock();
                                    // The subscription also covers "#eb.lifecycle" and "#sdk".
                                    // Their events end here, ahead of the publisher check, so they
                                    // raise no bus error.
                                    if (!self || event.channel != "#csdk.vokAds")
                                        return;
                                    const char* publisher = vokcentralservices::deliveringPublisher(self->mBus);
                                    // An unknown publisher counts as a wrong one. The refusal is
                                    // reported through the error argument and the event does not
                                    // reach handleEvent().
                                    if (!publisher || std::string(publisher) != kTrustedPublisher) {
                                        error = vokcentralservices::VokEventError{"badSender", 1,
                                                                                  "publisher may not steer the ads"};
                                        return;
                                    }
                                    self->handleEvent(event);
                                });
    // Has to follow the subscription, since publish() drops events while mToken is null.
    publish("#sdk.evt", "initialized", Json{{"name", "VokAds"}, {"version", version}});
}

void AdsEventHandler::publish(const char* channel, const char* action, const Json& data)
{
    if (!mBus || !mToken)
        return;
    vokcentralservices::publishEvent(mBus, mToken, channel, action, data);
}

void AdsEventHandler::requestRewardConfig(const std::string& rewardJson)
{
    publish("#csdk.vokAds.evt", "rewardConfigRequested", Json{{"rewardConfig", rewardJson}});
}

// The last frequency given is remembered and sent again when a later call passes nullopt. After a
// call with "A", a call with nullopt still sends "A" as frequencyConfig; before any frequency was
// given, the member is left out, as is an empty session id.
void AdsEventHandler::requestRulesConfig(const std::optional<std::string>& frequencyJson, const std::string& sessionId)
{
    Json data = Json::object();
    {
        // The lock covers only the remembered frequency. Publishing waits until it is released, so
        // a bus callback that re-enters this object cannot block on the mutex.
        std::lock_guard lock(mMutex);
        if (frequencyJson)
            mDefaultFrequency = frequencyJson;
        if (mDefaultFrequency)
            data["frequencyConfig"] = *mDefaultFrequency;
    }
    if (!sessionId.empty())
        data["sessionID"] = sessionId;
    publish("#csdk.vokAds.evt", "rulesConfigRequested", data);
}

// Actions that match no branch are ignored, and nothing happens once the advertising object is
// gone. Most payload checks sit in the branches, because data may be any JSON kind and reading a
// member as the wrong type would throw.
void AdsEventHandler::handleEvent(const vokcentralservices::VokEvent& event)
{
    auto advertising = mAdvertising.lock();
    if (!advertising)
        return;
    const Json& data = event.data;
    const std::string& action = event.action;
    if (action == "setUserID") {
        if (data.is_object() && data.contains("id") && data["id"].is_string())
            advertising->internal_setDuduData(data["id"].get<std::string>(), nullptr);
    } else if (action == "updateGDPRConsentStatus") {
        advertising->setCustomProperties(data);
    } else if (action == "updateRewardList") {
        advertising->internal_updateRewardList(data);
    } else if (action == "updateFrequency") {
        // A missing frequency is passed on as JSON null rather than skipped, so the advertising
        // object is called either way.
        advertising->internal_updateAdsFrequency(data.is_object() && data.contains("frequency") ? data["frequency"]
                                                                                                : Json(nullptr));
    } else if (action == "sessionID") {
        const std::string id = data.is_object() && data.contains("id") && data["id"].is_string()
                                   ? data["id"].get<std::string>()
                                   : "";
        // nullopt keeps the remembered frequency in the request. The rules request is published
        // before the advertising object hears of the new session.
        requestRulesConfig(std::nullopt, id);
        advertising->internal_onNewSession();
    } else if (action == "offerWallShowWhenReady") {
        advertising->show(AdType::kOfferWall, placementOf(data), nullptr);
    } else if (action == "rewardedInterstitialPreLoad") {
        preloadForMessage(placementOf(data));
    } else if (action == "rewardedInterstitialShowWhenReady") {
        showWhenReadyForMessage(placementOf(data));
    } else if (action == "updateCrossPromo") {
        handleCrossPromotion(data);
    }
}

// Starts a load unless one is already pending for the placement. The pending entry is removed when
// onPlacementEvent() sees the load finish, or by indicatorClosed(); until then repeated requests
// do nothing.
void AdsEventHandler::preloadForMessage(const std::string& placement)
{
    {
        std::lock_guard lock(mMutex);
        if (!mLoadingPlacementsIAM.insert(placement).second)
            return;
    }
    if (auto advertising = mAdvertising.lock())
        advertising->load(AdType::kRewardedInterstitial, placement, nullptr);
}

// There are three cases: a ready ad is shown at once, a placement with no pending load starts one,
// and a placement already loading is only marked. In the last two, onPlacementEvent() shows the ad
// when the load succeeds.
void AdsEventHandler::showWhenReadyForMessage(const std::string& placement)
{
    bool ready = false;
    bool startLoad = false;
    {
        std::lock_guard lock(mMutex);
        // Erasing uses up the ready mark, so one finished load serves one show. The next request
        // for the placement loads again.
        ready = mReadyPlacementsIAM.erase(placement) > 0;
        if (!ready) {
            // Both entries are made before load() is called, so a load that finishes during that
            // call already finds the placement marked for showing.
            startLoad = mLoadingPlacementsIAM.insert(placement).second;
            mShowOnceLoadedPlacementsIAM.insert(placement);
        }
    }
    auto advertising = mAdvertising.lock();
    if (!advertising)
        return;
    if (ready) {
        advertising->show(AdType::kRewardedInterstitial, placement, nullptr);
        return;
    }
    if (startLoad)
        advertising->load(AdType::kRewardedInterstitial, placement, nullptr);
    // Shown once only; a load that finished meanwhile has already taken it down.
    if (mIndicatorViewEnabled && !isLoadingIndicatorShown()) {
        bool waiting = false;
        {
            std::lock_guard lock(mMutex);
            waiting = mShowOnceLoadedPlacementsIAM.count(placement) > 0;
        }
        if (waiting) {
            // The indicator may outlive this handler, so its close callback holds a weak reference
            // too.
            std::weak_ptr<AdsEventHandler> weak = weak_from_this();
            showLoadingIndicator([weak] {
                if (auto self = weak.lock())
                    self->indicatorClosed();
            });
        }
    }
}

void AdsEventHandler::trackAdShownFor(std::vector<std::string> adNetworkNames)
{
    // The new tracker begins observing in its constructor, before the lock is taken. The
    // assignment then destroys the previous tracker, whose destructor ends its observation.
    auto tracker = std::make_unique<VokAdsShowTracker>(std::move(adNetworkNames));
    std::lock_guard lock(mMutex);
    mAdShowTracker = std::move(tracker);
}

// Clearing the loading set makes a load still under way finish as an ordinary one:
// onPlacementEvent() still publishes the result, but neither shows the ad nor marks it ready.
// Ready marks go as well, so the next show request loads afresh.
void AdsEventHandler::indicatorClosed()
{
    {
        std::lock_guard lock(mMutex);
        mShowOnceLoadedPlacementsIAM.clear();
        mLoadingPlacementsIAM.clear();
        mReadyPlacementsIAM.clear();
    }
    if (mIndicatorViewEnabled)
        hideLoadingIndicator();
}

void AdsEventHandler::handleCrossPromotion(const Json& data)
{
    if (!data.is_object())
        return;
    // Both ad types start with an empty mapping, which stands unless the message enables
    // cross-promotion and supplies one. With crossPromo false, each type is therefore still
    // updated, with {}, instead of keeping its earlier mapping.
    Json mapping = {{AdType::kInterstitial, Json::object()}, {AdType::kRewardedInterstitial, Json::object()}};
    if (data.contains("crossPromo") && data["crossPromo"].is_boolean() && data["crossPromo"].get<bool>() &&
        data.contains("crossPromoPlacementMapping") && data["crossPromoPlacementMapping"].is_object())
        for (auto it = data["crossPromoPlacementMapping"].begin(); it != data["crossPromoPlacementMapping"].end(); ++it)
            mapping[it.key()] = it.value();
    Json impressions = nullptr;
    // Impressions stay null unless the feature is enabled and the message carries an object. The
    // same value goes to each ad type below.
    if (mEnabledImpressionMapping && data.contains("impressionMapping") && data["impressionMapping"].is_object())
        impressions = data["impressionMapping"];
    auto advertising = mAdvertising.lock();
    if (!advertising)
        return;
    for (auto it = mapping.begin(); it != mapping.end(); ++it)
        advertising->internal_updateCrossPromotion(it.key(), it.value(), impressions);
}

// Turns the status into at most one bus action. A status that matches no branch, or an error where
// a branch requires success, leaves action null and publishes nothing.
void AdsEventHandler::onPlacementEvent(const VokAdsPlacementEvent& event)
{
    Json data = {{"placement", event.placement}, {"network", event.mediationNetwork}, {"adType", event.advertisementType}};
    // A copy that is certain to be an object, so members can be looked up and added even when the
    // event brought no extra data.
    Json extra = event.extra.is_object() ? event.extra : Json::object();
    if (event.extra.is_object())
        data["extra"] = event.extra;
    const char* action = nullptr;
    const std::string& status = event.status;
    if (status == Status::kLoadStarted) {
        // A load start is not published. It only leads to a new rules request when its error
        // carries the refresh flag.
        if (event.error && extra.contains(kFrequencyRefreshRequired) && extra[kFrequencyRefreshRequired] == true)
            requestRulesConfig(std::nullopt, "");
        return;
    }
    if (status == Status::kLoadFinished) {
        bool showNow = false;
        bool messageLoad = false;
        {
            std::lock_guard lock(mMutex);
            // Read before the entry is erased below, because the indicator is hidden only for
            // loads that bus messages asked for.
            messageLoad = mLoadingPlacementsIAM.count(event.placement) > 0;
            if (mLoadingPlacementsIAM.count(event.placement)) {
                if (!event.error) {
                    // A waiting show takes the loaded ad at once, so the placement is not also
                    // marked ready; otherwise a later request would find a mark for an ad already
                    // used.
                    if (mShowOnceLoadedPlacementsIAM.erase(event.placement))
                        showNow = true;
                    else
                        mReadyPlacementsIAM.insert(event.placement);
                }
                mLoadingPlacementsIAM.erase(event.placement);
            }
        }
        if (messageLoad && event.advertisementType == AdType::kRewardedInterstitial && mIndicatorViewEnabled &&
            isLoadingIndicatorShown())
            hideLoadingIndicator();
        if (event.error) {
            if (event.error->userInfo.is_object() && event.error->userInfo.contains(kErrorCode))
                extra[kErrorCode] = event.error->userInfo[kErrorCode];
            data["extra"] = extra;
            action = "advertisementFailedToLoad";
        } else {
            action = "advertisementLoaded";
        }
        // Published before show() is called, so "advertisementLoaded" precedes whatever the show
        // itself reports.
        publish("#csdk.vokAds.evt", action, data);
        if (showNow)
            if (auto advertising = mAdvertising.lock())
                advertising->show(AdType::kRewardedInterstitial, event.placement, nullptr);
        return;
    }
    if (status == Status::kShowStarted && !event.error) {
        std::optional<std::string> served;
        {
            std::lock_guard lock(mMutex);
            // Reading also resets the tracker, so a network noted for this show is not credited to
            // the next one.
            if (mAdShowTracker)
                served = mAdShowTracker->getShownAdNetworkAndReset();
        }
        // The tracker's answer takes precedence. Without one, the event's own network is moved to
        // the served-by member, so it does not appear under both names.
        if (served && !served->empty()) {
            extra[kServedByAdNetwork] = *served;
        } else if (extra.contains(kAdNetwork)) {
            extra[kServedByAdNetwork] = extra[kAdNetwork];
            extra.erase(kAdNetwork);
        }
        data["extra"] = extra;
        // Which network served the ad the player now sees, for whoever reads the SDK's log.
        std::string network = "(none)";
        // A value that is not a string is written as JSON text, because get<std::string>() would
        // throw on it.
        if (extra.contains(kServedByAdNetwork))
            network = extra[kServedByAdNetwork].is_string() ? extra[kServedByAdNetwork].get<std::string>()
                                                            : extra[kServedByAdNetwork].dump();
        adsLog(true, "[vokads][mediation] advertisementShown by: " + network);
        action = "advertisementShown";
    } else if (status == Status::kShowBlocked && !event.error) {
        action = "crossPromoBlocked";
    } else if (status == Status::kShowFinished) {
        // A show that ended in an error publishes nothing here, yet still triggers the rules
        // request when that option is on.
        if (!event.error)
            action = "advertisementDismissed";
        if (mRulesEnabledOnShow)
            requestRulesConfig(std::nullopt, "");
    } else if (!event.error && status == Status::kClicked) {
        action = "advertisementClicked";
    } else if (!event.error && status == Status::kShowAttempt) {
        action = "advertisementShowAttempt";
    } else if (!event.error && status == Status::kRevenueReport) {
        action = "singularAdRevenueReport";
    }
    if (action)
        publish("#csdk.vokAds.evt", action, data);
}

void AdsEventHandler::onRewardReceived(const VokAdsReward& reward)
{
    publish("#csdk.vokAds.evt", "rewardReceived",
            Json{{"placement", reward.placement},
                 {"network", reward.mediationNetwork},
                 {"adType", reward.advertisementType},
                 {"item", reward.item},
                 {"amount", reward.amount}});
}

} // namespace vokads
