/*
 * Runs a scratch-off prize of nine tiles, from growing in through the pick and the reveal to
 * handing the reward to the owner. Init fixes the reward before a tile can be tapped, and
 * RevealTile rearranges the tiles so that the tapped one holds it. Update steps mState forward as
 * mTimer runs out, and the drawing methods derive size, turn, fade and picture from those two
 * values alone. Places come from a built scene if BuildScene succeeded, else from a grid computed
 * out of mGrid. When the last animation is over, the owner is told to remove the prize and
 * receives the reward.
 */
#include "game/ingame/raregems/dynamic/DynamicRareGemPrize.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/widgets/CoinFountain.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

// Each row holds a bound, coins and shards. UseFallbackTable takes the first row whose bound
// exceeds a roll from 0 to 99, so bounds must rise and a row's chance is its distance from the
// bound before: 6, 17, 17, 17, 13, 13, 5, 5 and, for rolls 93 to 99, 7 percent. The coin values
// must differ, because RevealTile finds the reward by its coins.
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
    // Looked up by the state being left, so each value is the length of the state after it. The
    // lengths must match the divisors in DrawTile: a state drawn with mTimer / 10 needs 10 ticks
    // here, the one drawn with mTimer / 100 needs 100.
    switch (state) {
    case DynamicRareGemPrize::kPressed:
    case DynamicRareGemPrize::kPause:
    case DynamicRareGemPrize::kFold:
    case DynamicRareGemPrize::kShowPicked:
    case DynamicRareGemPrize::kFoldOthers: return 10;
    // This is how long the picked tile is shown alone, before the others begin to fold.
    case DynamicRareGemPrize::kOpen: return 80;
    case DynamicRareGemPrize::kOpenOthers: return 300;
    case DynamicRareGemPrize::kRain: return 100;
    // Leaving kGrowIn gives 0, which DrawTile's 1 - mTimer / 25 turns into full size for the whole
    // wait.
    default: return 0;
    }
}

}  // namespace

// An empty random source is replaced by the default, so the rolls below call mRandom without
// testing it. The owner is used again in the destructor and so has to outlive the prize.
DynamicRareGemPrize::DynamicRareGemPrize(IDynamicPrizeOwner* owner, RareGemRect tileGrid, RareGemPrizeRandom random)
    : mOwner(owner), mGrid(tileGrid), mRandom(random ? std::move(random) : DefaultPrizeRandom())
{
    // A crash while the picker shows names it.
    if (mOwner)
        mOwner->SetCrashReportValue(kCrashKey, kCrashValue);
}

DynamicRareGemPrize::~DynamicRareGemPrize()
{
    if (mOwner)
        mOwner->SetCrashReportValue(kCrashKey, "");
    // The scene's elements are the prize's own.
    RemoveAllWidgets(true, true);
}

