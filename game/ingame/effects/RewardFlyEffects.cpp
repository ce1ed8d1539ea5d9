/*
 * Moves reward pictures one step per Update: coins and tokens fly in from a start point, and a
 * jackpot burst scatters its coins. A board coin must be given its start by Start or StartAt; it
 * then reports to the board through Finish, whether it lands or a touch cuts it short. A token
 * pays its bonus from its own Update on the last tick, and the simple coin tells its listener
 * instead of a board. Coin flights draw their position, size and brightness from curves tied to
 * one progress value, so changing its pace changes them together.
 */
#include "game/ingame/effects/RewardFlyEffects.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "game/ingame/base/GemBoard.h"

namespace Tavo {

namespace {

// The coin's flight position runs 0 to 1 in 100 ticks; the arc lifts it on the way; curve B sizes
// and curve A brightens the coin, both following the flight.
constexpr const char* kCoinProgressCurve = "b+0,1,0.01,1,#### 0####    C~###    P~###";
// The progress advances by exactly a hundredth per tick. The curve text's step is kept at single
// precision, and a hundred of those sum to just under 1: the coin would land a tick late.
constexpr double kCoinProgressStep = 0.01;
constexpr const char* kCoinArcCurve = "b+1,-1,0.01,1,P### %m###  kP###~?###     4####";
constexpr const char* kCoinSourceArcCurve = "b+1,-1,0.01,1,P###         ~####";
constexpr const char* kCoinSizeCurve = "b+0,1,0.01,1,P### ~~###      QPoi: O:###";
constexpr const char* kCoinBrightnessCurve = "b+0,1,0.01,1,~###        Q~### O####";

}  // namespace

// ---- coin -----------------------------------------------------------------------------------

CoinFlyEffect::CoinFlyEffect(ICoinFlyBoard& board, Image* coinStrip, float coinHeight, int32_t coins,
                             float screenScale, QZ::Messaging::Dispatcher* dispatcher)
    : Effect(kCoinFly, screenScale),
      mBoard(board),
      mDispatcher(dispatcher != nullptr ? dispatcher : QZ::Messaging::GetDispatcher()),
      mCoins(coins),
      mCoinStrip(coinStrip) {
    alphaStep = 0;
    mProgress.SetCurve(kCoinProgressCurve);
    mArc.SetCurveLinked(kCoinArcCurve, &mProgress);
    // The curves are ticked here, not by the manager: the flight must end through Finish.
    curveB.SetCurveLinked(kCoinSizeCurve, &mProgress);
    curveA.SetCurveLinked(kCoinBrightnessCurve, &mProgress);
    // A coin height of 40 with cels 80 high gives a scale of 0.5. Without a strip the scale stays
    // 1 and nothing is drawn, but the flight still runs and reports its coins.
    if (mCoinStrip != nullptr && mCoinStrip->GetCellHeight() > 0)
        mImageScale = coinHeight / static_cast<float>(mCoinStrip->GetCellHeight());
    // The dispatcher is handed this object itself, so the subscription has to be undone before the
    // coin is destroyed; Finish and the destructor both do so.
    if (mDispatcher != nullptr) mDispatcher->Subscribe(this, kMsgCoinTouch);
}

CoinFlyEffect::~CoinFlyEffect() {
    if (mDispatcher != nullptr) mDispatcher->UnsubscribeAll(this);
}

// Sets the end points that Update interpolates between. Only a counted flight without a gem is
// added to the board's counter here; for a gem's coin nothing is counted.
void CoinFlyEffect::Start(const KruspCore::Gem* source, bool counted) {
    mCounted = counted;
    mTargetX = static_cast<int32_t>(mBoard.GetCoinTargetX());
    // The target is raised by the arc height because Draw adds the arc height times the arc value
    // back. With a target Y of 100 and an arc height of 60, y heads for 40, and an arc value of 1
    // shows the coin at 100.
    mTargetY = static_cast<int32_t>(mBoard.GetCoinTargetY() - mBoard.GetCoinArcHeight());
    if (source != nullptr) {
        x = mStartX = mBoard.GetGemCenterX(source);
        y = mStartY = mBoard.GetGemCenterY(source);
    } else {
        x = mStartX = mBoard.GetCoinSourceX();
        y = mStartY = mBoard.GetCoinSourceY();
        // Replaces the arc set in the constructor. It must be linked to the same progress, or the
        // lift would no longer keep step with the flight.
        mArc.SetCurveLinked(kCoinSourceArcCurve, &mProgress);
        if (counted) mBoard.CountCoinFlight();
    }
    mBoard.PostSound(kCashedSound);
}

void CoinFlyEffect::StartAt(float startX, float startY)
{
    mCounted = true;
    mTargetX = static_cast<int32_t>(mBoard.GetCoinTargetX());
    mTargetY = static_cast<int32_t>(mBoard.GetCoinTargetY() - mBoard.GetCoinArcHeight());
    x = mStartX = startX;
    y = mStartY = startY;
    mArc.SetCurveLinked(kCoinSourceArcCurve, &mProgress);
    mBoard.PostSound(kCashedSound);
}

// Places the coin on the straight line from start to target; the arc is added only in Draw.
void CoinFlyEffect::Update() {
    if (dead) return;
    curveA.Tick();
    curveB.Tick();
    // The progress is read before it is stepped, so the position belongs to the value reached on
    // the previous tick, and the first update still uses the starting value.
    const float p = static_cast<float>(mProgress.Refresh());
    x = mStartX - p * (mStartX - static_cast<float>(mTargetX));
    y = mStartY - p * (mStartY - static_cast<float>(mTargetY));
    mSpin += 0.01f;
    // The spin wraps at 0.7, which GetCel multiplies by ten to get cels 0 to 6; a cel lasts about
    // ten ticks.
    if (mSpin >= 0.7f) mSpin -= 0.7f;
    mProgress.Increment(kCoinProgressStep);
    mArc.Tick();
    if (mProgress.IsDone()) Finish(true);
}

// Both landing and touch end here, and the flag lets only the first of them through, so the coins
// are reported once.
void CoinFlyEffect::Finish(bool arrived) {
    if (mFinished) return;
    // Set before the board is called, so that a touch message sent from within that call cannot
    // report the coins a second time.
    mFinished = true;
    dead = true;
    if (arrived) {
        mBoard.OnCoinFlightArrived(mCoins);
    } else {
        mBoard.OnCoinFlightSkipped(mCoins);
    }
    // The comparison is strict: 100 coins end silently and 101 play the sound, after a skipped
    // flight as well as a landed one.
    if (mCoins > kLoudLanding) mBoard.PostSound(kCashedSound);
    // A finished coin may still exist for a while before it is removed; it should hear no more
    // touches.
    if (mDispatcher != nullptr) mDispatcher->UnsubscribeAll(this);
}

bool CoinFlyEffect::HandleMessage(int32_t messageId, void* payload) {
    (void)payload;
    if (messageId == kMsgCoinTouch) Finish(false);
    return true;
}

// A strip with fewer than seven cels holds its last one: with 4 cels, spin 0.55 asks for cel 5 and
// gets 3.
int32_t CoinFlyEffect::GetCel() const {
    const int cells = mCoinStrip != nullptr ? std::max(1, mCoinStrip->GetCellCount()) : 1;
    return std::min(static_cast<int32_t>(mSpin * 10.0f), cells - 1);
}

void CoinFlyEffect::Draw(Graphics* g) {
    if (dead || g == nullptr || mCoinStrip == nullptr) return;
    const float brightness = static_cast<float>(curveA.Refresh());
    const float size = static_cast<float>(curveB.Refresh()) * mImageScale;
    const float arc = static_cast<float>(mArc.Refresh());
    g->PushState();
    // The coin counter lies above the board: the coin is drawn past the board's own clip.
    GemBoard::OpenClip(*g);
    g->SetColorizeImages(true);
    // The brightness curve acts as opacity. The clamp keeps curve values outside 0 to 1 within the
    // range of a colour channel.
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(brightness * 255.0f), 0, 255)));
    g->SetDrawMode(0);
    TavoTransform2D transform;
    transform.Scale(size, size);
    g->DrawImageTransformF(mCoinStrip, transform, mCoinStrip->GetCellRect(GetCel()), x,
                           y + mBoard.GetCoinArcHeight() * arc);
    g->PopState();
}

