#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/core/raregems/boardside/IRareGemLogic.h"
#include "game/ingame/raregems/dynamic/RareGemPayoutPicker.h"

namespace Tavo {

class CoinFountain;
class Font;
class ISceneBuilder;
class Image;
class RareGemDescriptor;
class UIButton;
class UIImage;
class UIText;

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
    // A key of the crash report: which popup is up while the prize shows.
    virtual void SetCrashReportValue(const std::string& key, const std::string& value) = 0;
};

// The end-of-round scratch-off prize of a configured gem: nine face-down tiles in a three by three
// grid; the player picks one, it flips to show the coins and shards won, the others show what
// could have been won, coins rain, the tiles spin away and the reward goes to the owner once.
class DynamicRareGemPrize : public Widget, public UIController {
public:
    static constexpr int32_t kTileCount = 9;
    static constexpr const char* kScene = "scratchoff";
    static constexpr const char* kCrashKey = "DoveravoziPopupName";
    static constexpr const char* kCrashValue = "9Picker";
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
    // Builds the prize's scene (relative to the board at boardX, boardY of a screen of
    // screenWidth by screenHeight): from then on the tiles are its tile buttons, the title stands
    // in its header, the amounts are laid out by its carries and the coins rain from its shower
    // over the whole screen. False (and the computed grid kept) when the scene is missing.
    bool BuildScene(ISceneBuilder* builder, float boardX, float boardY, int screenWidth, int screenHeight);
    bool HasScene() const { return mTileButtons[0] != nullptr; }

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
    // The rectangle the tiles span (the scene's tile buttons 1, 3 and 9 once built).
    RareGemRect GetTileGridRect() const;
    RareGemRect GetTileRect(int32_t index) const;
    // The picture a tile shows now (null when that picture is missing).
    Image* GetTileImage(int32_t index) const;
    // The raining coins, from the moment every tile shows until the prize hands over; null
    // without a coin picture.
    const CoinFountain* GetCoinFountain() const { return mFountain.get(); }

private:
    UIBase* FindElement(const std::string& path);
    // The element's position relative to the prize.
    WidgetPoint OffsetOf(const UIBase* element) const;
    void DrawSceneTile(Graphics* graphics, int32_t index, UIButton* button, Image* image, float width, float height,
                       int alpha, float drop, float rotation);
    void DrawSceneHeader(Graphics* graphics);
    // The amounts through the carries; false when the scene lacks one of them.
    bool DrawSceneAmounts(Graphics* graphics, int32_t index, int alpha);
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
    ISceneBuilder* mScene = nullptr;
    std::array<UIButton*, kTileCount> mTileButtons{};
    // A carry of the scene: its group, the amount's picture and its label.
    struct Carry {
        UIBase* group = nullptr;
        UIImage* icon = nullptr;
        UIText* label = nullptr;
    };
    // The scene's elements the prize draws, found once when the scene is built: the title, the
    // grand tile's header, and the coin and shard carries of a plain ([0]) and a grand ([1]) tile.
    UIBase* mHeader = nullptr;
    UIText* mGrandHeader = nullptr;
    std::array<std::array<Carry, 2>, 2> mCarries{};
    // The rain's offset: it covers the screen from its left edge, less the shower picture's width.
    float mFountainX = 0.0f;
    float mFountainY = 0.0f;
    bool mSceneFountain = false;
    // The emphasis and size factors of the tile drawn last, applied to its amounts.
    float mTileScale = 1.0f;
};

}  // namespace Tavo