// Works once per prize: with a scene already there it returns false and changes nothing. The nine
// tile buttons are required; header, amount labels and coin shower are optional and tested where
// they are used.
bool DynamicRareGemPrize::BuildScene(ISceneBuilder* builder, float boardX, float boardY, int screenWidth,
                                     int screenHeight)
{
    if (!builder || HasScene() || !builder->CreateScene(kScene, this, this))
        return false;
    mScene = builder;
    for (int32_t i = 0; i < kTileCount; ++i) {
        // Scene names count from 1 and the array from 0, so ".tile_1" is index 0. An element of
        // another type counts as missing, since the cast gives null.
        mTileButtons[i] = dynamic_cast<UIButton*>(FindElement(".tile_" + std::to_string(i + 1)));
        if (!mTileButtons[i]) {
            // Without its nine tiles the scene is no grid: the computed one stays.
            mTileButtons.fill(nullptr);
            return false;
        }
    }
    // The prize draws its tiles and title itself.
    for (UIButton* button : mTileButtons)
        button->SetVisible(false);
    mHeader = FindElement(".header");
    if (mHeader)
        mHeader->SetVisible(false);
    mGrandHeader = dynamic_cast<UIText*>(FindElement(".header_grand_prize"));
    // The first index of mCarries is 1 for the grand layout, the second 0 for coins and 1 for
    // shards. The grand coin label, for example, is found at
    // ".coincarry_grandprize.img_coin2.l_coinsearned".
    for (int grand = 0; grand < 2; ++grand) {
        const std::string suffix = grand ? "_grandprize" : "";
        const std::string groups[] = {".coincarry" + suffix, ".shardcarry" + suffix};
        const std::string icons[] = {".img_coin2", ".img_shard2"};
        for (int kind = 0; kind < 2; ++kind) {
            Carry& carry = mCarries[grand][kind];
            carry.group = FindElement(groups[kind]);
            carry.icon = dynamic_cast<UIImage*>(FindElement(groups[kind] + icons[kind]));
            carry.label = dynamic_cast<UIText*>(FindElement(groups[kind] + icons[kind] + ".l_coinsearned"));
        }
    }
    auto* shower = dynamic_cast<UIImage*>(FindElement(".golden_shower"));
    Image* coin = shower ? shower->mImageComponent.mImage : nullptr;
    if (coin) {
        auto* rain = new UIImage();
        rain->mImageComponent.SwitchImage(coin);
        rain->Resize(0, 0, coin->GetWidth(), coin->GetHeight());
        mFountain = std::make_unique<CoinFountain>(rain);
        mFountain->Resize(0, 0, screenWidth, screenHeight);
        // The fountain is as large as the screen but is drawn in the board's coordinates, so the
        // board's position is taken off again, and the shower picture's width as well: a board at
        // x 160 and a picture 40 wide give -200.
        mFountainX = -(boardX + static_cast<float>(shower->mWidth));
        mFountainY = -boardY;
        mSceneFountain = true;
    }
    return true;
}

UIBase* DynamicRareGemPrize::FindElement(const std::string& path)
{
    if (!mScene)
        return nullptr;
    UIBase* element = mScene->GetObject(path, this);
    // The builder answers a shared placeholder for a path it does not find.
    return element && !element->IsNullObject() ? element : nullptr;
}

// Adds up positions through the parents and stops before the prize's own, which gives the place in
// the coordinates the prize draws in. A null element gives the default point.
WidgetPoint DynamicRareGemPrize::OffsetOf(const UIBase* element) const
{
    WidgetPoint at;
    for (const WidgetContainer* w = element; w && w != this; w = w->GetParent()) {
        at.x += w->GetPos().x;
        at.y += w->GetPos().y;
    }
    return at;
}

RareGemRect DynamicRareGemPrize::GetTileGridRect() const
{
    if (!HasScene())
        return mGrid;
    // Tiles 0, 2 and 8 are the top left, top right and bottom right corners. With the first at x
    // 10 and the third at x 150 and 60 wide, the grid is 150 + 60 - 10 = 200 wide.
    const WidgetPoint first = OffsetOf(mTileButtons[0]);
    const WidgetPoint third = OffsetOf(mTileButtons[2]);
    const WidgetPoint last = OffsetOf(mTileButtons[8]);
    return {static_cast<float>(first.x), static_cast<float>(first.y),
            static_cast<float>(third.x + mTileButtons[2]->mWidth - first.x),
            static_cast<float>(last.y + mTileButtons[8]->mHeight - first.y)};
}

// Belongs before BuildScene when both are used: this drops any fountain already made, while
// BuildScene puts its screen-wide one in place of the one made here. mSceneFountain, by which Draw
// chooses the offset, is not touched here.
void DynamicRareGemPrize::SetArt(const Art& art, RareGemRect rainArea)
{
    mArt = art;
    mRainArea = rainArea;
    mFountain.reset();
    // Without a coin picture there is no fountain; Update and Draw test for that, and the states
    // run on with the same timing.
    if (!art.coin)
        return;
    auto* coin = new UIImage();
    coin->mImageComponent.SwitchImage(art.coin);
    coin->Resize(0, 0, art.coin->GetWidth(), art.coin->GetHeight());
    mFountain = std::make_unique<CoinFountain>(coin);
    mFountain->Resize(0, 0, static_cast<int>(rainArea.width), static_cast<int>(rainArea.height));
}

