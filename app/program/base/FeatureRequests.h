#pragma once

#include <memory>
#include <string>

#include "app/application/WinJXApp.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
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

// The server addresses every feature shares: the one set the program's assembly makes (the
// application tests' rigs give their own). Null: the feature is not made.
inline std::shared_ptr<URLManager> FeatureUrls(const WinJXApp& app) { return app.GetServices().urls; }

// The player id a feature's reports name: the connected data's, else the default user's.
inline std::string FeatureTrackerUserId(const WinJXApp& app)
{
    return app.GetServices().data ? app.GetServices().data->GetUserId() : std::string(WinJXApp::kDefaultUserId);
}

// The platform's id of the player as the request environment knows it (empty before it exists).
inline std::string FeaturePlatformId()
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    return environment ? environment->GetCorvaneId() : std::string();
}

}  // namespace Tavo
