#include "game/ingame/raregems/dynamic/DynamicRareGemPrize.h"

#include <algorithm>
#include <utility>

#include "TavoAppFramework/graphics/Graphics.h"

namespace Tavo {

const std::array<DynamicRareGemPrize::FallbackRow, DynamicRareGemPrize::kTileCount>
    DynamicRareGemPrize::kFallbackTable = {{
        {6, 1000, 10},
        {23, 1400, 14},
        {40, 2000, 20},
        {57, 2400, 24},
        {70, 4200, 42},
        {83, 15000, 150},
        {88, 30000, 300},
        {93, 40000, 400},
        {101, 65000, 650},
    }};

namespace {

// Ticks of the state entered after leaving `state`.
int32_t TicksAfter(int32_t state)
{
    switch (state) {
    case DynamicRareGemPrize::kPressed:
    case DynamicRareGemPrize::kPause:
    case DynamicRareGemPrize::kFold:
    case DynamicRareGemPrize::kShowPicked:
    case DynamicRareGemPrize::kFoldOthers: return 10;
    case DynamicRareGemPrize::kOpen: return 80;
    case DynamicRareGemPrize::kOpenOthers: return 300;
    case DynamicRareGemPrize::kRain: return 100;
    default: return 0;
    }
}

}  // namespace

DynamicRareGemPrize::DynamicRareGemPrize(IDynamicPrizeOwner* owner, RareGemRect tileGrid, RareGemPrizeRandom random)
    : mOwner(owner), mGrid(tileGrid), mRandom(random ? std::move(random) : DefaultPrizeRandom())
{
}

void DynamicRareGemPrize::UseFallbackTable()
{
    for (int32_t i = 0; i < kTileCount; ++i)
        mTiles[i] = {kFallbackTable[i].coins, kFallbackTable[i].shards};
    const int32_t a = mRandom(0, 99);
    mReward = {kFallbackTable.back().coins, kFallbackTable.back().shards};
    for (const FallbackRow& row : kFallbackTable) {
        if (row.bound > a) {
            mReward = {row.coins, row.shards};
            break;
        }
    }
    mHighestCoins = kFallbackTable.back().coins;
}

void DynamicRareGemPrize::Init(const RareGemDescriptor* descriptor)
{
    mPicked = -1;
    mGrand = false;
    mHighestCoins = 0;
    mReward = {};
    mState = kGrowIn;
    mTimer = 25;
    const RareGemPayout payout = PickRareGemPayout(descriptor, mRandom);
    if (payout.rows.size() == static_cast<size_t>(kTileCount) && payout.picked >= 0) {
        std::copy(payout.rows.begin(), payout.rows.end(), mTiles.begin());
        mReward = payout.rows[payout.picked];
        for (const RareGemReward& row : payout.rows)
            mHighestCoins = std::max(mHighestCoins, row.coins);
    } else {
        // Nine rows none of which can be picked also take the built-in table, so the tiles always
        // hold the reward that is paid.
        UseFallbackTable();
    }
    mGrand = mHighestCoins == mReward.coins;
}

void DynamicRareGemPrize::Update()
{
    if (mState == kWaitForPick) {
        if (mOwner && mOwner->IsRandomTesterRunning())
            RevealTile(mRandom(0, kTileCount - 1));
        else if (mOwner)
            mOwner->FadeBoardOverlay(true);
        return;
    }
    if (mState == kHandOver) {
        // The owner may let go of the prize at once: nothing of it is read after these calls.
        mState = kDone;
        IDynamicPrizeOwner* owner = mOwner;
        const RareGemReward reward = mReward;
        if (!owner)
            return;
        owner->RemovePrize(true);
        owner->FadeBoardOverlay(false);
        owner->SetEarnedRewards(reward);
        owner->RestoreBoardOverlay();
        return;
    }
    if (mState != kGrowIn && (mState < kPressed || mState > kSpinAway))
        return;
    if (mOwner)
        mOwner->FadeBoardOverlay(mState != kSpinAway);
    --mTimer;
    if (mTimer >= 1)
        return;
    const int32_t left = mState;
    mState = left + 1;
    mTimer = TicksAfter(left);
    if (!mOwner)
        return;
    if (left == kFold)
        mOwner->PlayGemSound(mGrand ? "Play_DynamicGem_Prize_Reward_Grand" : "Play_DynamicGem_Prize_Reward_Normal");
    else if (left == kShowPicked)
        mOwner->PlayGemSound("Play_DynamicGem_Prize_Flip_Card");
}

void DynamicRareGemPrize::RevealTile(int32_t index)
{
    if (mState != kWaitForPick || index < 0 || index >= kTileCount)
        return;
    mPicked = index;
    if (mOwner)
        mOwner->PlayGemSound("Play_DynamicGem_Prize_Flip_Card");
    for (int32_t i = 0; i < kTileCount; ++i)
        if (mTiles[i].coins == mReward.coins)
            std::swap(mTiles[i], mTiles[mPicked]);
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t i = 0; i < kTileCount; ++i) {
            if (mTiles[i].coins == mReward.coins) {
                if (i != mPicked)
                    std::swap(mTiles[i], mTiles[mPicked]);
                continue;
            }
            const int32_t r = std::clamp(mRandom(0, kTileCount - 1), 0, kTileCount - 1);
            if (r != mPicked)
                std::swap(mTiles[i], mTiles[r]);
        }
    }
    mState = kPressed;
    mTimer = 10;
}

