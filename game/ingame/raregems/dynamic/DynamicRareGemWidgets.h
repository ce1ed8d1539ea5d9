#pragma once

// The widgets of the configured ("dynamic") rare gems. The base widget loads the gem's record into
// its rules object, holds the end-of-round show until it is over, shows the scratch-off prize when
// the record asks for it and keeps what the prize or the tokens earned for the round's payout.
//
// The prestige animation of a configured gem comes with its downloaded art, through the
// animation source the widget is given; a gem whose animation is not here skips the show and goes
// straight to its prize. The prize is drawn with plain stand-in tiles and a darkening over the
// board.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/ingame/base/PrestigeAnimation.h"
#include "game/ingame/raregems/RareGemWidget.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemPrize.h"

namespace KruspCore {
class Gem;
class RGLogic;
}  // namespace KruspCore

namespace Tavo {

class CharacterMeterController;
class RareGemConfig;
class VexAnimListener;
class RareGemDescriptor;

// Where a configured gem's widgets find the catalogue entry of the gem (its prize table).
using RareGemDescriptorLookup = std::function<const RareGemDescriptor*(const std::string& id)>;

// The time-token text of the coin carry: "%d SECONDS ADDED" below 60 s, "%d:%02d MINUTE ADDED"
// below 120 s, else "%d:%02d MINUTES ADDED".
std::string TimeAddedText(int32_t seconds);

class DynamicBaseWidget : public RareGemWidget, public IDynamicPrizeOwner {
public:
    // Prestige states: not started; waiting (at least 100 ticks and a settled board); playing
    // (1, and 2 to 5 for the token widget's phases); at the last frame (50 ticks); finished.
    static constexpr int32_t kPrestigeNone = -1;
    static constexpr int32_t kPrestigeWaiting = 0;
    static constexpr int32_t kPrestigePlaying = 1;
    static constexpr int32_t kPrestigeAtEnd = 6;
    static constexpr int32_t kPrestigeFinished = 7;
    // Ticks the show waits past its 100 for the board to come to rest.
    static constexpr int32_t kMaxSettleWait = 600;

    // config and board are not owned and must outlive the widget; config may be null.
    DynamicBaseWidget(GemBoard* board, const RareGemConfig* config, RareGemDescriptorLookup descriptors,
                      RareGemPrizeRandom random = DefaultPrizeRandom());
    ~DynamicBaseWidget() override;

    // Loads the record into the active gem's rules object (made when missing).
    void SetUpFromRules();
    virtual void SetUp() { SetUpFromRules(); }

    // Where the prestige animation comes from; none skips the show.
    void SetPrestigeAnimationSource(PrestigeAnimationSource source) { mAnimationSource = std::move(source); }

    virtual bool IsCoinToken() const { return false; }
    virtual bool IsGiftToken() const { return false; }
    virtual bool IsTimeToken() const { return false; }

    // The last hurrah has no special gem left: the show starts (once).
    void StartPrestige();
    bool IsBusy() const;
    // The scratch-off prize when the record asks for one and none exists yet.
    virtual bool CreatePrize();
    std::string GetSoundName(const std::string& eventName) const;
    // The gem's spinning picture (a grid of 4 rows of 5 cells); null without the gem's art.
    Image* GetGemRotationImage() const;
    // The configured explosion over the gem's cell, scaleCols by scaleRows cells large, on the
    // board's lower or upper effects layer; the effect keeps the listener (may be null). False
    // when the configuration names no loaded animation (nothing is shown then).
    bool PlayExplosion(const KruspCore::Gem* gem, bool lowerLayer, std::unique_ptr<VexAnimListener> listener);

    void Update() override;
    void Draw(Graphics* graphics) override;
    void RenderPrestigeAnimation(Graphics* graphics) override { Draw(graphics); }
    void OnBoardMouseDown(int x, int y, int clickCount) override;

    // IDynamicPrizeOwner
    void FadeBoardOverlay(bool raise) override;
    void PlayGemSound(const std::string& eventName) override;
    void RemovePrize(bool endFinale) override;
    void SetEarnedRewards(const RareGemReward& reward) override;
    void RestoreBoardOverlay() override { mOverlayRaised = false; }
    bool IsRandomTesterRunning() override;
    void SetCrashReportValue(const std::string& key, const std::string& value) override;

    // The animation stopped by itself: at its last frame the show holds for 50 ticks, else it
    // plays on.
    void OnPrestigeAnimationStopped();
    // The player tapped while the show plays: it jumps to just before the prize.
    void SkipToPrize();

    KruspCore::RGLogic* GetRules() const { return mRules; }
    const RareGemConfig* GetConfig() const { return mConfig; }
    DynamicRareGemPrize* GetPrize() const { return mPrize.get(); }
    int32_t GetPrestigeState() const { return mPrestigeState; }
    IPrestigeAnimation* GetPrestigeAnimation() const { return mAnimation.get(); }
    int64_t GetEarnedCoins() const { return mEarned.coins; }
    int64_t GetEarnedShards() const { return mEarned.shards; }
    float GetOverlayFade() const { return mOverlayFade; }
    // The display's meter of the gem's character; null when the record names no character.
    CharacterMeterController* GetCharacterMeter() const { return mMeter; }

protected:
    void EndFinale();
    // Told the current frame in the playing states; the token widget's phases live here.
    virtual void OnPrestigeFrame(int frame) { (void)frame; }
    void UpdatePrestige();
    void DropAnimation();
    bool IsBoardSettled() const;
    void UpdateCharacterMeter();

