#include "app/program/analytics/ProgramMarketing.h"

#include <memory>

#include "game/ads/sdk/ZubSDKComponents.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

namespace Tavo {

bool ProgramMarketing::Tell(const std::string& eventName)
{
    // The tags the events fetch are the player's: without the player's id the services would
    // ask for nobody's.
    const ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    if (!wrapper.IsInitialised() || !wrapper.IsUserIdSet())
        return false;
    const std::shared_ptr<vokcentralservices::ICentralServices> services = ZubSDKComponents::Get().CentralServices();
    if (!services)
        return false;
    services->onEvent(eventName);
    return true;
}

void ProgramMarketing::Pump(bool consentFlowOver)
{
    if (!mLaunchTold && consentFlowOver)
        mLaunchTold = Tell(kLaunchEvent);
}

void ProgramMarketing::OnWillEnterForeground()
{
    // A run that has not told its launch yet tells nothing else first.
    if (mLaunchTold)
        Tell(kResumeEvent);
}

} // namespace Tavo
