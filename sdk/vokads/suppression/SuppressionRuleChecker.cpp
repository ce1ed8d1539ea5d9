/*
 * Decides whether an ad type should be held back, by turning the configuration, the stored times
 * and the caller's states into two JSON strings for the rule functions. Each checker is registered
 * weakly in a process-wide list when created, so a state notification can reach the live ones and
 * move their times forward. A load or show question is either answered at once or evaluated on a
 * background task, with the answer posted to the main thread. Rule evaluation is serialised across
 * all checkers, while each checker guards its two times with its own lock.
 */
#include "sdk/vokads/suppression/SuppressionRuleChecker.h"

#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/suppression/SuppressionRules.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vokads {

namespace {

// Guards the list below; the destructor doesn't take it, so releasing a checker never waits here.
std::mutex& ruleCheckersMutex()
{
    static std::mutex m;
    return m;
}

// Weak entries keep no checker alive; expired ones stay until the next create() removes them.
std::vector<std::weak_ptr<SuppressionRuleChecker>>& ruleCheckers()
{
    static std::vector<std::weak_ptr<SuppressionRuleChecker>> list;
    return list;
}

// The rules are not reentrant in the script engines of the other platforms; one evaluation at
// a time keeps the same guarantee here.
std::mutex& evaluationMutex()
{
    static std::mutex m;
    return m;
}

// Only the comparison drops fractions; the stored value keeps them. With 100.2 stored, 100.9 is
// ignored and 101.0 is taken. A missing time counts as 0, so 0.9 leaves it empty. The caller must
// hold mSync exclusively.
void raiseTo(std::optional<double>& current, double value)
{
    const double now = current ? std::trunc(*current) : 0;
    if (std::trunc(value) > now)
        current = value;
}

} // namespace

std::shared_ptr<SuppressionRuleChecker> SuppressionRuleChecker::create(const Json& config,
                                                                       std::int64_t installTimestamp,
                                                                       std::vector<std::string> advertisementTypes)
{
    std::shared_ptr<SuppressionRuleChecker> checker(new SuppressionRuleChecker());
    checker->mDebug = ConfigUtil::getBoolean(config, "csdk.vokAds.debug.all", false);
    checker->mDisabled = ConfigUtil::getBoolean(config, "csdk.vokAds.disabled.suppressionRules", false);
    checker->mRules = ConfigUtil::getDictionary(config, "csdk.vokAds.suppressionRules", Json::object())
                          .value_or(Json::object());
    checker->mInstallTimestamp = installTimestamp;
    checker->mAdTypes = std::move(advertisementTypes);
    // Registration comes after the settings are filled in, and they don't change afterwards, which
    // lets background tasks read them without a lock.
    std::lock_guard lock(ruleCheckersMutex());
    auto& list = ruleCheckers();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    list.push_back(checker);
    return checker;
}

SuppressionRuleChecker::~SuppressionRuleChecker() = default;

void SuppressionRuleChecker::postStateChanged(const Json& userInfo)
{
    // Strong references are collected under the list lock and called after its release, so updates
    // don't hold up create() and no checker can end halfway through its update.
    std::vector<std::shared_ptr<SuppressionRuleChecker>> live;
    {
        std::lock_guard lock(ruleCheckersMutex());
        for (const auto& weak : ruleCheckers())
            if (auto checker = weak.lock())
                live.push_back(checker);
    }
    for (const auto& checker : live)
        checker->onStateChanged(userInfo);
}

void SuppressionRuleChecker::onStateChanged(const Json& userInfo)
{
    if (!userInfo.is_object())
        return;
    // The two keys are independent: a missing or non-numeric one leaves its time unchanged.
    if (userInfo.contains("timeAppLaunchedKey") && userInfo["timeAppLaunchedKey"].is_number())
        setTimeAppLaunched(userInfo["timeAppLaunchedKey"].get<double>());
    if (userInfo.contains("timeLastAdShownKey") && userInfo["timeLastAdShownKey"].is_number())
        setTimeLastAdShown(userInfo["timeLastAdShownKey"].get<double>());
}

void SuppressionRuleChecker::setTimeAppLaunched(double seconds)
{
    // Comparing and storing under one exclusive lock stops a concurrent older time from
    // overwriting a newer one.
    std::unique_lock lock(mSync);
    raiseTo(mTimeAppLaunched, seconds);
}

void SuppressionRuleChecker::setTimeLastAdShown(double seconds)
{
    std::unique_lock lock(mSync);
    raiseTo(mTimeLastAdShown, seconds);
}

std::optional<double> SuppressionRuleChecker::timeAppLaunched() const
{
    std::shared_lock lock(mSync);
    return mTimeAppLaunched;
}

std::optional<double> SuppressionRuleChecker::timeLastAdShown() const
{
    std::shared_lock lock(mSync);
    return mTimeLastAdShown;
}

Json SuppressionRuleChecker::stateParams(const Json& states) const
{
    Json params = Json::object();
    // Times are held in seconds and passed in milliseconds: 5 becomes 5000. An unset launch or
    // last-ad time becomes 0.
    params["appInstallTimeInMs"] = mInstallTimestamp * 1000;
    params["currentTimeInMs"] = nowInSeconds() * 1000;
    params["currentLaunchTimeInMs"] = timeAppLaunched().value_or(0) * 1000;
    params["lastAdDismissedTimeInMs"] = timeLastAdShown().value_or(0) * 1000;
    // Caller states are copied last, so one with the same key replaces a built-in time.
    if (states.is_object())
        for (auto it = states.begin(); it != states.end(); ++it)
            params[it.key()] = it.value();
    return params;
}

void SuppressionRuleChecker::shouldSuppressAdForLoad(const std::string& adType, const Json& states,
                                                     Completion completion)
{
    execute(false, adType, states, std::move(completion));
}

void SuppressionRuleChecker::shouldSuppressAdForShow(const std::string& adType, const Json& states,
                                                     Completion completion)
{
    execute(true, adType, states, std::move(completion));
}

void SuppressionRuleChecker::execute(bool forShow, const std::string& adType, const Json& states,
                                     Completion completion)
{
    if (!completion)
        return;
    // This path calls back on the caller's thread before returning, so callers must cope with both
    // an immediate and a later answer.
    if (mDisabled || std::find(mAdTypes.begin(), mAdTypes.end(), adType) == mAdTypes.end()) {
        completion(false);
        return;
    }
    // The task holds a strong reference, keeping the checker alive until evaluation ends; this
    // requires shared ownership, which create() provides.
    std::shared_ptr<SuppressionRuleChecker> self = shared_from_this();
    runInBackground([self, forShow, adType, states, completion = std::move(completion)]() {
        const std::string rules = jsonStringFromObject(self->mRules);
        // Times are read when the task runs, so an update made after the question was asked can
        // still count.
        const std::string params = jsonStringFromObject(self->stateParams(states));
        SuppressionAnswer answer;
        {
            std::lock_guard lock(evaluationMutex());
            answer = forShow ? canShowAd(adType, rules, params, self->mDebug)
                             : canLoadAd(adType, rules, params, self->mDebug);
        }
        if (answer.raised)
            adsLog(true, "JS log for Suppression rules, Exception: " + answer.exception);
        // Only a completed evaluation that disallows the ad gives true; raised with allowed false
        // still gives false.
        const bool suppress = !answer.raised && !answer.allowed;
        runOnMain([completion, suppress]() { completion(suppress); });
    });
}

} // namespace vokads
