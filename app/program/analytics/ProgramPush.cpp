#include "app/program/analytics/ProgramPush.h"

#include <atomic>
#include <ctime>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/net/UsageConsent.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/push/QZDPPushConfig.h"
#include "sdk/torvin/push/TorvinPushKVL.h"

namespace Tavo {

namespace {

// Counts the push service's answers; they arrive on the SDK's network thread. It lives as long
// as the process, as the SDK may still answer while the program ends.
class PushAnswers final : public QZ::Torvin::QZDPPushConnectionDelegate {
public:
    std::atomic<int> registrations{0};
    std::atomic<int> failures{0};

    void receivedRegistrationData(const std::string&, long) override { ++registrations; }
    void connectionError(const QZ::Torvin::TorvinError&) override { ++failures; }
};

PushAnswers& Answers()
{
    static PushAnswers* answers = new PushAnswers();
    return *answers;
}

}  // namespace

std::optional<PushStart> PushStartFor(const std::string& alias, std::optional<int64_t> storedBirthDate,
                                      const std::string& environment)
{
    if (alias.empty() || !storedBirthDate || *storedBirthDate == 0)
        return std::nullopt;
    const std::time_t stored = static_cast<std::time_t>(*storedBirthDate);
    std::tm utc{};
    // tm_year counts from 1900: the year 1 is -1899.
    if (!gmtime_r(&stored, &utc) || utc.tm_year < 1 - 1900)
        return std::nullopt;
    std::tm first{};
    first.tm_year = utc.tm_year;
    first.tm_mon = utc.tm_mon;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    const std::time_t local = std::mktime(&first);
    if (local == static_cast<std::time_t>(-1))
        return std::nullopt;
    return PushStart{static_cast<int64_t>(local), environment != "live"};
}

void ProgramPush::Pump()
{
    // The support log is the main thread's: the answers' thread only counts.
    const auto logChange = [](const std::atomic<int>& counter, int& logged, const char* what) {
        if (const int now = counter.load(); now != logged) {
            logged = now;
            ConnectionLog::LogInfo(__LINE__, "Push", std::string(what) + std::to_string(now));
        }
    };
    logChange(Answers().registrations, mLoggedAnswers, "push registrations answered: ");
    logChange(Answers().failures, mLoggedFailures, "push registrations refused or lost: ");
    // The registration names the player and the device: only with the player's yes to usage
    // sharing.
    if (!mConsentFlowOver() || !UsageConsent::IsGiven())
        return;
    const std::optional<bool> allowed = mPushAllowed();
    if (!allowed || allowed == mRegisteredAllowed)
        return;
    const std::shared_ptr<QZ::Torvin::TorvinPushKVLImpl> push = QZ::Torvin::TorvinPushKVLImpl::getComponent();
    if (!push || !push->hasService())
        return;
    const std::string alias = mPlayerId();
    if (alias.empty())
        return;
    // The environment the player services were started in (the build's choice).
    const std::optional<PushStart> start = PushStartFor(
        alias, mBirthDate(), QZ::Torvin::TorvinBase::configurationToName(QZ::Torvin::TorvinBase::getConfiguration()));
    if (!start) {
        if (!mToldNoBirthMonth)
            ConnectionLog::LogInfo(__LINE__, "Push", "push registration waits for the player's birth month");
        mToldNoBirthMonth = true;
        return;
    }
    mRegisteredAllowed = allowed;
    // A player who keeps the game from notifying has opted out, which the push service and
    // tracking hear as such.
    if (*allowed)
        push->startWithUserAlias(alias, start->birthDate, start->sandbox, &Answers());
    else
        push->startDisabledWithUserAlias(alias, start->birthDate, QZ::Torvin::QZDPPushConfig::kOptOut, start->sandbox,
                                         &Answers());
}

} // namespace Tavo