// Fills the tiles in table order and rolls the reward. A roll of 50 passes the bounds 6, 23 and 40
// and stops at 57, which pays 2400 coins and 24 shards.
void DynamicRareGemPrize::UseFallbackTable()
{
    for (int32_t i = 0; i < kTileCount; ++i)
        mTiles[i] = {kFallbackTable[i].coins, kFallbackTable[i].shards};
    const int32_t a = mRandom(0, 99);
    // The last row is the starting value, so a reward is set even if a roll is higher than every
    // bound.
    mReward = {kFallbackTable.back().coins, kFallbackTable.back().shards};
    for (const FallbackRow& row : kFallbackTable) {
        if (row.bound > a) {
            mReward = {row.coins, row.shards};
            break;
        }
    }
    mHighestCoins = kFallbackTable.back().coins;
}

// Starts the prize over: clears the pick, restarts the 25 ticks of growing in and settles tiles
// and reward. It has to run before the tiles are drawn or tapped, as both read what it sets.
void DynamicRareGemPrize::Init(const RareGemDescriptor* descriptor)
{
    mPicked = -1;
    mGrand = false;
    mHighestCoins = 0;
    mReward = {};
    mState = kGrowIn;
    mTimer = 25;
    const RareGemPayout payout = PickRareGemPayout(descriptor, mRandom);
    // The descriptor's rows are used only if there are exactly nine and one was picked, because
    // every tile needs a row and the reward must be among them.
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
    // Judged by coins alone, the same test the drawing uses for a tile, so the reward sound agrees
    // with the picture on the picked tile.
    mGrand = mHighestCoins == mReward.coins;
}

// One call is one tick. After a pick the timed states last 10, 10, 10, 10, 80, 10, 10, 300 and 100
// ticks, so 540 updates pass and the next one pays the reward.
void DynamicRareGemPrize::Update()
{
    // Waiting has no time limit: mTimer is not touched, and only RevealTile leads out of this
    // state, called by a tap or, while the random tester runs, from here.
    if (mState == kWaitForPick) {
        if (mOwner && mOwner->IsRandomTesterRunning())
            RevealTile(mRandom(0, kTileCount - 1));
        else if (mOwner)
            mOwner->FadeBoardOverlay(true);
        return;
    }
    // The state is set to kDone before the owner is called, so an update arriving during or after
    // these calls cannot pay twice. Owner and reward are copied to locals because the first call
    // may already destroy this object.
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
    // Lets only timed states through; in kDone an update does nothing.
    if (mState != kGrowIn && (mState < kPressed || mState > kSpinAway))
        return;
    // The board stays dimmed through the whole reveal, and the fade back begins along with the
    // tiles spinning away.
    if (mOwner)
        mOwner->FadeBoardOverlay(mState != kSpinAway);
    if (mFountain && (mState == kRain || mState == kSpinAway))
        mFountain->Update();
    --mTimer;
    if (mTimer >= 1)
        return;
    // States follow each other by number, so their order in the enum is the order of play. A state
    // put in between needs its length in TicksAfter, under the state before it.
    const int32_t left = mState;
    mState = left + 1;
    mTimer = TicksAfter(left);
    if (mState == kWaitForPick)
        ConnectionLog::LogInfo(__LINE__, "RareGem", "the scratch-off prize waits for the pick");
    else if (mState == kRain)
        ConnectionLog::LogInfo(__LINE__, "RareGem", "the scratch-off prize shows every tile");
    // The coins start as kRain begins and keep being updated through kSpinAway.
    if (left == kOpenOthers && mFountain)
        mFountain->Start(0, 350, 5, 10, false);
    if (!mOwner)
        return;
    // Sounds hang on the state being left: the reward sound plays as the picked tile starts to
    // open, the card sound as the other tiles start to fold.
    if (left == kFold)
        mOwner->PlayGemSound(mGrand ? "Play_DynamicGem_Prize_Reward_Grand" : "Play_DynamicGem_Prize_Reward_Normal");
    else if (left == kShowPicked)
        mOwner->PlayGemSound("Play_DynamicGem_Prize_Flip_Card");
}

