#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/CoinFountain.h"
#include "TavoAppFramework/widgets/UIImage.h"

namespace {

Tavo::UIImage* UICoinPicture() {
    auto* coin = new Tavo::UIImage();
    coin->Resize(0, 0, 20, 20);
    return coin;
}

TEST(UICoinFountainTest, CoinsFallInRangeAndFadeOverTheLastFifth) {
    Tavo::CoinFountain fountain(UICoinPicture());
    fountain.Resize(0, 0, 320, 480);
    fountain.Start(0, 350, 5, 10, false);
    ASSERT_EQ(fountain.mCoins.size(), 5u);
    for (const Tavo::CoinFountain::Coin& c : fountain.mCoins) {
        EXPECT_GE(c.x, 20);
        EXPECT_LT(c.x, 320);
        EXPECT_EQ(c.y, -40);
        EXPECT_FLOAT_EQ(c.speed, 2.0f);  // scale 1 / 5 x 480 / 48
    }
    for (int i = 0; i < 10; ++i)
        fountain.Update();
    EXPECT_EQ(fountain.mCoins.size(), 6u);  // tick 10 spawned one
    EXPECT_EQ(fountain.mCoins.front().y, -20);
    // No coin is spawned inside the fade window of the last 70 ticks; every coin fades to 0.
    for (int i = 10; i < 349; ++i)
        fountain.Update();
    for (const Tavo::CoinFountain::Coin& c : fountain.mCoins)
        EXPECT_NEAR(c.alpha, 0.0f, 1e-3f);  // 70 fading ticks of 1/70
    const size_t left = fountain.mCoins.size();
    const int y = fountain.mCoins.empty() ? 0 : fountain.mCoins.front().y;
    fountain.Update();  // remaining 0: frozen
    fountain.Update();
    EXPECT_EQ(fountain.mCoins.size(), left);
    if (!fountain.mCoins.empty())
        EXPECT_EQ(fountain.mCoins.front().y, y);

    Tavo::MemoryImage target;
    target.Create(32, 32);
    Tavo::Graphics g(&target);
    fountain.Draw(&g);  // draws with the coin picture's components, without image: nothing, no fault
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST(UICoinFountainTest, RandomScaleStaysInRange) {
    Tavo::CoinFountain fountain(UICoinPicture());
    fountain.Resize(0, 0, 10, 480);  // narrower than a coin
    fountain.Start(5, 100, 50, 0, true);
    for (const Tavo::CoinFountain::Coin& c : fountain.mCoins) {
        EXPECT_GE(c.scale, 1.0f);
        EXPECT_LT(c.scale, 3.0f);
        EXPECT_EQ(c.x, 20);
    }
    fountain.Update();  // no spawn interval: no new coins, no fault
    EXPECT_EQ(fountain.mCoins.size(), 50u);
}

// Whatever other code drew from the shared generator before, a rain falls the same: a reply that
// came a frame later once moved every coin and left the sides of the board bare.
TEST(UICoinFountainTest, ARainFallsTheSameHoweverManyNumbersOtherCodeDrewBefore)
{
    const auto rain = [](int drawnBefore) {
        for (int i = 0; i < drawnBefore; ++i)
            Tavo::Rand();
        Tavo::CoinFountain fountain(UICoinPicture());
        fountain.Resize(0, 0, 320, 480);
        fountain.Start(0, 350, 5, 10, true);
        for (int i = 0; i < 60; ++i)
            fountain.Update();
        std::vector<std::tuple<int, int, float>> coins;
        for (const Tavo::CoinFountain::Coin& c : fountain.mCoins)
            coins.emplace_back(c.x, c.y, c.scale);
        return coins;
    };
    const auto first = rain(0);
    ASSERT_EQ(first.size(), 11u);
    EXPECT_EQ(rain(1), first);
    EXPECT_EQ(rain(17), first);
}

}  // namespace
