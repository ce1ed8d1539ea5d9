/*
 * Answers the share popup from the player data and the rare gems object, and hands its share
 * request to the injected sender. Queries still answer when the object behind them is null: signed
 * out, an empty list or string, or the gem's own id as its display name. A finished round supplies
 * the gem through GetLastRoundGem, and StartRareGemShare clears the share flag once the request is
 * handed over.
 */
#include "app/program/raregems/ProgramRareGemShare.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "app/program/raregems/ProgramRareGems.h"

namespace Tavo {

ProgramRareGemShare::ProgramRareGemShare(PlayerDataCache* player, ProgramRareGems* gems, ShareSender send)
    : mPlayer(player), mGems(gems), mSend(std::move(send))
{
}

bool ProgramRareGemShare::IsPlayerLoggedIn()
{
    return mGems != nullptr && mGems->IsSocialLoggedIn();
}

std::vector<RareGemShareCandidate> ProgramRareGemShare::GetUsers()
{
    std::vector<RareGemShareCandidate> users;
    if (mPlayer == nullptr)
        return users;
    // No record is filtered here, not even one whose id equals GetOwnUserId.
    for (const PlayerRecord& record : mPlayer->mRecords)
        users.push_back({record.mId, record.mName, record.mProfilePicPath});
    return users;
}

std::string ProgramRareGemShare::GetOwnUserId()
{
    return mPlayer != nullptr ? mPlayer->GetCurrentUserId() : std::string();
}

std::string ProgramRareGemShare::GetLastRoundGem()
{
    return mGems != nullptr ? mGems->GetLastRoundGem() : std::string();
}

std::string ProgramRareGemShare::GetGemDisplayName(const std::string& gem)
{
    return mGems != nullptr ? WideToNarrowString(mGems->Tracker().GetRareGemDisplayName(gem)) : gem;
}

RareGemShareList::TelemetryContext ProgramRareGemShare::GetTelemetryContext()
{
    RareGemShareList::TelemetryContext context;
    context.coinBalance = CurrencyManager::GetInstance().GetBalance(0);
    context.deviceId = MetricsManager::GetInstance().GetDeviceId();
    context.userId = GetOwnUserId();
    return context;
}

void ProgramRareGemShare::TrackEvent(int32_t eventType, const RareGemShareList::Pairs& pairs)
{
    std::vector<std::pair<int, std::string>> slots(pairs.begin(), pairs.end());
    GetNetAppServices().TrackCustomEvent(eventType, slots);
}

void ProgramRareGemShare::StartRareGemShare(const std::vector<std::string>& ids)
{
    const std::string gem = GetLastRoundGem();
    // The friends' ids go only into the request.
    ConnectionLog::LogInfo(__LINE__, "RareGems",
                           "sharing " + gem + " with " + std::to_string(ids.size()) + " friends");
    // A missing sender, no last gem or an empty friend list sends nothing and leaves the share
    // flag set. After mSend returns the flag is cleared at once; the sender returns nothing, so
    // the request's outcome plays no part.
    if (!mSend || gem.empty() || ids.empty())
        return;
    mSend(gem, ids);
    if (mGems != nullptr)
        mGems->ClearShareFlag();
}

void ProgramRareGemShare::StartInviteFriends()
{
    ConnectionLog::LogInfo(__LINE__, "RareGems", "inviting friends: no social network in this program");
}

void ProgramRareGemShare::StartLogin()
{
    ConnectionLog::LogInfo(__LINE__, "RareGems", "connecting: no social network in this program");
}

}  // namespace Tavo