// ---- token ----------------------------------------------------------------------------------

TokenTimeFlyEffect::TokenTimeFlyEffect(ITokenFlyBoard& board, int32_t bonus, int32_t duration, int32_t targetX,
                                       int32_t targetY, float screenScale)
    : Effect(kTokenTimeFly, screenScale),
      mBoard(board),
      mBonus(bonus),
      mDuration(duration),
      mTargetX(targetX),
      mTargetY(targetY) {
    alphaStep = 0;
    age = 0;
    scale = 1.5f;
}

// Without a gem the flight is measured from 0, 0. The token and image are only borrowed, so both
// must outlive the flight.
void TokenTimeFlyEffect::Start(const KruspCore::Gem* gem, KruspCore::RareGemToken* token, Image* image) {
    if (gem != nullptr) {
        x = mStartX = mBoard.GetGemCenterX(gem);
        y = mStartY = mBoard.GetGemCenterY(gem);
    }
    mToken = token;
    mImage = image;
    mBoard.PostSound(CoinFlyEffect::kCashedSound);
}

// Moves the token in a straight line at constant speed, then pays out once; the dead flag keeps
// later updates from paying again.
void TokenTimeFlyEffect::Update() {
    if (dead) return;
    age += 1.0f;
    const auto ticks = static_cast<int32_t>(age);
    // With a duration of 50, the 49th update stands at 0.98 of the way and the 50th pays. A
    // duration of 1 or less pays on the first update, so the division below never meets zero.
    if (ticks < mDuration) {
        const float f = age / static_cast<float>(mDuration);
        x = mStartX + (static_cast<float>(mTargetX) - mStartX) * f;
        y = mStartY + (static_cast<float>(mTargetY) - mStartY) * f;
        const int32_t cells = mImage != nullptr ? std::max(1, mImage->GetCellCount()) : 1;
        // The counter runs at two ticks per cel: with 3 cels it goes from 0 to 5, then back to 0.
        if (++mCelCounter / 2 >= cells) mCelCounter = 0;
        return;
    }
    dead = true;
    // Integer division drops part seconds: a bonus of 550 adds 5 seconds, and 99 adds none.
    mBoard.AddBonusSeconds(mBonus / 100);
    mBoard.OnTokenCashed(mToken);
    if (!mBoard.IsLastHurrahRunning()) mBoard.CountTokenCollected();
    mBoard.OnTokenTimeAdded();
}

