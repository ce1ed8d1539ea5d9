#include "app/program/ProgramPush.h"

#include <atomic>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/net/UsageConsent.h"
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

void ProgramPush::Pump()
{
    // The support log is the main thread's.
    if (const int answered = Answers().registrations.load(); answered != mLoggedAnswers) {
        mLoggedAnswers = answered;
        ConnectionLog::LogInfo(__LINE__, "Push", "push registrations answered: " + std::to_string(answered));
    }
    if (const int failed = Answers().failures.load(); failed != mLoggedFailures) {
        mLoggedFailures = failed;
        ConnectionLog::LogInfo(__LINE__, "Push", "push registrations refused or lost: " + std::to_string(failed));
    }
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
    mRegisteredAllowed = allowed;
    // The birth month is the one the age check reported, if any. A player who keeps the game from
    // notifying has opted out, which the push service and tracking hear as such.
    if (*allowed)
        push->startWithUserAlias(alias, std::nullopt, false, &Answers());
    else
        push->startDisabledWithUserAlias(alias, std::nullopt, QZ::Torvin::QZDPPushConfig::kOptOut, false, &Answers());
}

} // namespace Tavo
