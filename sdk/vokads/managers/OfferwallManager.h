#pragma once
// The manager of the ad type "offerWall": one show at a time, the player's id confirmed by the
// client before content is asked for, an optional loading indicator while it is fetched, and
// every failure reported once as a "showStarted" event with its error. The offerwall never
// loads ahead: `isLoaded` is always true and content is fetched when a show is asked for.
#include "sdk/vokads/core/AdvertisingBase.h"
#include "sdk/vokads/mediation/OfferwallClient.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vokads {

class OfferwallManager : public AdvertisingBase,
                         public IOfferwallListener,
                         public std::enable_shared_from_this<OfferwallManager> {
public:
    static std::shared_ptr<OfferwallManager> create(std::shared_ptr<IOfferwallClient> client, Json placementMapping,
                                                    bool indicatorViewEnabled);

    bool isLoaded(const std::string&, const std::string&, const Json&) override { return true; }
    void load(const std::string&, const std::string&, const Json&) override {}
    void show(const std::string& adType, const std::string& placement, const Json& extra) override;
    void setUserIdentifier(const std::string& userId, const Json& extra) override;
    void internal_setDuduData(const std::string& duduData, const Json& extra) override;
    void setDelegate(std::weak_ptr<AdvertisingDelegate> delegate) override;
    std::shared_ptr<AdvertisingDelegate> delegate() const override;

    void onRequestFailed(const std::string& unitId, const AdError& error) override;
    void onContentReady(const std::string& unitId, bool available) override;
    void onContentAppeared(const std::string& unitId) override;
    void onContentDisappeared(const std::string& unitId) override;
    // The player closed the loading indicator.
    void indicatorClosed();

private:
    OfferwallManager() = default;
    std::string placementToUnitId(const std::string& placement) const;
    std::string unitIdToPlacement(const std::string& unitId) const;
    void sendEvent(const std::string& placement, const char* status, const std::optional<AdError>& error);
    void failToPlay(const std::string& unitId, const AdError& error);
    void requestContent(const std::string& unitId);
    void requestContentFailed(const std::string& unitId, const AdError& error);
    void handUserId(const std::string& userId);

    std::shared_ptr<IOfferwallClient> mClient;
    Json mPlacementMapping = Json::object();
    std::string mDefaultAdUnitId;
    bool mIndicatorViewEnabled = false;
    mutable std::mutex mMutex;
    std::map<std::string, std::string> mAdUnitIdToPlacement;
    std::string mLastShowStartedAdUnitId;
    std::string mUserId;
    bool mIsUserIdSuccess = false;
    bool mIsAdPlaying = false;
    std::weak_ptr<AdvertisingDelegate> mDelegate;
};

} // namespace vokads