// The tap chooses the place, not the prize: mReward stays as Init set it and is moved under the
// tapped tile. Ignored outside the wait or for an index that is not a tile, so a second tap cannot
// change the pick.
void DynamicRareGemPrize::RevealTile(int32_t index)
{
    if (mState != kWaitForPick || index < 0 || index >= kTileCount)
        return;
    mPicked = index;
    if (mOwner)
        mOwner->PlayGemSound("Play_DynamicGem_Prize_Flip_Card");
    // Brings the reward to the picked tile. If it lies in tile 2 and tile 5 is tapped, the two
    // trade places; if it is there already, the tile is swapped with itself, which changes
    // nothing.
    for (int32_t i = 0; i < kTileCount; ++i)
        if (mTiles[i].coins == mReward.coins)
            std::swap(mTiles[i], mTiles[mPicked]);
    // Shuffles the remaining tiles in three passes while all still show their backs. The picked
    // tile is never given away: with tile 4 picked, a roll of 4 for tile 0 is skipped, while a
    // roll of 7 exchanges tiles 0 and 7.
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t i = 0; i < kTileCount; ++i) {
            if (mTiles[i].coins == mReward.coins) {
                if (i != mPicked)
                    std::swap(mTiles[i], mTiles[mPicked]);
                continue;
            }
            // The clamp keeps the index inside the array even if the random source answers outside
            // the range asked for.
            const int32_t r = std::clamp(mRandom(0, kTileCount - 1), 0, kTileCount - 1);
            if (r != mPicked)
                std::swap(mTiles[i], mTiles[r]);
        }
    }
    mState = kPressed;
    mTimer = 10;
}

// Gives the tile at rest, without the scaling, drop or turn added in drawing. MouseDown and the
// drawing share it, so a tap lands on what is seen.
RareGemRect DynamicRareGemPrize::GetTileRect(int32_t index) const
{
    if (HasScene() && index >= 0 && index < kTileCount) {
        const WidgetPoint at = OffsetOf(mTileButtons[index]);
        return {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(mTileButtons[index]->mWidth),
                static_cast<float>(mTileButtons[index]->mHeight)};
    }
    const float cellW = mGrid.width / 3.0f;
    const float cellH = mGrid.height / 3.0f;
    // A tile leaves a tenth of its cell free around it.
    const float gapX = cellW * 0.05f;
    const float gapY = cellH * 0.05f;
    // Tiles are numbered row by row. In a grid 300 by 300, index 5 is column 2 of row 1: 205 from
    // the left, 105 from the top and 90 by 90 in size.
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
        // The right and bottom edges do not belong to the tile, so tiles that touch never both
        // claim a point. A tap in the gap between tiles picks nothing and the wait goes on.
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            RevealTile(i);
            return;
        }
    }
}

// The picture changes when a tile has been folded to its narrowest: after kFold for the picked
// one, after kFoldOthers for the rest. During kShowPicked, only the picked tile shows its front.
bool DynamicRareGemPrize::ShowsBack(int32_t index) const
{
    return mState <= kFold || (mState <= kFoldOthers && index != mPicked);
}

Image* DynamicRareGemPrize::GetTileImage(int32_t index) const
{
    if (ShowsBack(index))
        return mArt.back;
    // Tested before the pick, so a picked tile with the highest coins shows the jackpot front, not
    // the chosen one.
    if (mTiles[index].coins == mHighestCoins)
        return mArt.frontJackpot;
    return index == mPicked ? mArt.frontChosen : mArt.frontNormal;
}

// Only reads the state and never advances it. Nothing is drawn once kSpinAway is over, so the
// update that hands over the reward finds the picture already gone.
void DynamicRareGemPrize::Draw(Graphics* graphics)
{
    if (!graphics || mState > kSpinAway)
        return;
    // Drawn before the tiles, so the coins fall behind them.
    if (mFountain && (mState == kRain || mState == kSpinAway)) {
        graphics->PushState();
        if (mSceneFountain)
            graphics->TranslateF(mFountainX, mFountainY);
        else
            graphics->Translate(static_cast<int>(mRainArea.x), static_cast<int>(mRainArea.y));
        mFountain->Draw(graphics);
        graphics->PopState();
    }
    for (int32_t i = 0; i < kTileCount; ++i)
        DrawTile(graphics, i);
    DrawHeader(graphics);
}

