#include "sdk/torvin/core/TorvinCppNetworkService.h"

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

std::shared_ptr<TorvinCppNetworkService> TorvinCppNetworkService::getService()
{
    return TorvinCppComponentManager::getInstance().getComponent<TorvinCppNetworkService>(kComponentId);
}

std::shared_ptr<TorvinCppHttpClient> TorvinCppNetworkService::send(const TorvinCppHttpRequest& request)
{
    TorvinWrite(kTorvinLogVerbose, "TorvinCppNetworkServiceImpl", "send called...");
    auto client = std::make_shared<TorvinCppHttpClientImpl>(request);
    if (std::shared_ptr<TorvinCppNetworkClientManager> manager = TorvinCppNetworkClientManager::getComponent())
        manager->addClient(client);
    return client;
}

std::shared_ptr<TorvinCppSocketClient> TorvinCppNetworkService::send(const TorvinCppSocketRequest& request)
{
    TorvinWrite(kTorvinLogVerbose, "TorvinCppNetworkServiceImpl", "send called...");
    auto client = std::make_shared<TorvinCppSocketClientImpl>(request, Tavo::GetSocketDriver());
    client->setup();
    return client;
}

} // namespace QZ::Torvin::Base
