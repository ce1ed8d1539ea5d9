#pragma once
// The objects between the game-facing ads object and the placement managers:
// - QueuingAdvertising, the call queue the factory returns at once: it records calls until the
//   real object is handed to it and replays them in call order;
// - AdvertisingRouter, the real object: one manager per ad type, the suppression check before
//   every load and show, the merged custom properties, consent updates for the networks, and the
//   filter between the managers' events and the game (the bus module sees all of them);
// - AdsProxy, the manager of an ad type whose real manager is connected later.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/mediation/NetworkConsent.h"
#include "sdk/vokads/suppression/SuppressionRuleChecker.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vokads {

// What the router hands every placement event and reward to before the game (the bus module).
class AdsEventSink {
public:
    virtual ~AdsEventSink() = default;
    virtual void onPlacementEvent(const VokAdsPlacementEvent& event) = 0;
    virtual void onRewardReceived(const VokAdsReward& reward) = 0;
};

class QueuingAdvertising : public Advertising {
public:
    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra) override;
    void onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void discard(const std::string& adType, const std::string& id, const Json& extra) override;
    void setCustomProperties(const Json& properties) override;
    std::optional<VokAdsReward> getReward(const std::string& adType, const std::string& placement) override;
    void internal_updateRewardList(const Json& map) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_setDuduData(const std::string& data, const Json& extra) override;
    void internal_onNewSession() override;
    void internal_updateCrossPromotion(const std::string& adType, const Json& mapping, const Json& impressions) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;
    void canCollectPersonalData(const PrivacyStatus& status) override;

    // Sets the target once and replays every queued call on the calling thread.
    void delegateTo(std::shared_ptr<Advertising> target);

    // Makes the target with `make` and hands it to the queue, unless the queue is gone or closed.
    // The builder (a bus delivery or the configuration's time-out, on their threads) holds the
    // queue only weakly and only while it builds: it is no owner, so nothing is built for a queue
    // whose owners let go, and nothing of it ends on the builder's thread.
    static void buildInto(const std::weak_ptr<QueuingAdvertising>& queue,
                          const std::function<std::shared_ptr<Advertising>()>& make);
    // The owners' end: later builds make nothing, and a build under way on another thread is
    // waited for, so the target ends with the owners, on their thread.
    void close();

private:
    struct BuildGate {
        std::mutex mutex;
        std::condition_variable idle;
        bool closed = false;
        bool building = false;
        std::thread::id builder;
    };
    using Call = std::function<void(Advertising&)>;
    // Queues the call while there is no target or calls still wait; otherwise runs it.
    void enqueueOrRun(Call call);
    std::shared_ptr<Advertising> target() const;

    mutable std::mutex mMutex;
    std::deque<Call> mQueue;
    std::shared_ptr<Advertising> mAdvertising;
    std::shared_ptr<BuildGate> mGate = std::make_shared<BuildGate>();
};

class AdvertisingRouter : public Advertising,
                          public AdvertisingDelegate,
                          public std::enable_shared_from_this<AdvertisingRouter> {
public:
    static std::shared_ptr<AdvertisingRouter> create(std::map<std::string, std::shared_ptr<AdvertisingBase>> handlers,
                                                     std::shared_ptr<SuppressionRuleChecker> suppression,
                                                     std::shared_ptr<AdsEventSink> eventHandler,
                                                     std::vector<ConsentUpdater> consentUpdateHandlers,
                                                     std::vector<ConsentUpdater> initHandlers);

    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra) override;
    void onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void discard(const std::string& adType, const std::string& id, const Json& extra) override;
    void setCustomProperties(const Json& properties) override;
    Json customPropertyDict() const;
    std::optional<VokAdsReward> getReward(const std::string& adType, const std::string& placement) override;
    void internal_updateRewardList(const Json& map) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_setDuduData(const std::string& data, const Json& extra) override;
    void internal_onNewSession() override;
    void internal_updateCrossPromotion(const std::string& adType, const Json& mapping, const Json& impressions) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;
    void canCollectPersonalData(const PrivacyStatus& status) override;

    // The managers' delegate side.
    void onPlacementEvent(const VokAdsPlacementEvent& event) override;
    void onRewardReceived(const VokAdsReward& reward) override;
    void onCustomActionReceived(const VokAdsCustomAction& action) override;

private:
    AdvertisingRouter() = default;
    std::shared_ptr<AdvertisingBase> handler(const std::string& adType) const;
    void loadOrShow(bool show, const std::string& adType, const std::string& placement, const Json& extra);

    std::map<std::string, std::shared_ptr<AdvertisingBase>> mHandlers;
    std::shared_ptr<SuppressionRuleChecker> mSuppression;
    std::vector<ConsentUpdater> mConsentUpdateHandlers;
    std::vector<ConsentUpdater> mInitHandlers;
    bool mInitHandlersTaken = false;
    mutable std::mutex mMutex;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
    Json mCustomProperties = Json::object();
    std::shared_ptr<AdsEventSink> mEventHandler;
};

class AdsProxy : public AdvertisingBase {
public:
    void connect(std::shared_ptr<AdvertisingBase> connection);
    std::shared_ptr<AdvertisingBase> getConnection() const;

    bool isLoaded(const std::string& adType, const std::string& placement, const Json& extra) override;
    void load(const std::string& adType, const std::string& placement, const Json& extra) override;
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void onAdvertisementImpression(const std::string& adType, const std::string& id, const Json& extra) override;
    void onAdvertisementClick(const std::string& adType, const std::string& id, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void discard(const std::string& adType, const std::string& id, const Json& extra) override;
    void setCustomProperties(const Json& properties) override;
    std::optional<VokAdsReward> getReward(const std::string& adType, const std::string& placement) override;
    void internal_updateRewardList(const Json& map) override;
    void internal_updateAdsFrequency(const Json& rules) override;
    void internal_setDuduData(const std::string& data, const Json& extra) override;
    void internal_onNewSession() override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;

private:
    mutable std::mutex mMutex;
    std::shared_ptr<AdvertisingBase> mConnection;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

} // namespace vokads
