#include "sdk/vokads/managers/CrossPromoCheck.h"

#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"

#include <algorithm>
#include <cctype>

namespace vokads {

namespace {

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool trustedRelay(const char* publisher)
{
    if (!publisher)
        return false;
    const std::string id(publisher);
    return id == "@eb.logic" || id == "@csdk.vokCentralServices";
}

} // namespace

std::shared_ptr<ManagerEventHandler> ManagerEventHandler::create()
{
    return std::shared_ptr<ManagerEventHandler>(new ManagerEventHandler());
}

ManagerEventHandler::~ManagerEventHandler()
{
    if (mBridge && mToken)
        mBridge->unsubscribe(mToken);
}

void ManagerEventHandler::subscribe(vokeventbus_EventBus bus, const std::string& adType, bool debug, OnLoad onLoad)
{
    if (!bus || mToken)
        return;
    mBus = bus;
    mBridge = std::make_unique<vokcentralservices::VokEventBus>(bus);
    mChannel = "#csdk.vokAdsManager" + adType;
    mHandlerName = "@csdk.vokAds" + adType;
    mDebug = debug;
    mOnLoad = std::move(onLoad);
    const std::vector<std::string> channels = {mChannel};
    std::weak_ptr<ManagerEventHandler> weakSelf = weak_from_this();
    mToken = mBridge->subscribe(vokcentralservices::VokEventBus::globalToken(), mHandlerName, &channels,
                                [weakSelf](vokcentralservices::VokEventBus&, vokeventbus_TokenInternal*,
                                           const std::string&, const vokcentralservices::VokEvent& event,
                                           std::optional<vokcentralservices::VokEventError>&) {
                                    auto self = weakSelf.lock();
                                    if (self && trustedRelay(vokcentralservices::deliveringPublisher(self->mBus)))
                                        self->handleEvent(event);
                                });
}

void ManagerEventHandler::loadAdOnCrossPromoTargetAppCheck(const std::string& placement, const std::string& campaign,
                                                           const Json& extra)
{
    if (!mBus || !mToken)
        return;
    Json data = {{"placementName", placement}, {"campaignName", campaign}};
    if (!extra.is_null())
        data["extra"] = extra;
    const std::string text = jsonStringFromObject(data);
    MinEvent evt{"#csdk.vokCentralServices", "requestCrossPromoTargetAppCheck", mChannel.c_str(), text.c_str()};
    vokeventbus_publish(mBus, mToken, kMinEventSize, &evt);
}

void ManagerEventHandler::setCrossPromoBlock(const std::string& placement, bool block)
{
    std::lock_guard lock(mMutex);
    if (block)
        mBlocked.insert(placement);
    else
        mBlocked.erase(placement);
}

bool ManagerEventHandler::isCrossPromoBlocked(const std::string& placement) const
{
    std::lock_guard lock(mMutex);
    return mBlocked.count(placement) > 0;
}

void ManagerEventHandler::handleEvent(const vokcentralservices::VokEvent& event)
{
    if (event.channel != mChannel || event.action != "responseCrossPromoTargetAppCheck")
        return;
    const Json& data = event.data;
    const auto text = [&data](const char* key) {
        return data.is_object() && data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : "";
    };
    const std::string placement = text("placementName");
    const bool blocked = equalsIgnoringCase(text("status"), "blocked");
    adsLog(mDebug, "VokAds responseCrossPromoTargetAppCheck: " + jsonStringFromObject(data));
    if (data.is_object() && data.contains("placementName"))
        setCrossPromoBlock(placement, blocked);
    if (mOnLoad)
        mOnLoad(placement, data.is_object() && data.contains("extra") ? data["extra"] : Json(nullptr));
}

} // namespace vokads
