#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/Delegate.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/push/QZDPPushService.h"

namespace QZ::Torvin {

// Push-service delegates for portable-core code: each result becomes a call of a callback with
// the HTTP status (0 for a connection error) and the reply body as UTF-8 text (a null pointer
// when the body is not UTF-8; for a connection error the body the server sent with its status).
// Each report is logged without its body. The two differ only in how callbacks are kept.
template <class Callback>
class PNDelegateBase : public QZDPPushConnectionDelegate {
public:
    Callback registerCallback;
    Callback errorCallback;
    Callback trackingCallback;
    Callback inAppCallback;

    void receivedRegistrationData(const std::string& body, long statusCode) override
    {
        report("Push Notification Recieved Registration Data", registerCallback, static_cast<int>(statusCode), body);
    }
    void connectionError(const TorvinError& error) override
    {
        // The reply body of a refused request travels as the error's reason.
        const bool http = error.domain() == TorvinError::kHttpDomain;
        report("Push Notification Connection Error", errorCallback, 0, http ? error.reason().value_or("") : std::string());
    }
    void receivedEventTrackingResponse(const std::string& body, long statusCode) override
    {
        report("Push Notification Received Event Tracking Response", trackingCallback, static_cast<int>(statusCode), body);
    }
    void receivedInAppNotificationResponse(const std::string& body, long statusCode) override
    {
        report("Push Notification Received In App Notification Response", inAppCallback, static_cast<int>(statusCode), body);
    }

    static bool isUtf8(const std::string& text);

private:
    static bool isSet(const Callback& callback);
    void report(const char* what, const Callback& callback, int status, const std::string& body)
    {
        TorvinWrite(kTorvinLogDebug, "PNDelegate", std::string(what) + " (status " + std::to_string(status) + ")");
        if (isSet(callback))
            callback(status, isUtf8(body) ? body.c_str() : nullptr);
    }
};

using PNStdDelegate = PNDelegateBase<std::function<void(int, const char*)>>;
using PNFastDelegate = PNDelegateBase<Tavo::Delegate2<int, const char*>>;

template <>
inline bool PNStdDelegate::isSet(const std::function<void(int, const char*)>& callback)
{
    return static_cast<bool>(callback);
}

template <>
inline bool PNFastDelegate::isSet(const Tavo::Delegate2<int, const char*>& callback)
{
    return callback.IsBound();
}

template <class Callback>
bool PNDelegateBase<Callback>::isUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

} // namespace QZ::Torvin
