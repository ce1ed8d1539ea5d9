#pragma once

// The Dazuzuz Azuri on the board. Four fireballs fly into each exploding prism and bursts follow
// its blast outwards; at the end of the round the bonus presentation plays: the burn-up
// announcement, the mascot burning to ashes, a fan of prize feathers (one of them the winner),
// the mascot rising again, catching the winning feather, winking and paying out. The rules'
// bonus phase waits until the presentation is over (bonus state 9).
//
// Bonus states: 0 idle, 1 bonus started, 2 award announced, 3 fire and feathers, 4 ashes, 5 the
// mascot rises and catches, 6 wink, 7 coin burst (with a winner), 8 pay-out settles, 9 done.
// The fire of state 3 runs on its own clock of kFireTicks (the particle effect's frames) when the
// scene brings no particle element.
//
// Prize feathers are drawn on the framework's generator (presentation, not replayed); their
// coins join the round's coin tokens in state 7 and their shards are the gem's end-of-round
// shards.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/widgets/UIImage.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriLogicHandler.h"
#include "game/core/raregems/dazuzuzazuri/IDazuzuzAzuriRGLogicHandler.h"
#include "game/ingame/effects/KruspFX.h"
#include "game/ingame/effects/RewardFlyEffects.h"
#include "game/ingame/raregems/BoardRareGemLogic.h"
#include "game/ingame/raregems/RareGemWidget.h"
#include "game/ingame/raregems/dynamic/RareGemPayoutPicker.h"

namespace KruspCore {
class DazuzuzAzuriRGLogic;
class DazuzuzAzuriLogic;
}  // namespace KruspCore

namespace Tavo {

class DazuzuzAzuriWidget;
class GemBoard;
class UIText;

// One prize feather of the fan: rises out of the board, drifts down (the winner to the mascot's
// face), straightens and settles.
class PhoenixFeather : public Widget {
public:
    static constexpr const char* kFeather = ".phoenix.feather";
    static constexpr const char* kGoldFeather = ".phoenix.feather.gold";
    // Under each feather its amount, after the shower's picture.
    static constexpr const char* kBonus = ".phoenix.feather.bonus";
    static constexpr const char* kBonusShower = ".phoenix.feather.bonus.golden_shower";
    static constexpr const char* kBonusAmount = ".phoenix.feather.bonus.amount";

    PhoenixFeather(GemBoard* board, DazuzuzAzuriWidget* owner);
    void Init(int amount, bool golden, bool winner);
    void Update() override;
    void Draw(Graphics* graphics) override;

    int index = 0;
    int amount = 0;
    bool golden = false;
    bool winner = false;
    bool active = false;
    int phase = 0;
    float x = 0.0f, y = 0.0f;
    int targetX = 0, targetY = 0;
    float scale = 1.0f, targetScale = 1.0f;
    float alpha = 1.0f;
    float angle = 0.0f;
    float sway = 0.0f;

private:
    // The shower's picture and the amount beneath the feather, turned and scaled with it.
    void DrawBonus(Graphics* graphics, float cosA, float sinA);

