#pragma once

#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

class MetricsManager;

// The application's reports through the metrics manager. A "UIBehavior"
// report carries the user id as "SNSUserID", the device id as "DeviceID",
// then "Type", "Subtype1" and "Subtype2"; one that must always be sent is a
// social-login report (kept whatever the sampling), the others are sampled
// by the throttles like every report of their type.
class AppMetrics : public IAppMetrics {
public:
    explicit AppMetrics(MetricsManager& metrics) : mMetrics(metrics) {}

    void SubmitUIBehavior(const std::string& userId, const std::string& type, const std::string& subtype1,
                          const std::string& subtype2, bool alwaysSend) override;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    void ClearSamplingKey() override;
#endif

private:
    MetricsManager& mMetrics;
};

} // namespace Tavo
