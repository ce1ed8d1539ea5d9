#pragma once
// The target-app check of a cross-promotion placement: a manager asks the central services
// whether the promoted app may be shown ("requestCrossPromoTargetAppCheck") and loads when the
// answer arrives on its own channel ("#csdk.vokAdsManager" + ad type); answers "blocked" are
// remembered per placement. Answers are taken only from the routing logic and the central
// services, which are the ones that relay them.
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace vokads {

class ManagerEventHandler : public std::enable_shared_from_this<ManagerEventHandler> {
public:
    using OnLoad = std::function<void(const std::string& placement, const Json& extra)>;

    static std::shared_ptr<ManagerEventHandler> create();
    ~ManagerEventHandler();

    // `adType` as it appears in the channel and handler names.
    void subscribe(vokeventbus_EventBus bus, const std::string& adType, bool debug, OnLoad onLoad);
    void loadAdOnCrossPromoTargetAppCheck(const std::string& placement, const std::string& campaign,
                                          const Json& extra);
    void setCrossPromoBlock(const std::string& placement, bool block);
    bool isCrossPromoBlocked(const std::string& placement) const;
    const std::string& channelName() const { return mChannel; }
    void handleEvent(const vokcentralservices::VokEvent& event);

private:
    ManagerEventHandler() = default;

    vokeventbus_EventBus mBus = nullptr;
    std::unique_ptr<vokcentralservices::VokEventBus> mBridge;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::string mChannel;
    std::string mHandlerName;
    bool mDebug = false;
    OnLoad mOnLoad;
    mutable std::mutex mMutex;
    std::set<std::string> mBlocked;
};

} // namespace vokads
