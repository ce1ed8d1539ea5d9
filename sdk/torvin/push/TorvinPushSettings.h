#pragma once

#include <functional>
#include <optional>
#include <string>

namespace QZ::Torvin {

// Where a push token comes from on this platform: the source answers once, with the token bytes
// or an error text. None: the platform has no remote notifications (every enabled start ends as
// a registration failure).
using QZDPPushTokenSource =
    std::function<void(std::function<void(std::optional<std::string> token, std::optional<std::string> error)>)>;

// What the push component needs besides the Corvane environment: the push service's API
// credentials (build settings when not given here, never in the sources) and the platform's
// push-token source.
struct TorvinPushSettings {
    std::optional<std::string> apiKey;
    std::optional<std::string> apiSecret;
    QZDPPushTokenSource tokenSource;
};

} // namespace QZ::Torvin
