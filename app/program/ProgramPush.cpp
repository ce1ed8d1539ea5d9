#include "app/program/ProgramPush.h"

#include <optional>

#include "game/net/UsageConsent.h"
#include "sdk/torvin/push/TorvinPushKVL.h"

namespace Tavo {

void ProgramPush::Pump()
{
    // The registration names the player and the device: only with the player's yes to usage
    // sharing.
    if (mStarted || !mConsentFlowOver() || !UsageConsent::IsGiven())
        return;
    const std::shared_ptr<QZ::Torvin::TorvinPushKVLImpl> push = QZ::Torvin::TorvinPushKVLImpl::getComponent();
    if (!push || !push->hasService())
        return;
    const std::string alias = mPlayerId();
    if (alias.empty())
        return;
    mStarted = true;
    // The birth month is the one the age check reported, if any.
    push->startWithUserAlias(alias, std::nullopt, false, nullptr);
}

} // namespace Tavo
