/*
 * Checks what drawing an effect sends to a graphics device that records its calls instead of
 * showing them. Each test writes an effect, loads it, updates it once so that a good load has
 * particles, then draws it through a Graphics on a 200 x 200 image. The results are read back from
 * the recorder, either as triangle batches or as call texts matched by their beginning.
 */
#include <gtest/gtest.h>

#include "../graphics/GraphicsTestSupport.h"
#include "EffectTestSupport.h"

namespace PIEffectDrawTesting {

using TavoTest::LoadWritten;
using TavoTest::TableImageEffect;
using TavoTest::WCurve;
using TavoTest::WEffect;

// Member order matters: scoped holds a pointer to host and g one to dest, and members are
// destroyed last first, so each user goes before what it points at.
class PIEffectOnRecorder : public ::testing::Test {
protected:
    TavoTest::RecordingDeviceHost host;
    TavoTest::ScopedImageHost scoped{&host};
    Tavo::MemoryImage dest;
    std::unique_ptr<Tavo::Graphics> g;

    void SetUp() override
    {
        dest.Create(200, 200);
        g = std::make_unique<Tavo::Graphics>(&dest);
        // Setup may itself reach the device, so both records start empty for the test body.
        host.mDevice.Clear();
        host.mDevice.mTriangleBatches.clear();
    }
    // Turns each recorded batch, a flat list of vertices, into its number of triangles: a
    // particle's quad is 6 vertices, so 2.
    std::vector<int> TriangleCounts()
    {
        std::vector<int> counts;
        for (const auto& batch : host.mDevice.mTriangleBatches)
            counts.push_back(static_cast<int>(batch.size() / 3));
        return counts;
    }
};

TEST_F(PIEffectOnRecorder, SixHundredParticlesGoOutInTwoCalls)
{
    // 120000 x 0.5 / 100 = 600 particles in the first update.
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, TavoTest::SimpleEffect(120000.0f, 5.0f))) << effect.GetError();
    effect.Update();
    ASSERT_EQ(effect.CountParticles(), 600);
    effect.Draw(g.get());
    // 600 particles make 1200 triangles: 1022 (511 whole particles) fill the first call and the
    // other 178 (89 particles) follow.
    EXPECT_EQ(TriangleCounts(), (std::vector<int>{1022, 178}));
    EXPECT_FALSE(effect.layerInstances[0].emitters[0].particles.stepPending);
}

TEST_F(PIEffectOnRecorder, AlternatingImagesFlushPerParticle)
{
    WEffect fx = TavoTest::SimpleEffect(1000.0f, 5.0f);  // five particles, one of each type in turn
    TavoTest::WTexture glow;
    glow.name = "glow";
    glow.imageFile = "glow.png";
    fx.textures.push_back(glow);
    TavoTest::WParticleType second = fx.emitterTypes[0].types[0];
    second.textureIndex = 1;
    fx.emitterTypes[0].types.push_back(second);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    // Interleave the two types in the list so that every neighbour has the other image.
    Tavo::ParticleList& list = effect.layerInstances[0].emitters[0].particles;
    // The pairing below indexes b by the size of a, so it relies on five particles of each type.
    ASSERT_EQ(list.count, 10);
    std::vector<Tavo::Particle*> a, b;
    for (Tavo::Particle* p = list.head; p; p = p->next)
        (p->type->textureIndex == 0 ? a : b).push_back(p);
    std::vector<Tavo::Particle*> order;
    for (std::size_t i = 0; i < a.size(); ++i) {
        order.push_back(a[i]);
        order.push_back(b[i]);
    }
    // Only the links change, not the particles or the count; both directions and both ends must be
    // rewritten to keep the list whole.
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i]->prev = i ? order[i - 1] : nullptr;
        order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    list.head = order.front();
    list.tail = order.back();
    effect.Draw(g.get());
    // No neighbours share an image, so each of the ten quads goes out alone as 2 triangles.
    EXPECT_EQ(TriangleCounts(), std::vector<int>(10, 2));
}

TEST_F(PIEffectOnRecorder, DrawOffsetsFollowTheGraphicsTranslation)
{
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, TavoTest::SimpleEffect(200.0f, 5.0f)));
    effect.Update();
    g->Translate(100, 50);
    effect.Draw(g.get());
    ASSERT_FALSE(host.mDevice.mCalls.empty());
    // One particle (200 x 0.5 / 100) gives 2 triangles, and its first corner lies half a pixel up
    // and left of the translation (100, 50).
    EXPECT_EQ(host.mDevice.mCalls.back().rfind("BltTrianglesTex 2 99.5,49.5", 0), 0u) << host.mDevice.mCalls.back();
}

TEST_F(PIEffectOnRecorder, FailedEffectDrawsNothing)
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    fx.layers[0].emitters[0].typeIndex = 7;
    TableImageEffect effect;
    EXPECT_FALSE(LoadWritten(effect, fx));
    effect.Update();
    effect.Draw(g.get());
    EXPECT_TRUE(host.mDevice.mTriangleBatches.empty());
}

TEST_F(PIEffectOnRecorder, VisibleDeflectorsAndForcesDrawOutlines)
{
    host.mDevice.mCanFillPoly = false;
    WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    TavoTest::WDeflector deflector;
    deflector.visible = true;
    deflector.points = {{{0, 10.0f, 10.0f}}, {{0, 60.0f, 10.0f}}, {{0, 60.0f, 40.0f}}};
    fx.layers[0].deflectors.push_back(deflector);
    TavoTest::WForce force;
    force.visible = true;
    force.position = {{0, 100.0f, 100.0f}};
    force.width = WCurve::Constant(20.0f);
    force.height = WCurve::Constant(20.0f);
    fx.layers[0].forces.push_back(force);
    TavoTest::WForce hidden = force;
    hidden.visible = false;
    fx.layers[0].forces.push_back(hidden);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    // Drops whatever loading and updating recorded, so only the draw is counted.
    host.mDevice.Clear();
    effect.Draw(g.get());
    int lines = 0;
    for (const std::string& call : host.mDevice.mCalls)
        lines += call.rfind("DrawLine", 0) == 0 || call.rfind("FillRect", 0) == 0 ? 1 : 0;
    // A lower bound, since an edge counts whether it was recorded as a line or as a filled
    // rectangle.
    EXPECT_GE(lines, 2 + 4 + 3);
}

}  // namespace PIEffectDrawTesting
