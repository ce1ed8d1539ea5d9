#pragma once

#include <functional>
#include <memory>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinRunLoop.h"

namespace QZ::Torvin::Base {

class NotificationListenerBridge;

// What a portable-core listener is handed with each notification: the registration it came by.
class NotificationListener {
public:
    explicit NotificationListener(std::shared_ptr<NotificationListenerBridge> bridge) : mBridge(std::move(bridge)) {}
    const std::shared_ptr<NotificationListenerBridge>& bridge() const { return mBridge; }

private:
    std::shared_ptr<NotificationListenerBridge> mBridge;
};

// A portable-core listener's registration with the SDK's notification center: each notification
// of the name reaches the callback, on the posting thread, with its user info as a JSON object
// (an empty one when it has none). Unregistered when the bridge goes.
class NotificationListenerBridge : public std::enable_shared_from_this<NotificationListenerBridge> {
public:
    using Callback = std::function<void(const std::string& name, const Json::Value& userInfo, const NotificationListener& listener)>;

    static std::shared_ptr<NotificationListenerBridge> listen(const std::string& name, Callback callback);
    ~NotificationListenerBridge();
    const std::string& name() const { return mName; }

private:
    NotificationListenerBridge(std::string name, Callback callback) : mName(std::move(name)), mCallback(std::move(callback)) {}
    void onNotificationReceived(const TorvinNotification& notification);

    std::string mName;
    Callback mCallback;
};

} // namespace QZ::Torvin::Base
