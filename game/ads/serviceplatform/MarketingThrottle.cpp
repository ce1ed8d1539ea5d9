/*
 * Decides whether a request may go out, either by a constant yes or through an injected sampling
 * function.
 */
#include "game/ads/serviceplatform/MarketingThrottle.h"

#include "game/ads/serviceplatform/MosselLog.h"

namespace Vexlin::ServicePlatform {

bool DefaultMarketingThrottle::IsEnabled()
{
    MosselLog(kMosselWarn, "Using Default Marketing Throttle implementation. Mossel will always be unthrottled!");
    return true;
}

bool GameMarketingThrottle::IsEnabled()
{
    // Without a sampling function the answer is yes.
    return !mSampledIn || mSampledIn("mossel_global", 1.0);
}

} // namespace Vexlin::ServicePlatform