    GemBoard* mBoard;
    DazuzuzAzuriWidget* mOwner;
    Image* mImage = nullptr;
    // The golden feather's height, which paces the rise.
    int mGoldHeight = 0;
};

class DazuzuzAzuriWidget : public RareGemWidget,
                           public KruspCore::IDazuzuzAzuriLogicHandler,
                           public KruspCore::IDazuzuzAzuriRGLogicHandler {
public:
    static constexpr int kFireTicks = 180;
    // The widget's scene; its root stays hidden (the widget draws its elements itself).
    static constexpr const char* kResourceGroup = "EXP_RAREGEM_PHOENIX";
    static constexpr const char* kScene = "rg_phoenix";
    static constexpr const char* kRoot = ".phoenix";
    static constexpr const char* kMain = ".phoenix.main";
    // The fireballs' small phoenix and the smoke they leave (a strip of cels).
    static constexpr const char* kMiniPhoenix = ".phoenix.mini_phoenix";
    static constexpr const char* kTrail = ".phoenix.trail";
    // The risen mascot, its ashes and its faces.
    static constexpr const char* kAshA = ".phoenix.winky.ash_a";
    static constexpr const char* kAshB = ".phoenix.winky.ash_b";
    static constexpr const char* kAshC = ".phoenix.winky.ash_c";
    static constexpr const char* kBlink = ".phoenix.winky.blink";
    static constexpr const char* kWink = ".phoenix.winky.wink";
    static constexpr const char* kFarkle = ".phoenix.winky.farkle";
    // The particle element the mascot burns in.
    static constexpr const char* kFireFX = ".phoenix.fireFXHolder.fireFX";
    // The text element of the bonus announcement, and its text (points, multiplier).
    static constexpr const char* kBurnUp = ".phoenix.burnup";
    static constexpr const char* kBurnUpFormat = "Burn Up Bonus %d x%d";
    static constexpr const char* kCorona = "phoenix.corona";
    // A fireball on its way in, drawn centred on the ball.
    static constexpr const char* kFireball = ".phoenix.fireball";
    // The prism gem's glow, drawn at its cell, and its star, turning through its cels.
    static constexpr const char* kPrismGlow = ".phoenix.prism_glow";
    static constexpr const char* kPrismStar = ".phoenix.prism_star";
    static constexpr const char* kFaceOpen = ".phoenix.winky.open";
    static constexpr const char* kFaceShut = ".phoenix.winky.shut";
    // The prize rows when the catalogue gives none: coins and shards.
    static constexpr int kDefaultPrizes[6][2] = {{1000, 10},   {5000, 50},   {15000, 150},
                                                 {25000, 250}, {40000, 400}, {100000, 1000}};

    struct Burst {
        float x = 0.0f, y = 0.0f;
        float alpha = 1.0f;
        float scale = 0.0f;
        bool large = false;
    };
    struct Puff {
        float x = 0.0f, y = 0.0f;
        float alpha = 1.0f;
        int cel = 0;
        int countdown = 5;
    };
    // A picture of the scene and its place in the widget (the art's picture at 0, 0 without the
    // scene; no picture when neither has one).
    struct Piece {
        Image* image = nullptr;
        float x = 0.0f, y = 0.0f;
        bool placed = false;
        int Width() const;
        int Height() const;
    };
    struct Beam {
        float startX = 0.0f, startY = 0.0f, endX = 0.0f, endY = 0.0f, pointX = 0.0f, pointY = 0.0f;
        float angle = 0.0f;
        // The length of one band of the beam and the beam's width.
        float thickness = 0.0f;
        int width = 0;
    };
    // The plain white picture the beams' bands are drawn with, their colours at their ends.
    static constexpr const char* kBlankSquare = "IMAGE_NONRESIZE_GAME_BLANK_SQUARE";

    explicit DazuzuzAzuriWidget(GemBoard* board);
    ~DazuzuzAzuriWidget() override;

    void ResetPresentation();
    void OnGameStarted() override;
    // The board's art is there: the scene is built now if it was not.
    void OnArtChanged() override;
    Piece FindPiece(const std::string& path);
    void Update() override;
    void Draw(Graphics* graphics) override;
    void RenderPrestigeAnimation(Graphics* graphics) override;

    void OnPhoenixHurrahExplode(KruspCore::DazuzuzAzuriHurrahExplodeEvent* event) override;
    void OnPhoenixLastHurrahStart() override;
    void OnPhoenixBonusStart() override;
    void OnPhoenixBonusEnd() override {}
    bool IsPhoenixBonusDone() override { return mBonusState == 0 || mBonusState == 9; }
    void OnPhoenixBonusAward(int points, int multiplier) override;
    void OnDazuzuzAzuriCreated(KruspCore::DazuzuzAzuriCreateEvent*) override {}
    void OnDazuzuzAzuriExploded(KruspCore::DazuzuzAzuriExplodeEvent* event) override;

    // One prism gem: the glow, three of the board's gem pictures fading into one another (the
    // colours of the current set) and the star over them.
    void DrawPrismGem(Graphics* graphics, const KruspCore::Gem* gem, IRareGemLogicHost& host);
    int GetStarFrame() const { return mStarFrame; }
    // The prism's three colours (drawn in this order) and the pulse between them.
    std::array<int, 3> GetPrismColours() const { return {mColorPairB, mColorIndex, mColorPairA}; }
    float GetPulse() const { return mPulse; }

    void AddBurst(int x, int y, bool large);
    // The prize draw: the fan of feathers, one winner (the catalogue's table when it has one).
    void CreateFeathers();
    // The draw of the catalogue's prize row (the framework's generator by default).
    void SetPrizeRandom(RareGemPrizeRandom random) { mPrizeRandom = std::move(random); }
    // Updates the feathers; true when the mascot caught the winning feather in this call.
    bool UpdateFeatherCatch();

    int GetBonusState() const { return mBonusState; }
    int GetBonusPoints() const { return mBonusPoints; }
    int GetBonusMultiplier() const { return mBonusMultiplier; }
    int GetFireballPhase() const { return mPhase; }
    bool HasWinner() const { return mHasWinner; }
    int GetWonCoins() const { return mHasWinner ? mWonCoins : 0; }
    int GetWonShards() const { return mHasWinner ? mWonShards : 0; }
    // Coins handed to the round's coin tokens by the pay-out.
    int GetPaidCoins() const { return mPaidCoins; }
    const std::vector<std::unique_ptr<PhoenixFeather>>& GetFeathers() const { return mFeathers; }
    // The burst of coins from the mascot's face while a won prize is paid (bonus state 7).
    const JackpotExplosion* GetCoinBurst() const { return mCoinBurst.get(); }
    static constexpr const char* kCoinStrip = ".phoenix.coin_strip";
    static constexpr const char* kWinkyMain = ".phoenix.winky.main";
    const std::vector<Burst>& GetBursts() const { return mBursts; }
    const std::vector<Puff>& GetSmokePuffs() const { return mPuffs; }
    // The fire of bonus state 3 plays on the scene's particle element.
    bool IsFireOnParticles() const { return mFire != nullptr; }
    bool IsSceneBuilt() const { return mSceneBuilt; }
    const std::vector<Beam>& GetBeams() const { return mBeams; }
    const std::vector<std::pair<float, float>>& GetFireballs() const { return mFireballs; }
    float GetFaceX() const { return mFaceX; }
    float GetFaceY() const { return mFaceY; }
    // The height of the face's picture (0 without the scene's face).
    float GetFaceHeight() const { return mFaceHeight; }
    // Ticks left in the current bonus state.
    int GetStateCountdown() const { return mStateCountdown; }
    void SetFaceOpen(bool open) { mFaceOpen = open; }
    bool IsFaceOpen() const { return mFaceOpen; }
    bool IsConnected() const { return mRules != nullptr; }
    // What each feather draws beneath itself, found once when the scene is built: the feather's
    // and its bonus's elements (both null without the scene), the shower's picture and its place
    // in the bonus, and the amount's text element.
    struct FeatherBonus {
        UIBase* feather = nullptr;
        UIBase* bonus = nullptr;
        Image* shower = nullptr;
        int showerX = 0, showerY = 0;
        UIText* amount = nullptr;
    };
    const FeatherBonus& GetFeatherBonus() const { return mFeatherBonus; }

private:
    // Builds the scene, hides its root and takes the mascot's face from it.
    void BuildSceneElements();
    // Finds what the feathers draw beneath themselves (mFeatherBonus).
    void KeepFeatherBonus();
    void UpdateSmokePuffs();
    void AddPuff(float x, float y);
    void DrawFireballs(Graphics* graphics);
    void DrawBursts(Graphics* graphics);
    void DrawSmokePuffs(Graphics* graphics);
    // A piece drawn at its place moved down by dy, in the given alpha (0 to 1).
    void DrawPiece(Graphics* graphics, const Piece& piece, float dy, float alpha = 1.0f) const;
    // The fire's age (its effect's frame, or its own clock) and whether it has burnt out.
    float FireAge() const;
    bool FireFinished() const;
    void EndFire();
    // The mascot's burning picture where the scene (or the last hurrah) places it.
    Piece Mascot();
    void StartFireballs(KruspCore::DazuzuzAzuriExplodeEvent* event, bool hurrah);
    void FireballOrigin(float& x, float& y) const;
    void UpdateFireballs();
    void UpdateBursts();
    void UpdateBonusSequence();
    void PayOut();
    void StartCoinBurst();
    void EndCoinBurst();
    void AddMascotBurst();
    // The bonus's points and multiplier announced by the board's text effect.
    void AnnounceBurnUpBonus();

    KruspCore::DazuzuzAzuriRGLogic* mRules = nullptr;
    KruspCore::DazuzuzAzuriLogic* mPrisms = nullptr;
    RareGemPrizeRandom mPrizeRandom;
    // The coin burst's picture (the gem's coin strip, else the board's) and the burst itself.
    std::unique_ptr<UIImage> mCoinSource;
    std::unique_ptr<JackpotExplosion> mCoinBurst;
    int mClockTicks = 0;
    int mColorIndex = 1;
    int mColorPairA = 4, mColorPairB = 7;
    float mPulse = 1.0f;
    int mStarFrame = 0;
    KruspCore::DazuzuzAzuriExplodeEvent* mEvent = nullptr;
    bool mIsHurrah = false;
    bool mHurrahSoundDone = false;
    int mPhase = 0;
    int mCounter = 0;
    int mRingCount = 0;
    std::vector<std::pair<float, float>> mFireballs;
    std::vector<Beam> mBeams;
    std::vector<Burst> mBursts;
    std::vector<Puff> mPuffs;
    bool mSceneBuilt = false;
    FeatherBonus mFeatherBonus;
    float mAshRise = 0.0f;
    float mMascotY = 0.0f;
    // The drawn beams' shared alpha and its direction.
    int mBeamAlpha = 64;
    int mBeamAlphaStep = 4;
    std::unique_ptr<KruspFXPhoenixFire> mFire;
    int mBonusState = 0;
    int mStateCountdown = 0;
    int mRiseCounter = 0;
    float mGlow = 0.0f;
    float mSparkleScale = 0.0f;
    float mWinkDirection = 1.0f;
    bool mWinkPaused = false;
    int mBonusPoints = 0;
    int mBonusMultiplier = 1;
    float mMascotX = 0.0f;
    int mFireAge = -1;  // -1: no fire
    std::vector<std::unique_ptr<PhoenixFeather>> mFeathers;
    bool mHasWinner = false;
    int mWonCoins = 0;
    int mWonShards = 0;
    int mPaidCoins = 0;
    float mFaceX = 0.0f, mFaceY = 0.0f;
    float mFaceHeight = 0.0f;
    bool mFaceOpen = false;
};

class DazuzuzAzuriRareGemLogic : public BoardRareGemLogic {
public:
    DazuzuzAzuriRareGemLogic(IRareGemLogicHost* host, GemBoard* board);
    ~DazuzuzAzuriRareGemLogic() override;