void TokenTimeFlyEffect::Draw(Graphics* g) {
    if (dead || g == nullptr || mImage == nullptr) return;
    const int cw = mImage->GetCellWidth();
    const int ch = mImage->GetCellHeight();
    g->PushState();
    // The clock lies above the board: the token is drawn past the board's own clip all the way.
    GemBoard::OpenClip(*g);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, 255));
    g->SetDrawMode(0);
    g->DrawImageCel(mImage,
                    Rect(static_cast<int>(x) - cw / 2, static_cast<int>(y) - ch / 2,
                         static_cast<int>(mBoard.GetCellWidth()), static_cast<int>(mBoard.GetCellHeight())),
                    GetCel());
    g->PopState();
}

// ---- simple coin ---------------------------------------------------------------------------

SimpleCoinFlyEffect::SimpleCoinFlyEffect(UIImage* coin, ISimpleCoinFlyListener* listener, int32_t value,
                                         int32_t screenWidth, int32_t screenHeight)
    : mValue(value), mCoin(coin), mListener(listener) {
    mProgress.SetCurve(kCoinProgressCurve);
    mBrightness.SetCurveLinked(kCoinBrightnessCurve, &mProgress);
    mSize.SetCurveLinked(kCoinSizeCurve, &mProgress);
    Resize(0, 0, screenWidth, screenHeight);
}

// The owner sets the start and target fields before the first update, since they are read afresh
// on every step until arrival.
void SimpleCoinFlyEffect::Update() {
    Widget::Update();
    if (mFinished) return;
    const float p = static_cast<float>(mProgress.Refresh());
    mCurrentX = static_cast<int32_t>(startX - p * (startX - static_cast<float>(targetX)));
    mCurrentY = static_cast<int32_t>(startY - p * (startY - static_cast<float>(targetY)));
    mSpin += 0.01f;
    if (mSpin >= 0.7f) mSpin -= 0.7f;
    mProgress.Increment(kCoinProgressStep);
    if (mProgress.IsDone()) {
        mFinished = true;
        // The finished flag is already set when the listener is called, and no member is touched
        // after the call.
        if (mListener != nullptr) mListener->OnCoinArrived(mValue, this);
    }
}