void DynamicRareGemPrize::DrawHeader(Graphics* graphics)
{
    if (HasScene()) {
        DrawSceneHeader(graphics);
        return;
    }
    Image* header = mArt.header;
    if (!header || header->GetWidth() <= 0 || header->GetHeight() <= 0)
        return;
    // Grows from 0 to 1 over the 25 ticks of kGrowIn and shrinks back over the 100 of kSpinAway: 5
    // ticks left give 0.8 in the first and 0.05 in the second. It drives size and fade together.
    const float grow = mState == kSpinAway ? mTimer / 100.0f : mState == kGrowIn ? 1.0f - mTimer / 25.0f : 1.0f;
    if (grow <= 0.0f)
        return;
    // The title stands in the band above the grid, a sixth of the grid's height.
    const float band = mGrid.height / 6.0f;
    // The title is fitted by height and its width follows: a grid 300 high leaves a band of 50, so
    // a picture 100 high is drawn at 0.5 when fully grown.
    const float scale = grow * band / static_cast<float>(header->GetHeight());
    TavoTransform2D transform;
    transform.Scale(scale, scale);
    graphics->PushState();
    graphics->SetColorizeImages(true);
    graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(grow * 255.0f), 0, 255)));
    graphics->DrawImageTransformF(header, transform, mGrid.x + mGrid.width / 2.0f, mGrid.y - band / 2.0f);
    graphics->PopState();
}