    bool IsLastHurrahComplete() override { return mWidget == nullptr || mWidget->IsPhoenixBonusDone(); }
    bool GatesLastHurrah() override { return mWidget != nullptr && mWidget->GetBonusState() != 0; }
    // The prism look, while the gem stands (or, once it is locked or on its way out, while its
    // fireballs are still in play).
    void DrawGem(Graphics* graphics, KruspCore::Gem* gem, float x, float y) override;
    void Draw(Graphics* graphics) override;
    RareGemWidget* GetWidget() override { return mWidget.get(); }
    int GetEndGameCoins() override { return mWidget ? mWidget->GetWonCoins() : 0; }
    int GetEndGameShards() override { return mWidget ? mWidget->GetWonShards() : 0; }
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void OnGemRemoved(KruspCore::Gem* gem) override;
    void CreateWidget() override;
    bool HandlesGemRemoval(KruspCore::Gem* gem, const std::string& activeGemId) override;
    bool HandlesScoreCountUp() override { return mWidget != nullptr && mWidget->GetBonusState() > 1; }
    void Update() override;

    DazuzuzAzuriWidget* GetDazuzuzAzuriWidget() const { return mWidget.get(); }

private:
    std::unique_ptr<DazuzuzAzuriWidget> mWidget;
};

}  // namespace Tavo