    const RareGemConfig* mConfig;
    RareGemDescriptorLookup mDescriptors;
    RareGemPrizeRandom mRandom;
    KruspCore::RGLogic* mRules = nullptr;
    std::unique_ptr<DynamicRareGemPrize> mPrize;
    // A prize removed during its own update; freed at the next tick.
    std::unique_ptr<DynamicRareGemPrize> mRetiredPrize;
    RareGemReward mEarned;
    int32_t mPrestigeState = kPrestigeNone;
    int32_t mCountdown = 0;
    bool mPrizeTriggered = false;
    PrestigeAnimationSource mAnimationSource;
    std::unique_ptr<IPrestigeAnimation> mAnimation;
    float mOverlayFade = 0.0f;
    bool mOverlayRaised = false;
    // A node of the engine's: released, not deleted.
    CharacterMeterController* mMeter = nullptr;
};

// The widget of a configured gem without tokens.
class DynamicRareGemWidget : public DynamicBaseWidget {
public:
    using DynamicBaseWidget::DynamicBaseWidget;
};

// The widget of a configured gem that drops tokens ("coin", "time" or "gift"). Its show runs in
// phases over the prestige animation: a gacha box (intro, idle until the tap, reveal, post-reveal
// loops) whose reward is handed over once, or for coin tokens a count-up of the coins collected.
class TokenDynamicRareGemWidget : public DynamicBaseWidget {
public:
    using DynamicBaseWidget::DynamicBaseWidget;
    ~TokenDynamicRareGemWidget() override;

    // The scene whose elements the widget draws itself.
    static constexpr const char* kScene = "gacha_reveal";
    static constexpr const char* kGachaBox = ".gacha_box";
    static constexpr const char* kHeader = ".header";
    static constexpr const char* kCarry = ".coincarry";
    static constexpr const char* kCarryIcon = ".coincarry.img_coin2";
    static constexpr const char* kCarryLabel = ".coincarry.img_coin2.l_coinsearned";
    static constexpr const char* kTimeAdded = ".Time_Added";

    void SetUp() override;
    void OnArtChanged() override;
    void Draw(Graphics* graphics) override;
    // The carry's coin, where the board flies the amount from (relative to the widget), and that
    // amount: the coin gem's tokens' coins, else the gacha's reward; false before the carry shows
    // or without its elements.
    bool HasTokenCollection() const;
    bool GetTokenCollection(float& x, float& y, int64_t& amount);
    bool IsCoinToken() const override;
    bool IsGiftToken() const override;
    bool IsTimeToken() const override;
    // The gacha's tap (state 2); other gems pass the tap to the prize.
    void OnBoardMouseDown(int x, int y, int clickCount) override;
    // What the tokens collected this round are worth.
    int64_t GetTokenCoins() const { return TokenWorth(true); }
    int64_t GetTokenShards() const { return TokenWorth(false); }
    // The token's spinning picture (4 rows of 5 cells); null without the gem's art.
    Image* GetTokenRotationImage() const;

    const RareGemReward& GetGachaReward() const { return mReward; }
    bool IsRevealed() const { return mRevealed; }
    int64_t GetShownCoins() const { return mShownCoins; }
    int32_t GetLoopsLeft() const { return mLoopsLeft; }

protected:
    void OnPrestigeFrame(int frame) override;

private:
    void BuildGachaScene();
    // Tells the support log where the show is (the tap it waits for, the reward it handed over).
    void TracePhase(int32_t before);
    void TraceGrant();
    void OnPhaseFrame(int frame);
    bool ShowsCarry() const;
    void DrawPrizeTitle(Graphics* graphics);
    void DrawCarry(Graphics* graphics);
    void DrawTimeAdded(Graphics* graphics, float scale);
    float CarryScale() const;
    int64_t TokenWorth(bool coins) const;
    // Frames of the coin count-up played so far, at most the count's length.
    int32_t CountElapsed(int frame) const;
    void StartCounting(int32_t step);
    void GrantRewardOnce(int frame);
    void GrantTokenCoinsOnce(int frame);
    void OnGachaFrame(int frame);
    void OnCoinFrame(int frame);
    void OnEndFrame(int frame);

    bool mSceneBuilt = false;
    bool mRevealed = false;
    RareGemReward mReward;
    int64_t mShownCoins = 0;
    int32_t mLoopsLeft = 0;
    int64_t mHighestCoins = 0;
    bool mEndReached = false;
    int32_t mTokenCountdown = 0;
    bool mCounting = false;
    int32_t mStep = 0;
    int32_t mLastGrant = 0;
    int32_t mGrants = 0;
    int32_t mCountFrames = 0;
};

}  // namespace Tavo