// Works out the tile's look for the current tick, then draws it through the scene button or
// straight from the computed rectangle. Width and height are factors of the resting size, so 1
// means unchanged.
void DynamicRareGemPrize::DrawTile(Graphics* graphics, int32_t index)
{
    const bool picked = index == mPicked;
    const bool grand = mTiles[index].coins == mHighestCoins;
    float width = 1.0f;
    float height = 1.0f;
    float alpha = 1.0f;
    float drop = 0.0f;
    float rotation = 0.0f;
    bool amounts = false;
    switch (mState) {
    case kGrowIn:
    case kWaitForPick: width = height = 1.0f - mTimer / 25.0f; break;
    case kPressed: width = height = picked ? 0.9f : 1.0f; break;
    // Only the width shrinks while the height stays, so the tile seems to turn about its upright
    // axis. kOpen widens it again with the front showing.
    case kFold: width = picked ? mTimer / 10.0f : 1.0f; break;
    case kOpen:
        width = picked ? 1.0f - mTimer / 10.0f : 1.0f;
        amounts = picked;
        break;
    case kShowPicked: amounts = picked; break;
    case kFoldOthers:
        width = picked ? 1.0f : mTimer / 10.0f;
        amounts = picked;
        break;
    case kOpenOthers:
        width = picked ? 1.0f : 1.0f - mTimer / 10.0f;
        amounts = true;
        break;
    case kRain: amounts = true; break;
    case kSpinAway:
        // With 75 ticks left, alpha is 0.75, the tile has fallen a quarter of the way and turned
        // by 90 degrees. A negative mDropDistance means none was set, and the grid's height is
        // used.
        alpha = mTimer / 100.0f;
        drop = (1.0f - alpha) * (mDropDistance >= 0.0f ? mDropDistance : mGrid.height);
        // Odd tiles turn one way, even tiles the other.
        rotation = (1.0f - alpha) * 360.0f * (index % 2 == 1 ? 1.0f : -1.0f);
        amounts = true;
        break;
    default: break;
    }
    // The picked and the grand tiles stand out once they show, the others step back.
    if (mState >= kRain || (picked && mState >= kShowPicked)) {
        const float emphasis = grand || picked ? 1.1f : 0.9f;
        width *= emphasis;
        height *= emphasis;
    }
    width = std::max(width, 0.0f);
    height = std::max(height, 0.0f);
    const int shade = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    const RareGemRect r = GetTileRect(index);
    const float centreX = r.x + r.width / 2.0f;
    const float centreY = r.y + r.height / 2.0f + drop;
    Image* image = GetTileImage(index);
    if (HasScene()) {
        DrawSceneTile(graphics, index, mTileButtons[index], image, width, height, shade, drop, rotation);
        // Stored before the amounts are drawn, because DrawSceneAmounts takes its scale from this
        // member.
        mTileScale = std::min(width, height);
        // Amounts stay hidden until the tile is more than half open: in kOpen with 5 ticks left
        // the width is 0.5 and nothing shows, with 4 left it is 0.6 and they appear. Without a
        // reference tile the plain layout is used instead.
        if (amounts && width > 0.5f && !DrawSceneAmounts(graphics, index, shade))
            DrawAmounts(graphics, index, centreX, centreY, std::min(width, height), shade);
        return;
    }
    graphics->PushState();
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0) {
        TavoTransform2D transform;
        transform.Scale(width * r.width / static_cast<float>(image->GetWidth()),
                        height * r.height / static_cast<float>(image->GetHeight()));
        if (rotation != 0.0f)
            transform.RotateDeg(rotation);
        graphics->SetColorizeImages(true);
        graphics->SetColor(Color(255, 255, 255, shade));
        graphics->DrawImageTransformF(image, transform, centreX, centreY);
    } else {
        // No picture: a plain tile, the back in deep blue, the fronts in gold (grand), green
        // (picked) or silver.
        Color color = ShowsBack(index) ? Color(30, 50, 140) : grand ? Color(230, 190, 40) : picked ? Color(60, 180, 80) : Color(190, 190, 200);
        color.mAlpha = shade;
        graphics->SetColor(color);
        const float w = r.width * width;
        const float h = r.height * height;
        // The rotation is not applied here, so a plain tile falls and fades without turning.
        graphics->FillRect(static_cast<int>(centreX - w / 2), static_cast<int>(centreY - h / 2), static_cast<int>(w),
                           static_cast<int>(h));
    }
    graphics->PopState();
    if (amounts && width > 0.5f)
        DrawAmounts(graphics, index, centreX, centreY, std::min(width, height), shade);
}

// Moves the origin to the tile's centre, with the drop added, so the bounds run evenly to both
// sides of zero and the resized picture stays centred. BuildScene hid the button, so it appears
// only through this direct call.
void DynamicRareGemPrize::DrawSceneTile(Graphics* graphics, int32_t index, UIButton* button, Image* image, float width,
                                        float height, int alpha, float drop, float rotation)
{
    const WidgetPoint at = OffsetOf(button);
    const float w = static_cast<float>(button->mWidth) * width;
    const float h = static_cast<float>(button->mHeight) * height;
    graphics->PushState();
    graphics->TranslateF(static_cast<float>(at.x) + button->mWidth / 2.0f,
                         static_cast<float>(at.y) + button->mHeight / 2.0f + drop);
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0) {
        // The tile button shows the picture, scaled and turned about its centre.
        ImageComponent& face = button->upImage;
        face.SwitchImage(image);
        face.mBounds =
            Rect(static_cast<int>(-w / 2.0f), static_cast<int>(-h / 2.0f), static_cast<int>(w), static_cast<int>(h));
        face.mRotation = rotation;
        face.SetTint(Color(255, 255, 255, alpha));
        button->currentImage = &face;
        button->Draw(graphics);
    } else {
        // No picture: a plain tile, the back in deep blue, the fronts in gold (grand), green
        // (picked) or silver.
        const bool grand = mTiles[index].coins == mHighestCoins;
        Color color = ShowsBack(index)   ? Color(30, 50, 140)
                      : grand            ? Color(230, 190, 40)
                      : index == mPicked ? Color(60, 180, 80)
                                         : Color(190, 190, 200);
        color.mAlpha = alpha;
        graphics->SetColor(color);
        graphics->FillRect(static_cast<int>(-w / 2.0f), static_cast<int>(-h / 2.0f), static_cast<int>(w),
                           static_cast<int>(h));
    }
    graphics->PopState();
}

