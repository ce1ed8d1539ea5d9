#include "sdk/torvin/core/TorvinCppNetworkService.h"

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

std::shared_ptr<TorvinCppNetworkService> TorvinCppNetworkService::getService()
{
    static std::shared_ptr<TorvinCppNetworkService>* service =
        new std::shared_ptr<TorvinCppNetworkService>(std::make_shared<TorvinCppNetworkService>());
    return *service;
}

std::shared_ptr<TorvinCppHttpClient> TorvinCppNetworkService::send(const TorvinCppHttpRequest& request)
{
    TorvinWrite(kTorvinLogVerbose, "TorvinCppNetworkServiceImpl", "send called...");
    auto client = std::make_shared<TorvinCppHttpClientImpl>(request);
    TorvinCppNetworkClientManager::getComponent()->addClient(client);
    return client;
}

std::shared_ptr<TorvinCppSocketClient> TorvinCppNetworkService::send(const TorvinCppSocketRequest& request)
{
    TorvinWrite(kTorvinLogVerbose, "TorvinCppNetworkServiceImpl", "send called...");
    auto client = std::make_shared<TorvinCppSocketClientImpl>(request);
    client->setup();
    return client;
}

} // namespace QZ::Torvin::Base
