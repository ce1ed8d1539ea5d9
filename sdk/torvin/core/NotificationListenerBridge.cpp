#include "sdk/torvin/core/NotificationListenerBridge.h"

#include "sdk/torvin/core/BridgeConversions.h"

namespace QZ::Torvin::Base {

std::shared_ptr<NotificationListenerBridge> NotificationListenerBridge::listen(const std::string& name, Callback callback)
{
    std::shared_ptr<NotificationListenerBridge> bridge(new NotificationListenerBridge(name, std::move(callback)));
    std::weak_ptr<NotificationListenerBridge> weak = bridge;
    TorvinNotificationCenter::defaultCenter().addObserver(bridge.get(), name, nullptr, [weak](const TorvinNotification& n) {
        if (std::shared_ptr<NotificationListenerBridge> live = weak.lock())
            live->onNotificationReceived(n);
    });
    return bridge;
}

NotificationListenerBridge::~NotificationListenerBridge()
{
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

void NotificationListenerBridge::onNotificationReceived(const TorvinNotification& notification)
{
    if (!mCallback)
        return;
    mCallback(notification.name, BridgeConversions::convert(notification.userInfo), NotificationListener(shared_from_this()));
}

} // namespace QZ::Torvin::Base
