#pragma once

// Copies of one picture raining down across the widget for a fixed number of
// ticks, fading out over the last fifth: one image drawn many times rather
// than one widget per coin.

#include <list>
#include <memory>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class UIImage;

class CoinFountain : public Widget {
public:
    struct Coin {
        float alpha = 1.0f;
        float speed = 0.0f;  // pixels per tick
        float scale = 1.0f;
        int x = 0;
        int y = 0;
    };

    // Takes ownership of the picture; it is never put into the widget tree.
    explicit CoinFountain(UIImage* coinImage);
    ~CoinFountain() override;

    // Every start draws the same rain: the coins' places and sizes come from the fountain's own
    // generator, seeded here, not from the shared one, which is seeded from the clock and whose next
    // number depends on how many numbers other code drew before (a reply that came a frame later
    // moved every coin).
    void Start(int startTick, int duration, int initialCount, int spawnInterval, bool randomScale);
    void Update() override;
    void Draw(Graphics* g) override;
    void SpawnCoin();

    int mStartTick = 0;
    int mTick = 0;
    int mDuration = 0;
    int mSpawnInterval = 0;
    bool mRandomScale = true;
    std::list<Coin> mCoins;
    std::unique_ptr<UIImage> mCoinImage;
    MTRand mRand;
};

}  // namespace Tavo
