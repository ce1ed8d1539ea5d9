#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../graphics/GraphicsTestSupport.h"
#include "EffectTestSupport.h"

namespace PIEffectBlockerTesting {

using TavoTest::WBlocker;
using TavoTest::WCurve;
using TavoTest::WEffect;

constexpr std::uint32_t kBlockerBlue = 0xFF0000FFu;

// Five white particles around (50, 50) on a blue background colour, with one blocker whose
// outline is `outline` (placed at the origin) and whose activity is constant.
WEffect BlockedEffect(float activity, const std::vector<std::pair<float, float>>& outline)
{
    WEffect fx = TavoTest::SimpleEffect(1000.0f, 5.0f);
    fx.color[0] = 0;
    fx.color[1] = 0;
    fx.color[2] = 255;
    WBlocker blocker;
    blocker.activity = WCurve::Constant(activity);
    for (const auto& [x, y] : outline)
        blocker.points.push_back({{0, x, y}});
    fx.layers[0].blockers.push_back(blocker);
    return fx;
}

const std::vector<std::pair<float, float>> kSquare = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};

std::vector<std::pair<float, float>> CircleOutline(int n)
{
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        p.emplace_back(50.0f + 40.0f * std::cos(a), 50.0f + 40.0f * std::sin(a));
    }
    return p;
}

// Pixels of the background colour after drawing the effect into a memory image.
int BlueAfterSoftwareDraw(const WEffect& fx)
{
    TavoTest::TableImageEffect effect;
    EXPECT_TRUE(TavoTest::LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    EXPECT_GT(effect.CountParticles(), 0);
    Tavo::MemoryImage dest;
    dest.Create(100, 100);
    Tavo::Graphics g(&dest);
    effect.Draw(&g);
    int blue = 0;
    const std::uint32_t* px = dest.GetPixels();
    for (int i = 0; i < 100 * 100; ++i)
        blue += px[i] == kBlockerBlue ? 1 : 0;
    return blue;
}

TEST(PIEffectBlockerTest, ActiveBlockerFillsItsOutlineWithTheBackgroundColour)
{
    // The 60 x 60 square, particles at its centre included.
    int square = BlueAfterSoftwareDraw(BlockedEffect(1.0f, kSquare));
    EXPECT_GE(square, 59 * 59);
    EXPECT_LE(square, 61 * 61);
    // A concave outline (the square with a notch of area 600 up to (50, 60)) leaves the notch alone.
    int notched = BlueAfterSoftwareDraw(BlockedEffect(1.0f, {{20, 20}, {80, 20}, {80, 80}, {50, 60}, {20, 80}}));
    EXPECT_GT(notched, 3600 - 600 - 100);
    EXPECT_LT(notched, 3600 - 600 + 100);
}

TEST(PIEffectBlockerTest, InactiveOrOversizedBlockersDrawNothing)
{
    struct Case {
        const char* name;
        WEffect fx;
    };
    const Case cases[] = {
        {"activity 0.99 is not above the threshold", BlockedEffect(0.99f, kSquare)},
        {"101 outline points are refused", BlockedEffect(1.0f, CircleOutline(101))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlueAfterSoftwareDraw(c.fx), 0);
    }
    // One point fewer is drawn (a circle of radius 40: about 5000 pixels).
    EXPECT_GT(BlueAfterSoftwareDraw(BlockedEffect(1.0f, CircleOutline(100))), 4800);
}

TEST(PIEffectBlockerTest, BatchedParticlesGoOutBeforeTheBlockerFill)
{
    // The blocker covers the layer's own particles: they reach the device first.
    TavoTest::RecordingDeviceHost host;
    TavoTest::ScopedImageHost scoped{&host};
    host.mDevice.mCanFillPoly = true;
    Tavo::MemoryImage dest;
    dest.Create(100, 100);
    Tavo::Graphics g(&dest);
    TavoTest::TableImageEffect effect;
    ASSERT_TRUE(TavoTest::LoadWritten(effect, BlockedEffect(1.0f, kSquare))) << effect.GetError();
    effect.Update();
    host.mDevice.Clear();
    effect.Draw(&g);
    std::vector<std::string> kinds;
    for (const std::string& call : host.mDevice.mCalls) {
        std::string kind = call.substr(0, call.find(' '));
        if ((kind == "BltTrianglesTex" || kind == "FillPoly") && (kinds.empty() || kinds.back() != kind))
            kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"BltTrianglesTex", "FillPoly"}));
    int fills = 0;
    for (const std::string& call : host.mDevice.mCalls)
        fills += call.rfind("FillPoly 3 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fills, 2);  // the square as two triangles

    // With a colour map the blocker shows the map instead: one textured triangle each, no fill.
    auto map = TavoTest::SolidImage(100, 100, 0xFF00FF00u);
    effect.layerInstances[0].colorMap = map.get();
    host.mDevice.Clear();
    host.mDevice.mTriangleBatches.clear();
    effect.Draw(&g);
    effect.layerInstances[0].colorMap = nullptr;
    int single = 0;
    for (const auto& batch : host.mDevice.mTriangleBatches)
        single += batch.size() == 3 ? 1 : 0;
    EXPECT_EQ(single, 2);
    for (const std::string& call : host.mDevice.mCalls)
        EXPECT_NE(call.rfind("FillPoly", 0), 0u) << call;
}

}  // namespace PIEffectBlockerTesting
