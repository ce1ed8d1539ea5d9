#pragma once
// Asks the suppression rules, before the router loads or shows an ad, whether it must be
// suppressed. Inputs: the rules of the configuration, the install, launch and last-ad times and
// the game's custom properties. The rules run off the main thread and the answer comes back on
// it; any failure of the rules answers "not suppressed".
#include "sdk/vokads/core/AdRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace vokads {

class SuppressionRuleChecker : public std::enable_shared_from_this<SuppressionRuleChecker> {
public:
    using Completion = std::function<void(bool suppress)>;

    static std::shared_ptr<SuppressionRuleChecker> create(const Json& config, std::int64_t installTimestamp,
                                                          std::vector<std::string> advertisementTypes);
    ~SuppressionRuleChecker();

    void shouldSuppressAdForLoad(const std::string& adType, const Json& states, Completion completion);
    void shouldSuppressAdForShow(const std::string& adType, const Json& states, Completion completion);
    // A time stamp only ever moves forward (compared by whole seconds).
    void setTimeAppLaunched(double seconds);
    void setTimeLastAdShown(double seconds);
    std::optional<double> timeAppLaunched() const;
    std::optional<double> timeLastAdShown() const;

    // The in-process state notification: {"timeAppLaunchedKey": n, "timeLastAdShownKey": n};
    // every live checker takes the numbers it finds.
    static void postStateChanged(const Json& userInfo);
    // The state object the rules receive.
    Json stateParams(const Json& states) const;

private:
    SuppressionRuleChecker() = default;
    void execute(bool forShow, const std::string& adType, const Json& states, Completion completion);
    void onStateChanged(const Json& userInfo);

    bool mDebug = false;
    bool mDisabled = false;
    Json mRules = Json::object();
    std::vector<std::string> mAdTypes;
    std::int64_t mInstallTimestamp = 0;
    mutable std::shared_mutex mSync;
    std::optional<double> mTimeAppLaunched;
    std::optional<double> mTimeLastAdShown;
};

} // namespace vokads