void DynamicRareGemPrize::DrawSceneHeader(Graphics* graphics)
{
    UIBase* header = mHeader;
    Image* title = mArt.header;
    if (!header || !title || title->GetWidth() <= 0 || title->GetHeight() <= 0 || mState > kSpinAway)
        return;
    // The element serves only for its place and size; the title picture is drawn in its stead.
    header->SetVisible(false);
    const float grow = mState == kSpinAway ? mTimer / 100.0f : mState == kGrowIn ? 1.0f - mTimer / 25.0f : 1.0f;
    const float height = grow * static_cast<float>(header->mHeight);
    // The width follows from the picture's proportions: a header 40 high with a title of 300 by
    // 100 gives 120, which is then centred on the element.
    const float width = height * static_cast<float>(title->GetWidth()) / static_cast<float>(title->GetHeight());
    if (height < 1.0f || width < 1.0f)
        return;
    const WidgetPoint at = OffsetOf(header);
    graphics->PushState();
    graphics->SetColorizeImages(true);
    graphics->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(grow * 255.0f), 0, 255)));
    graphics->DrawImage(title, static_cast<int>(at.x + (header->mWidth - width) / 2.0f),
                        static_cast<int>(at.y + header->mHeight / 2.0f - height / 2.0f), static_cast<int>(width),
                        static_cast<int>(height));
    graphics->PopState();
}

// Only some tiles carry the scene's amount layout: tile 1 lends its frame to grand tiles and tile
// 0 to the others. The shared icons and labels are measured against that frame and drawn again for
// each tile.
bool DynamicRareGemPrize::DrawSceneAmounts(Graphics* graphics, int32_t index, int alpha)
{
    const bool grand = mTiles[index].coins == mHighestCoins;
    UIBase* reference = mTileButtons[grand ? 1 : 0];
    if (!reference)
        return false;
    const WidgetPoint ref = OffsetOf(reference);
    const WidgetPoint tile = OffsetOf(mTileButtons[index]);
    const float scale = mTileScale;
    const float halfW = reference->mWidth / 2.0f;
    const float halfH = reference->mHeight / 2.0f;
    // Everything is laid out in the reference tile's frame and drawn scaled about the tile's
    // centre (where the tile itself was drawn, its drop included).
    float drop = 0.0f;
    // Has to be the same formula as in DrawTile, or the amounts would drift off their tile as it
    // falls.
    if (mState == kSpinAway)
        drop = (1.0f - mTimer / 100.0f) * (mDropDistance >= 0.0f ? mDropDistance : mGrid.height);
    graphics->PushState();
    graphics->TranslateF(static_cast<float>(tile.x) + mTileButtons[index]->mWidth / 2.0f,
                         static_cast<float>(tile.y) + mTileButtons[index]->mHeight / 2.0f + drop);
    const auto scaled = [scale](float v) { return static_cast<int>(v * scale); };
    const auto drawText = [&](UIText* text, const std::string& value, float x, float y) {
        // One text element serves all tiles with the same layout, so its text is set anew before
        // each drawing.
        text->label.text = value;
        graphics->PushState();
        graphics->Translate(scaled(x - halfW), scaled(y - halfH));
        text->DrawScaledAndTinted(graphics, scale, Color(255, 255, 255, alpha));
        graphics->PopState();
    };
    const int64_t amounts[] = {mTiles[index].coins, mTiles[index].shards};
    for (int kind = 0; kind < 2; ++kind) {
        const Carry& carry = mCarries[grand ? 1 : 0][kind];
        UIImage* icon = carry.icon;
        UIText* label = carry.label;
        const int64_t amount = amounts[kind];
        // A missing piece drops only its own line. The method still returns true, so the plain
        // layout is not drawn over the rest.
        if (!carry.group || !icon || !label)
            continue;
        // The text goes in before its width is measured, since the centring below depends on it.
        label->label.text = WideToNarrowString(FormatGroupedInt64(amount));
        const int labelX = label->GetPos().x;
        // Centres icon and number as one group. In a frame 100 wide, with a text of 50 and the
        // label 20 right of the icon, the icon starts at 15 and the text runs from 35 to 85,
        // leaving 15 on either side.
        const float iconX = static_cast<float>(reference->mWidth - label->label.GetTextWidth() - labelX) / 2.0f;
        const float iconY = static_cast<float>(OffsetOf(icon).y - ref.y);
        if (Image* picture = icon->mImageComponent.mImage) {
            graphics->PushState();
            graphics->SetColorizeImages(true);
            graphics->SetColor(Color(255, 255, 255, alpha));
            graphics->DrawImage(picture, scaled(iconX - halfW), scaled(iconY - halfH),
                                scaled(static_cast<float>(icon->mWidth)), scaled(static_cast<float>(icon->mHeight)));
            graphics->PopState();
        }
        drawText(label, label->label.text, iconX + static_cast<float>(labelX),
                 iconY + static_cast<float>(label->GetPos().y));
    }
    if (grand) {
        if (UIText* header = mGrandHeader) {
            const WidgetPoint at = OffsetOf(header);
            drawText(header, kGrandPrizeText, static_cast<float>(at.x - ref.x), static_cast<float>(at.y - ref.y));
        }
    }
    graphics->PopState();
    return true;
}