RareGemRect DynamicRareGemPrize::GetTileRect(int32_t index) const
{
    const float cellW = mGrid.width / 3.0f;
    const float cellH = mGrid.height / 3.0f;
    // A tile leaves a tenth of its cell free around it.
    const float gapX = cellW * 0.05f;
    const float gapY = cellH * 0.05f;
    return {mGrid.x + (index % 3) * cellW + gapX, mGrid.y + (index / 3) * cellH + gapY, cellW - 2 * gapX,
            cellH - 2 * gapY};
}

void DynamicRareGemPrize::MouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    if (mState != kWaitForPick)
        return;
    for (int32_t i = 0; i < kTileCount; ++i) {
        const RareGemRect r = GetTileRect(i);
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            RevealTile(i);
            return;
        }
    }
}

void DynamicRareGemPrize::Draw(Graphics* graphics)
{
    if (!graphics || mState > kSpinAway)
        return;
    for (int32_t i = 0; i < kTileCount; ++i)
        DrawTile(graphics, i);
}

void DynamicRareGemPrize::DrawTile(Graphics* graphics, int32_t index)
{
    // Stand-in tiles until the gem's tile pictures are drawn: the back in deep blue, the fronts in
    // gold (grand), green (picked) or silver, sized and faded as the prize's states move them.
    const bool picked = index == mPicked;
    const bool grand = mTiles[index].coins == mHighestCoins;
    const bool back = mState <= kFold || (mState <= kFoldOthers && !picked);
    float width = 1.0f;
    float alpha = 1.0f;
    float drop = 0.0f;
    switch (mState) {
    case kGrowIn:
    case kWaitForPick: width = 1.0f - mTimer / 25.0f; break;
    case kPressed: width = picked ? 0.9f : 1.0f; break;
    case kFold: width = picked ? mTimer / 10.0f : 1.0f; break;
    case kOpen: width = picked ? 1.0f - mTimer / 10.0f : 1.0f; break;
    case kFoldOthers: width = picked ? 1.0f : mTimer / 10.0f; break;
    case kOpenOthers: width = picked ? 1.0f : 1.0f - mTimer / 10.0f; break;
    case kSpinAway:
        alpha = mTimer / 100.0f;
        drop = (1.0f - alpha) * mGrid.height;
        break;
    default: break;
    }
    const float height = (mState == kGrowIn || mState == kWaitForPick) ? width : 1.0f;
    const RareGemRect r = GetTileRect(index);
    const float w = r.width * std::max(width, 0.0f);
    const float h = r.height * std::max(height, 0.0f);
    Color color = back ? Color(30, 50, 140) : grand ? Color(230, 190, 40) : picked ? Color(60, 180, 80) : Color(190, 190, 200);
    color.mAlpha = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    graphics->SetColor(color);
    graphics->FillRect(static_cast<int>(r.x + (r.width - w) / 2), static_cast<int>(r.y + (r.height - h) / 2 + drop),
                       static_cast<int>(w), static_cast<int>(h));
}

}  // namespace Tavo
