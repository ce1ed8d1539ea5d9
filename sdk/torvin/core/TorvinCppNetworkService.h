#pragma once

#include <memory>

#include "sdk/torvin/core/TorvinCppHttpClient.h"
#include "sdk/torvin/core/TorvinCppSocketClient.h"

namespace QZ::Torvin::Base {

// The portable core's entry to the network: an HTTP request becomes an exchange on the network
// client manager's work thread; a socket request a connection on its own thread. The exchange
// runs to its end even when the caller drops the handle at once.
class TorvinCppNetworkService : public BaseInternal::TorvinCppComponent {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.cpp.networkservice";

    // The registered service (type-tested).
    static std::shared_ptr<TorvinCppNetworkService> getService();
    std::shared_ptr<TorvinCppHttpClient> send(const TorvinCppHttpRequest& request);
    // Returned also when it could not be started (then unconnected, Idle).
    std::shared_ptr<TorvinCppSocketClient> send(const TorvinCppSocketRequest& request);
};

} // namespace QZ::Torvin::Base
