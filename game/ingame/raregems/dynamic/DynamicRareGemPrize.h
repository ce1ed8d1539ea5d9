#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/widgets/Widget.h"
#include "game/core/raregems/boardside/IRareGemLogic.h"
#include "game/ingame/raregems/dynamic/RareGemPayoutPicker.h"

namespace Tavo {

class CoinFountain;
class Font;
class Image;
class RareGemDescriptor;

// What the scratch-off prize asks of the rare-gem widget that shows it.
class IDynamicPrizeOwner {
public:
    virtual ~IDynamicPrizeOwner() = default;
    // Raises (true) or lowers the board's darkening overlay one step.
    virtual void FadeBoardOverlay(bool raise) = 0;
    // Plays the gem's own sound of that event.
    virtual void PlayGemSound(const std::string& eventName) = 0;
    // The prize is over: the owner ends the finale (when asked), detaches the prize and queues it
    // for deletion.
    virtual void RemovePrize(bool endFinale) = 0;
    virtual void SetEarnedRewards(const RareGemReward& reward) = 0;
    // Board overlay back to its normal alpha, not full screen.
    virtual void RestoreBoardOverlay() = 0;
    // The board's random tester is running: the prize picks a tile by itself.
    virtual bool IsRandomTesterRunning() = 0;
};

// The end-of-round scratch-off prize of a configured gem: nine face-down tiles in a three by three
// grid; the player picks one, it flips to show the coins and shards won, the others show what
// could have been won, coins rain, the tiles spin away and the reward goes to the owner once.
class DynamicRareGemPrize : public Widget {
public:
    static constexpr int32_t kTileCount = 9;
    // The prize's states.
    enum State : int32_t {
        kGrowIn = 0, kWaitForPick = 1, kPressed = 2, kPause = 3, kFold = 4, kOpen = 5, kShowPicked = 6,
        kFoldOthers = 7, kOpenOthers = 8, kRain = 9, kSpinAway = 10, kHandOver = 11, kDone = 12,
    };
    // The built-in table: bound (a draw from 0 to 99 below it), coins and shards.
    struct FallbackRow {
        int32_t bound;
        int64_t coins;
        int64_t shards;
    };
    static const std::array<FallbackRow, kTileCount> kFallbackTable;

    // The pictures and the font the prize draws with; each may be missing. A missing tile
    // picture draws a plain stand-in tile of its colour, a missing header, coin or shard picture
    // is skipped, and without a font the tiles show no amounts.
    struct Art {
        Image* back = nullptr;
        Image* frontNormal = nullptr;
        Image* frontChosen = nullptr;
        Image* frontJackpot = nullptr;
        Image* header = nullptr;  // the gem's prize title, above the grid
        Image* coin = nullptr;    // beside the coins on a tile, and the coins that rain
        Image* shard = nullptr;   // beside the shards on a tile
        Font* font = nullptr;
    };
    // The coin and shard pictures every configured gem's prize uses (its tiles and title are the
    // gem's own).
    static constexpr const char* kCoinPicture = "IMAGE_DYNAMIC_PRIZE_COIN";
    static constexpr const char* kShardPicture = "IMAGE_DYNAMIC_PRIZE_SHARD";
    static constexpr const char* kGrandPrizeText = "Grand Prize!";

    // tileGrid: the rectangle the nine tiles fill, relative to the board.
    DynamicRareGemPrize(IDynamicPrizeOwner* owner, RareGemRect tileGrid, RareGemPrizeRandom random = DefaultPrizeRandom());
    ~DynamicRareGemPrize() override;

    // The coins rain over `rainArea` (relative to the board) once every tile shows.
    void SetArt(const Art& art, RareGemRect rainArea);
    // How far the tiles fall as they spin away (the grid's height until set).
    void SetDropDistance(float pixels) { mDropDistance = pixels; }

    // Sets up the tiles and the reward from the gem's payout table (a table without exactly nine
    // rows, or with nothing to pick, uses the built-in table).
    void Init(const RareGemDescriptor* descriptor);

    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseDown(int x, int y, int clickCount) override;

    // The player's pick; only while waiting for it.
    void RevealTile(int32_t index);

    int32_t GetState() const { return mState; }
    int32_t GetTimer() const { return mTimer; }
    const RareGemReward& GetReward() const { return mReward; }
    const std::array<RareGemReward, kTileCount>& GetTiles() const { return mTiles; }
    int32_t GetPickedTile() const { return mPicked; }
    bool IsGrand() const { return mGrand; }
    RareGemRect GetTileGridRect() const { return mGrid; }
    RareGemRect GetTileRect(int32_t index) const;
    // The picture a tile shows now (null when that picture is missing).
    Image* GetTileImage(int32_t index) const;
    // The raining coins, from the moment every tile shows until the prize hands over; null
    // without a coin picture.
    const CoinFountain* GetCoinFountain() const { return mFountain.get(); }

private:
    void UseFallbackTable();
    bool ShowsBack(int32_t index) const;
    void DrawTile(Graphics* graphics, int32_t index);
    void DrawHeader(Graphics* graphics);
    void DrawAmounts(Graphics* graphics, int32_t index, float centreX, float centreY, float scale, int alpha);

    IDynamicPrizeOwner* mOwner;
    RareGemRect mGrid;
    RareGemPrizeRandom mRandom;
    int32_t mState = kGrowIn;
    int32_t mTimer = 25;
    RareGemReward mReward;
    int32_t mPicked = -1;
    bool mGrand = false;
    std::array<RareGemReward, kTileCount> mTiles{};
    int64_t mHighestCoins = 0;
    Art mArt;
    std::unique_ptr<CoinFountain> mFountain;
    RareGemRect mRainArea;
    float mDropDistance = -1.0f;
};

}  // namespace Tavo
