#pragma once

// Effects that carry a reward across the screen: a spinning coin flying from a gem (or the
// board's coin source) to the coin counter, crediting its coins when it lands, and a rare-gem
// token flying to the timer, adding its bonus seconds when it arrives.
//
// What they need of the board goes through small interfaces, so that the board (or a test) says
// where the coins go and what happens when they arrive.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/ingame/effects/Effect.h"

namespace KruspCore {
class Gem;
class RareGemToken;
}

namespace Tavo {

class Image;
class UIImage;

// The board as a flying coin sees it.
class ICoinFlyBoard {
public:
    virtual ~ICoinFlyBoard() = default;
    // Where coins land (the coin counter), how high their arc rises and where coins without a gem
    // start (board pixels).
    virtual float GetCoinTargetX() const = 0;
    virtual float GetCoinTargetY() const = 0;
    virtual float GetCoinArcHeight() const = 0;
    virtual float GetCoinSourceX() const = 0;
    virtual float GetCoinSourceY() const = 0;
    virtual float GetGemCenterX(const KruspCore::Gem* gem) const = 0;
    virtual float GetGemCenterY(const KruspCore::Gem* gem) const = 0;
    // One more counted coin flight is on its way.
    virtual void CountCoinFlight() = 0;
    virtual void OnCoinFlightArrived(int32_t coins) = 0;
    virtual void OnCoinFlightSkipped(int32_t coins) = 0;
    virtual void PostSound(const std::string& event) = 0;
};

class CoinFlyEffect : public Effect, public QZ::Messaging::IHandler {
public:
    // Sent when a touch lands while coins wait for one: every flying coin finishes at once.
    static constexpr int32_t kMsgCoinTouch = 160;
    static constexpr const char* kCashedSound = "play_coin_cashed";
    // Landing coins carrying more than this play the cashed sound again.
    static constexpr int32_t kLoudLanding = 100;

    // `coinStrip` (not owned) is the coin picture strip; `coinHeight` the height the coin is shown
    // at. Subscribes to the coin-touch message of `dispatcher` (the process-wide one when null).
    CoinFlyEffect(ICoinFlyBoard& board, Image* coinStrip, float coinHeight, int32_t coins, float screenScale,
                  QZ::Messaging::Dispatcher* dispatcher = nullptr);
    ~CoinFlyEffect() override;

    // From the gem's cell centre, or without a gem from the board's coin source (a counted flight
    // then adds to the board's flight counter).
    void Start(const KruspCore::Gem* source, bool counted);
    // From a point of the board (a counted flight: the caller counts it on the board).
    void StartAt(float startX, float startY);
    void Update() override;
    void Draw(Graphics* g) override;
    bool HandleMessage(int32_t messageId, void* payload) override;
    // Ends the flight once: the board is told the coins arrived or were skipped.
    void Finish(bool arrived);

