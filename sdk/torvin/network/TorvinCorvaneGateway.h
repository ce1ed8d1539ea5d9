#pragma once

#include <functional>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinError.h"

namespace QZ::Torvin {

// What components below the Corvane layer ask of it: one GET to a path on the server the
// Corvane environment names under a key, sent with the common Corvane headers and parameters
// once the environment has its director data. The Corvane network component
// ("com.qz.torvin.corvanenetwork") provides it.
class TorvinCorvaneGateway {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.corvanenetwork";

    struct Reply {
        // The exchange itself failed (no network, time-out, an HTTP status); no body then.
        std::optional<TorvinError> transportError;
        // The body read as JSON, when it was an object.
        std::optional<Json::Value> json;
    };
    using Completion = std::function<void(const Reply&)>;

    virtual ~TorvinCorvaneGateway() = default;
    virtual void sendGetToServer(const std::string& serverUrlKey, const std::string& api, Completion completion) = 0;
};

} // namespace QZ::Torvin