void SimpleCoinFlyEffect::Draw(Graphics* g) {
    if (mFinished || g == nullptr || mCoin == nullptr) return;
    g->PushState();
    g->Translate(mCurrentX, mCurrentY);
    const float size = static_cast<float>(mSize.Refresh());
    const int alpha = std::clamp(static_cast<int>(mBrightness.Refresh() * 255.0), 0, 255);
    // Scaling about 0, 0 after the translation makes the coin grow around its flight point instead
    // of sliding away from it.
    g->SetScale(size, size, 0.0f, 0.0f);
    Image* strip = mCoin->mImageComponent.mImage;
    if (strip != nullptr && strip->GetCellCount() > 1) {
        // A strip of a spinning coin: one of its cels, centred on the point, turning as it flies.
        const int w = mCoin->mWidth / std::max(1, strip->mNumCols);
        const int h = mCoin->mHeight / std::max(1, strip->mNumRows);
        g->SetColorizeImages(true);
        g->SetDrawMode(0);
        g->SetColor(Color(255, 255, 255, alpha));
        g->DrawImageCel(strip, Rect(-w / 2, -h / 2, w, h),
                        std::min(static_cast<int>(mSpin * 10.0f), strip->GetCellCount() - 1));
    } else {
        mCoin->SetColor(Color(255, 255, 255, alpha));
        mCoin->Draw(g);
    }
    g->PopState();
}

// ---- jackpot --------------------------------------------------------------------------------

namespace {

// Treats a missing picture widget and one without an image alike: both give null.
Image* RewardFlyStrip(const UIImage* source) { return source != nullptr ? source->mImageComponent.mImage : nullptr; }

// Gives 0 to modulus - 1, so the modulus must not be 0. The result is signed so that callers can
// subtract from it and go below zero.
int32_t RewardFlyRand(uint32_t modulus) { return static_cast<int32_t>(Rand() % modulus); }

}  // namespace

JackpotCoin::JackpotCoin(UIImage* source) : mSource(source) {
    cel = static_cast<float>(RewardFlyRand(7));
    // Whole velocities from -5 to 4 across and from -3 to 2 down; negative values go left and up.
    velocityX = static_cast<float>(RewardFlyRand(10) - 5);
    velocityY = static_cast<float>(RewardFlyRand(6) - 3);
    // A coin drawn with no speed at all gets a push, so it does not hang at the origin.
    if (velocityX == 0.0f && velocityY == 0.0f) velocityX = velocityY = 1.0f;
    spinSpeed = static_cast<float>(RewardFlyRand(90) + 10) / 100.0f;
    int w = 0;
    int h = 0;
    if (Image* strip = RewardFlyStrip(mSource)) {
        w = static_cast<int>(0.8f * static_cast<float>(mSource->mWidth) / static_cast<float>(std::max(1, strip->mNumCols)));
        h = static_cast<int>(0.8f * static_cast<float>(mSource->mHeight) / static_cast<float>(std::max(1, strip->mNumRows)));
    }
    Resize(0, 0, w, h);
}

void JackpotCoin::Update() {
    // Positions are whole pixels, so the fraction is lost each tick: from 10, a velocity of 0.6
    // stays at 10.
    Move(static_cast<int>(static_cast<float>(mX) + velocityX), static_cast<int>(static_cast<float>(mY) + velocityY));
    velocityY += 0.2f;
    cel += spinSpeed;
    while (cel >= 7.0f) cel -= 7.0f;
}

JackpotExplosion::JackpotExplosion(Widget* parent, UIImage* coinSource)
    : mParentWidget(parent), mCoinSource(coinSource) {
    mCoins.reserve(kCoinCount);
    for (int i = 0; i < kCoinCount; ++i) mCoins.push_back(std::make_unique<JackpotCoin>(coinSource));
}

// The coins are held in the vector and not added as child widgets here, so this loop is what moves
// them.
void JackpotExplosion::Update() {
    Widget::Update();
    for (auto& coin : mCoins) coin->Update();
}

void JackpotExplosion::Draw(Graphics* g) {
    Image* strip = RewardFlyStrip(mCoinSource);
    if (g == nullptr || strip == nullptr) return;
    const int cells = std::max(1, strip->GetCellCount());
    for (const auto& coin : mCoins) {
        g->SetColorizeImages(true);
        g->SetDrawMode(0);
        // The coin's cel runs up to 6, so a shorter strip is held at its last cel.
        g->SetColor(Color(255, 255, 255));
        // Like any widget's, the drawing is already placed at the burst's own origin.
        g->DrawImageCel(strip, Rect(coin->mX, coin->mY, coin->mWidth, coin->mHeight),
                        std::min(static_cast<int>(coin->cel), cells - 1));
    }
}

}  // namespace Tavo
