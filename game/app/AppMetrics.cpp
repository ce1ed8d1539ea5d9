#include "game/app/AppMetrics.h"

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

} // namespace Tavo