    float GetProgress() { return static_cast<float>(mProgress.Refresh()); }
    float GetArc() { return static_cast<float>(mArc.Refresh()); }
    int32_t GetCel() const;
    float GetSpin() const { return mSpin; }
    int32_t GetTargetX() const { return mTargetX; }
    int32_t GetTargetY() const { return mTargetY; }

private:
    ICoinFlyBoard& mBoard;
    QZ::Messaging::Dispatcher* mDispatcher;
    float mSpin = 0;
    float mStartX = 0, mStartY = 0;
    int32_t mTargetX = 0, mTargetY = 0;
    int32_t mCoins;
    CurvedVal mProgress;
    CurvedVal mArc;
    float mImageScale = 1.0f;
    Image* mCoinStrip;
    bool mCounted = false;
    bool mFinished = false;
};

// The board as a flying rare-gem token sees it.
class ITokenFlyBoard {
public:
    virtual ~ITokenFlyBoard() = default;
    virtual float GetGemCenterX(const KruspCore::Gem* gem) const = 0;
    virtual float GetGemCenterY(const KruspCore::Gem* gem) const = 0;
    virtual float GetCellWidth() const = 0;
    virtual float GetCellHeight() const = 0;
    // Whole seconds added to the round's bonus-time counter.
    virtual void AddBonusSeconds(int32_t seconds) = 0;
    // The rules core's token logic: the token was cashed, and (outside the last hurrah) one more
    // token is counted as collected.
    virtual void OnTokenCashed(KruspCore::RareGemToken* token) = 0;
    virtual bool IsLastHurrahRunning() const = 0;
    virtual void CountTokenCollected() = 0;
    // The rare gem's time-bar sound and its token milestone step.
    virtual void OnTokenTimeAdded() = 0;
    virtual void PostSound(const std::string& event) = 0;
};

class TokenTimeFlyEffect : public Effect {
public:
    // bonus in hundredths of a second, duration in ticks, the target point (the timer).
    TokenTimeFlyEffect(ITokenFlyBoard& board, int32_t bonus, int32_t duration, int32_t targetX, int32_t targetY,
                       float screenScale);
    void Start(const KruspCore::Gem* gem, KruspCore::RareGemToken* token, Image* image);
    void Update() override;
    void Draw(Graphics* g) override;
    // The cel shown now (two ticks per cel).
    int32_t GetCel() const { return mCelCounter / 2; }

private:
    ITokenFlyBoard& mBoard;
    int32_t mBonus;
    int32_t mDuration;
    int32_t mTargetX, mTargetY;
    float mStartX = 0, mStartY = 0;
    KruspCore::RareGemToken* mToken = nullptr;
    Image* mImage = nullptr;
    int32_t mCelCounter = 0;
};

class SimpleCoinFlyEffect;

// Told when a simple flying coin arrives, with the value its creator gave it.
class ISimpleCoinFlyListener {
public:
    virtual ~ISimpleCoinFlyListener() = default;
    virtual void OnCoinArrived(int32_t value, SimpleCoinFlyEffect* effect) = 0;
};

// A screen-sized widget that flies one coin picture from a start to a target point in 100 updates
// and then tells its listener; it stays in its parent afterwards, drawing nothing, until its owner
// removes it.
class SimpleCoinFlyEffect : public Widget {
public:
    SimpleCoinFlyEffect(UIImage* coin, ISimpleCoinFlyListener* listener, int32_t value, int32_t screenWidth,
                        int32_t screenHeight);
    void Update() override;
    void Draw(Graphics* g) override;

    float startX = 0, startY = 0;
    int32_t targetX = 0, targetY = 0;

    bool IsFinished() const { return mFinished; }
    int32_t GetCurrentX() const { return mCurrentX; }
    int32_t GetCurrentY() const { return mCurrentY; }

private:
    float mSpin = 0;
    int32_t mCurrentX = 0, mCurrentY = 0;
    int32_t mValue;
    CurvedVal mProgress, mBrightness, mSize;
    UIImage* mCoin;
    bool mFinished = false;
    ISimpleCoinFlyListener* mListener;
};

// One coin of a jackpot burst: thrown with a random velocity, falling under gravity and spinning
// through the first seven cels of the coin strip.
class JackpotCoin : public Widget {
public:
    // `source` (not owned) holds the coin strip; the coin is 0.8 of one of its cels.
    explicit JackpotCoin(UIImage* source);
    void Update() override;

    float velocityY = 0, velocityX = 0;
    float spinSpeed = 0;
    float cel = 0;

private:
    UIImage* mSource;
};

// Fifty coins bursting outward from the widget's position. It never ends by itself: its owner
// removes it, and the coins keep falling below the screen until then.
class JackpotExplosion : public Widget {
public:
    static constexpr int kCoinCount = 50;

    JackpotExplosion(Widget* parent, UIImage* coinSource);
    void Update() override;
    void Draw(Graphics* g) override;
    const std::vector<std::unique_ptr<JackpotCoin>>& GetCoins() const { return mCoins; }
    Widget* GetParentWidget() const { return mParentWidget; }

private:
    Widget* mParentWidget;
    UIImage* mCoinSource;
    std::vector<std::unique_ptr<JackpotCoin>> mCoins;
};

}  // namespace Tavo