// Lays the amounts out from the font's height alone, for use without the scene's layout. Without a
// usable font the tile shows no amounts.
void DynamicRareGemPrize::DrawAmounts(Graphics* graphics, int32_t index, float centreX, float centreY, float scale,
                                      int alpha)
{
    Font* font = mArt.font;
    if (!font || font->GetHeight() <= 0)
        return;
    const int line = font->GetHeight();
    // Coins above the middle, shards below it, each led by its picture at the text's height;
    // a grand tile says so above both.
    const auto drawLine = [&](Image* icon, const std::wstring& text, float middleY) {
        // Brings the icon to the height of the text: a line of 20 and a picture 40 high give 0.5.
        // The tile's scale acts on the icon only; the text keeps the font's size.
        const float iconScale = icon && icon->GetHeight() > 0 ? scale * line / static_cast<float>(icon->GetHeight()) : 0.0f;
        const float iconWidth = icon ? icon->GetWidth() * iconScale : 0.0f;
        const float gap = icon ? line * 0.25f : 0.0f;
        const int textWidth = font->StringWidth(text);
        // Icon, gap and text are centred as one piece, so the line stays in the middle whatever
        // the length of the number. Without an icon the first two are 0.
        const float left = centreX - (iconWidth + gap + static_cast<float>(textWidth)) / 2.0f;
        graphics->PushState();
        graphics->SetColorizeImages(true);
        graphics->SetColor(Color(255, 255, 255, alpha));
        if (icon && iconScale > 0.0f) {
            TavoTransform2D transform;
            transform.Scale(iconScale, iconScale);
            graphics->DrawImageTransformF(icon, transform, left + iconWidth / 2.0f, middleY);
        }
        graphics->SetFont(font);
        // Text is placed by its baseline, so half the ascent is added to bring its middle level
        // with the icon's.
        graphics->WriteString(text, static_cast<int>(left + iconWidth + gap),
                              static_cast<int>(middleY + font->GetAscent() / 2.0f));
        graphics->PopState();
    };
    const RareGemReward& tile = mTiles[index];
    // With a line height of 20, coins stand 12 above the centre, shards 12 below it and the grand
    // title 36 above.
    drawLine(mArt.coin, FormatGroupedInt64(tile.coins), centreY - line * 0.6f);
    drawLine(mArt.shard, FormatGroupedInt64(tile.shards), centreY + line * 0.6f);
    if (tile.coins == mHighestCoins)
        drawLine(nullptr, std::wstring(kGrandPrizeText, kGrandPrizeText + std::char_traits<char>::length(kGrandPrizeText)),
                 centreY - line * 1.8f);
}

}  // namespace Tavo
