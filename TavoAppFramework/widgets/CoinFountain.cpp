/*
 * Simulates a rain of coins held as plain records and draws them with one shared UIImage. Start
 * seeds the generator and makes the first coins, Update spawns, moves, fades and drops them, and
 * Draw paints what the list holds. The widget needs its size before Start, because SpawnCoin reads
 * mWidth and mHeight.
 */
#include "TavoAppFramework/widgets/CoinFountain.h"

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIImage.h"

namespace Tavo {

CoinFountain::CoinFountain(UIImage* coinImage) : mCoinImage(coinImage) {}

CoinFountain::~CoinFountain() = default;

void CoinFountain::Start(int startTick, int duration, int initialCount, int spawnInterval, bool randomScale) {
    mStartTick = mTick = startTick;
    mDuration = duration;
    mSpawnInterval = spawnInterval;
    mRandomScale = randomScale;
    mRand.SetSeed(MTRand::kDefaultSeed);
    mCoins.clear();
    for (int i = 0; i < initialCount; ++i)
        SpawnCoin();
}

void CoinFountain::SpawnCoin() {
    const int cw = mCoinImage != nullptr ? mCoinImage->mWidth : 0;
    const int ch = mCoinImage != nullptr ? mCoinImage->mHeight : 0;
    // Drawn before the number for the scale; swapping the two would change the rain that the fixed
    // seed repeats.
    const std::uint32_t r = mRand.Next();
    Coin coin;
    if (mRandomScale) {
        const float u = static_cast<float>(mRand.Next()) / 2147483648.0f;
        coin.scale = 1.0f + 2.0f * u;
    }
    // A fountain no wider than a coin puts every coin at the same place.
    const int span = mWidth - cw;
    coin.x = cw + (span > 0 ? static_cast<int>(r % static_cast<std::uint32_t>(span)) : 0);
    coin.y = -2 * ch;
    // The height is divided in whole numbers: 500 / 48 counts as 10, so scale 1 falls 2 pixels a
    // tick.
    coin.speed = (coin.scale / 5.0f) * static_cast<float>(mHeight / 48);
    mCoins.push_back(coin);
}

void CoinFountain::Update() {
    Widget::Update();
    ++mTick;
    const int elapsed = mTick - mStartTick;
    const int remaining = mDuration - elapsed;
    if (remaining <= 0)
        return;
    // A duration of 100 gives 20 fade ticks and a step of 0.05; below 5 ticks there is no fade.
    // Spawning stops before the fade, so coins enter it at full alpha.
    const int fadeTicks = static_cast<int>(static_cast<float>(mDuration) * 0.2f);
    if (mSpawnInterval > 0 && mTick % mSpawnInterval == 0 && remaining > fadeTicks)
        SpawnCoin();
    const float step = (remaining <= fadeTicks && fadeTicks > 0) ? 1.0f / static_cast<float>(fadeTicks) : 0.0f;
    const int ch = mCoinImage != nullptr ? mCoinImage->mHeight : 0;
    for (auto it = mCoins.begin(); it != mCoins.end();) {
        it->y = static_cast<int>(static_cast<float>(it->y) + it->speed);
        it->alpha -= step;
        if (it->y >= mHeight + ch)
            it = mCoins.erase(it);
        else
            ++it;
    }
}

void CoinFountain::Draw(Graphics* g) {
    if (mCoinImage == nullptr)
        return;
    g->SetColorizeImages(true);
    for (const Coin& coin : mCoins) {
        g->PushState();
        g->Translate(coin.x, coin.y);
        // Colour and scale belong to the shared image, so they are set anew for each coin.
        mCoinImage->SetColor(Color(255, 255, 255, static_cast<int>(coin.alpha * 255.0f)));
        mCoinImage->mImageComponent.mScaleX = coin.scale;
        mCoinImage->mImageComponent.mScaleY = coin.scale;
        mCoinImage->mImageComponent.mRotation = 0.0f;
        mCoinImage->Draw(g);
        g->PopState();
    }
    g->SetColorizeImages(false);
}

}  // namespace Tavo
