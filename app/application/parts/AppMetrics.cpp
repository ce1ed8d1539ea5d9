#include "app/application/parts/AppMetrics.h"

#include "game/net/MetricsManager.h"

namespace Tavo {

void AppMetrics::SubmitUIBehavior(const std::string& userId, const std::string& type, const std::string& subtype1,
                                  const std::string& subtype2, bool alwaysSend)
{
    if (alwaysSend) {
        mMetrics.CreateFacebookConnectReport("UIBehavior", "1.0");
    } else {
        mMetrics.CreateReport("UIBehavior", "1.0");
    }
    // Without an open report (not sampled in, or metrics switched off) the adds do nothing.
    mMetrics.SetSnsUserId(userId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("Type", type);
    mMetrics.AddReportString("Subtype1", subtype1);
    mMetrics.AddReportString("Subtype2", subtype2);
    mMetrics.SubmitReport();
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
void AppMetrics::ClearSamplingKey()
{
    // Reports are kept when their sample value lies above the key: a key of 0 keeps them all.
    mMetrics.SetSamplingKey(0.0);
}
#endif

} // namespace Tavo
