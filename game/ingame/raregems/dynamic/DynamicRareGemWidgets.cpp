#include "game/ingame/raregems/dynamic/DynamicRareGemWidgets.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/graphics/Graphics.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemRulesSetup.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/ingame/board/GameBoard.h"

namespace Tavo {

std::string TimeAddedText(int32_t seconds)
{
    char text[64];
    if (seconds < 60)
        std::snprintf(text, sizeof text, "%d SECONDS ADDED", seconds);
    else if (seconds < 120)
        std::snprintf(text, sizeof text, "%d:%02d MINUTE ADDED", 1, seconds - 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d MINUTES ADDED", seconds / 60, seconds % 60);
    return text;
}

DynamicBaseWidget::DynamicBaseWidget(GameBoard* board, const RareGemConfig* config,
                                     RareGemDescriptorLookup descriptors, RareGemPrizeRandom random)
    : RareGemWidget(board), mConfig(config), mDescriptors(std::move(descriptors)),
      mRandom(random ? std::move(random) : DefaultPrizeRandom())
{
}

DynamicBaseWidget::~DynamicBaseWidget() = default;

void DynamicBaseWidget::SetUpFromRules()
{
    mRules = nullptr;
    if (!mBoard || !mConfig)
        return;
    KruspCore::RareDuduLogic* registry = mBoard->GetEngine().GetRareDuduLogic();
    const std::string id = mBoard->GetActiveRareGemName();
    if (!registry || id.empty() || KruspCore::HasBuiltInRareGemRules(id))
        return;
    KruspCore::RGLogic* rules = registry->FindRareGem(id);
    if (!rules)
        rules = registry->GetOrCreateDynamic(id);
    if (!rules || !rules->IsDynamic())
        return;
    KruspCore::ApplyRareGemConfig(*mConfig, *rules, nullptr);
    mRules = rules;
}

void DynamicBaseWidget::StartPrestige()
{
    if (mPrestigeState != kPrestigeNone)
        return;
    // No prestige animation is here for a configured gem: the show goes straight to the prize.
    mPrestigeState = kPrestigeFinished;
    if (!CreatePrize())
        EndFinale();
}

bool DynamicBaseWidget::IsBusy() const
{
    return mPrize != nullptr && mPrize->GetState() <= DynamicRareGemPrize::kDone;
}

bool DynamicBaseWidget::CreatePrize()
{
    if (!mConfig || !mConfig->IsScratchPrize() || mPrize)
        return false;
    RareGemRect grid;
    if (mBoard) {
        const float width = mBoard->GetCellWidth() * 8.0f;
        const float height = mBoard->GetCellHeight() * 8.0f;
        grid = {width / 8.0f, height / 8.0f, width * 0.75f, height * 0.75f};
    }
    mPrize = std::make_unique<DynamicRareGemPrize>(this, grid, mRandom);
    const std::string id = mRules ? mRules->GetId() : mConfig->gemId;
    mPrize->Init(mDescriptors ? mDescriptors(id) : nullptr);
    PlayGemSound("Play_DynamicGem_Prize_Appear");
    return true;
}

std::string DynamicBaseWidget::GetSoundName(const std::string& eventName) const
{
    return mConfig ? mConfig->GetSoundName(eventName) : std::string();
}

void DynamicBaseWidget::PlayGemSound(const std::string& eventName)
{
    const std::string name = GetSoundName(eventName);
    if (!name.empty())
        PostSound(name);
}

void DynamicBaseWidget::Update()
{
    mRetiredPrize.reset();
    if (mPrize)
        mPrize->Update();
    if (!mOverlayRaised && !mPrize)
        FadeBoardOverlay(false);
}

void DynamicBaseWidget::Draw(Graphics* graphics)
{
    if (!graphics)
        return;
    if (mOverlayFade > 0.0f && mBoard) {
        graphics->SetColor(Color(0, 0, 0, static_cast<int>(192.0f * mOverlayFade)));
        graphics->FillRect(0, 0, static_cast<int>(mBoard->GetCellWidth() * 8.0f),
                           static_cast<int>(mBoard->GetCellHeight() * 8.0f));
    }
    if (mPrize)
        mPrize->Draw(graphics);
}

void DynamicBaseWidget::OnBoardMouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    if (mPrize)
        mPrize->MouseDown(x, y, 0);
}

void DynamicBaseWidget::FadeBoardOverlay(bool raise)
{
    if (raise)
        mOverlayRaised = true;
    mOverlayFade = raise ? std::min(mOverlayFade + 0.05f, 1.0f) : std::max(mOverlayFade - 0.02f, 0.0f);
}

void DynamicBaseWidget::RemovePrize(bool endFinale)
{
    if (endFinale)
        EndFinale();
    mRetiredPrize = std::move(mPrize);
}

void DynamicBaseWidget::SetEarnedRewards(const RareGemReward& reward)
{
    mEarned = reward;
    if (!mBoard || mBoard->GetEngine().IsReplaying() || reward.coins <= 0)
        return;
    if (KruspCore::CoinTokenLogic* coins = mBoard->GetEngine().GetCoinTokenLogic())
        coins->AddOffBoardCoin(static_cast<int>(std::min<int64_t>(reward.coins, INT32_MAX)));
}

bool DynamicBaseWidget::IsRandomTesterRunning()
{
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    return mBoard && mBoard->GetMonkey() != nullptr;
#else
    return false;
#endif
}

void DynamicBaseWidget::EndFinale()
{
    if (mRules)
        mRules->EndFinale();
}

// ---- tokens -------------------------------------------------------------------------------------

void TokenDynamicRareGemWidget::SetUp()
{
    // The record's token settings reach the rules object with the rest of the record.
    SetUpFromRules();
}

bool TokenDynamicRareGemWidget::IsCoinToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenCoin;
}

bool TokenDynamicRareGemWidget::IsGiftToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenGift;
}

bool TokenDynamicRareGemWidget::IsTimeToken() const
{
    return mConfig && mConfig->tokenType == KruspCore::RGLogic::kTokenTime;
}

int64_t TokenDynamicRareGemWidget::TokenWorth(bool coins) const
{
    if (!mBoard)
        return 0;
    const KruspCore::KruspLogic& engine = mBoard->GetEngine();
    const KruspCore::RareGemTokenLogic* tokens = engine.GetRareGemTokenLogic();
    const KruspCore::RareDuduLogic* registry = engine.GetRareDuduLogic();
    if (!tokens || !registry)
        return 0;
    const int count = tokens->GetTokensCollected();
    return coins ? registry->GetActiveTokenCoins(count) : registry->GetActiveTokenShards(count);
}

}  // namespace Tavo
