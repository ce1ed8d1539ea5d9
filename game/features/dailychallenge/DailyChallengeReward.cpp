// The prizes of the daily challenge's star tiers.

#include "game/features/dailychallenge/DailyChallengeReward.h"

#include <cstring>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

// Saves, pays out and copies the two kinds of star-tier prize. The strings here are both what
// GetType returns and what Serialize writes as "type", so changing one also changes the saved
// form. Grant keeps no record of having paid: calling it twice pays twice.
const char* const kDailyChallengeRewardCoins = "coins";
const char* const kDailyChallengeRewardRareGem = "rareGemGrant";

bool DailyChallengeReward::IsRareGem() const
{
    // Compares the text, not the pointers, so an equal string stored elsewhere still matches.
    return std::strcmp(GetType(), kDailyChallengeRewardRareGem) == 0;
}

void DailyChallengeRewardCoins::Serialize(StructuredData& writer) const
{
    writer.BeginObject();
    writer.AddString("type", GetType());
    writer.AddInt64("value", mAmount);
    writer.EndObject();
}

std::string DailyChallengeRewardCoins::GetDisplayText() const
{
    return WideToUtf8String(FormatGroupedInt(mAmount));
}

bool DailyChallengeRewardCoins::Grant(IDailyChallengeGrants& grants) const
{
    // EarnCoins returns nothing, so the true below only means the call was made.
    grants.EarnCoins(mAmount, "DailyChallengeReward");
    return true;
}

std::unique_ptr<DailyChallengeReward> DailyChallengeRewardCoins::Clone() const
{
    return std::make_unique<DailyChallengeRewardCoins>(mAmount);
}

void DailyChallengeRewardRareGem::Serialize(StructuredData& writer) const
{
    writer.BeginObject();
    writer.AddString("type", GetType());
    // A string here but a number for coins, so "type" decides how "value" is read.
    writer.AddString("value", mGemId.c_str());
    writer.EndObject();
}

bool DailyChallengeRewardRareGem::Grant(IDailyChallengeGrants& grants) const
{
    grants.GrantRareGem(mGemId);
    return true;
}

std::unique_ptr<DailyChallengeReward> DailyChallengeRewardRareGem::Clone() const
{
    // The copy owns its own id string; a later SetString on either leaves the other unchanged.
    return std::make_unique<DailyChallengeRewardRareGem>(mGemId);
}

} // namespace Tavo
