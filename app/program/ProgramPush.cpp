#include "app/program/ProgramPush.h"

#include <optional>

#include "sdk/torvin/push/TorvinPushKVL.h"

namespace Tavo {

void ProgramPush::Pump()
{
    if (mStarted || !mConsentFlowOver || !mConsentFlowOver())
        return;
    const std::shared_ptr<QZ::Torvin::TorvinPushKVLImpl> push = QZ::Torvin::TorvinPushKVLImpl::getComponent();
    if (!push || !push->hasService())
        return;
    const std::string alias = mPlayerId ? mPlayerId() : std::string();
    if (alias.empty())
        return;
    mStarted = true;
    // The birth month is the one the age check reported, if any.
    push->startWithUserAlias(alias, std::nullopt, false, nullptr);
}

} // namespace Tavo
