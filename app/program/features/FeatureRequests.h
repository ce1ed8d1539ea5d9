#pragma once

#include <memory>
#include <string>

#include "app/application/WinJXApp.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

namespace Tavo {

// The requests side every feature's maker hands its feature: the network service the program gave
// the application, else the process's own once one exists (null: the feature is not made).
inline INetworkServiceManager* FeatureNetwork(const WinJXApp& app)
{
    INetworkServiceManager* network = app.GetServices().network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    return network;
}

// The server addresses the application reads; without them (the application's tests) addresses
// of the feature's own, whose server switches are kept in the application's registry.
inline std::shared_ptr<URLManager> FeatureUrls(WinJXApp& app)
{
    if (std::shared_ptr<URLManager> urls = app.GetRequestUrls())
        return urls;
    return std::make_shared<URLManager>(
        [&app](const std::string& key, const std::string& value) { app.RegistryWriteString(key, value); });
}

}  // namespace Tavo
