/*
 * Connects the application to the service locator: requests made through this host are answered
 * from the application, and Install and Uninstall bracket the time the locator holds it.
 */
#include "TavoAppFramework/app/application/AppServiceHost.h"

#include "TavoAppFramework/app/NetworkReachability.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"

namespace Tavo {

std::shared_ptr<NetworkReachabilityMonitor> AppServiceHost::CreateReachabilityMonitor()
{
    return std::make_shared<NetworkReachabilityMonitor>(mApp.GetHttpDriver());
}

ResourceManager* AppServiceHost::GetResourceManager() { return mApp.GetResourceManager(); }

double AppServiceHost::GetCurrentTimeSeconds() const { return mApp.GetAppClock(); }

void AppServiceHost::Install()
{
    SystemGofer::SetServiceHost(this);
    SystemGofer::SetAppClock(this);
    SystemGofer().Initialize();
}

void AppServiceHost::Uninstall()
{
    // Shutdown runs while host and clock are still registered.
    SystemGofer::Shutdown();
    SystemGofer::SetServiceHost(nullptr);
    SystemGofer::SetAppClock(nullptr);
}

} // namespace Tavo
