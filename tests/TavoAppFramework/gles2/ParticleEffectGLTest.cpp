#include <gtest/gtest.h>

#include <algorithm>

#include "../effects/EffectTestSupport.h"
#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"

namespace ParticleEffectGLTesting {

using GLDeviceTesting::ColorNear;

// An effect whose texture is a device image, so the batches reach the GL device.
class DeviceImageEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> image;
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string&) override { return image; }
};

class ParticleEffectGLTest : public GLDeviceTesting::GLDeviceTest {
protected:
    // Loads fx with an 8 x 8 white device image as its texture.
    ::testing::AssertionResult LoadWhite(DeviceImageEffect& effect, const TavoTest::WEffect& fx)
    {
        auto texture = std::make_shared<Tavo::DeviceImage>();
        if (!texture->Create(8, 8))
            return ::testing::AssertionFailure() << "no texture";
        std::fill(texture->GetPixels(), texture->GetPixels() + 64, 0xFFFFFFFFu);
        texture->PixelsChanged();
        effect.image = texture;
        if (!effect.LoadEffectFromMemory("gl.vpf", TavoTest::WriteEffectFile(fx)))
            return ::testing::AssertionFailure() << effect.GetError();
        return ::testing::AssertionSuccess();
    }
    // One frame: the screen cleared to black, then the effect.
    void DrawOnBlack(Tavo::PIEffect& effect)
    {
        DrawFrameOnBlack(kWidth, kHeight, [&](Tavo::Graphics& g) { effect.Draw(&g); });
    }
};

TEST_F(ParticleEffectGLTest, EffectDrawsVisiblePixelsWhereItsParticlesAre)
{
    // About twenty still particles scattered over a 200 x 60 area around (150, 60).
    TavoTest::WEffect fx = TavoTest::SimpleEffect(4000.0f, 5.0f);
    fx.emitterTypes[0].types[0].curves.erase(Tavo::PTC_Velocity);
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.position = {{0, 150.0f, 60.0f}};
    em.shape = 3;
    em.curves[Tavo::EC_Width] = TavoTest::WCurve::Constant(200.0f);
    em.curves[Tavo::EC_Height] = TavoTest::WCurve::Constant(60.0f);
    DeviceImageEffect effect;
    ASSERT_TRUE(LoadWhite(effect, fx));
    effect.Update();
    ASSERT_GE(effect.CountParticles(), 10);
    DrawOnBlack(effect);
    int checked = 0;
    for (Tavo::Particle* p = effect.layerInstances[0].emitters[0].particles.head; p; p = p->next) {
        int x = static_cast<int>(p->transform.tx);
        int y = static_cast<int>(p->transform.ty);
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            continue;
        EXPECT_TRUE(ColorNear(Pixel(x, y), 255, 255, 255)) << x << "," << y;
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_TRUE(ColorNear(Pixel(1000, 100), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(300, 10), 0, 0, 0));
}

// White sparks on two layers whose emitters tint them in full: the first in the file's colour,
// the second in one given to the loaded effect. The copies that widgets and the board play
// draw them in those colours, as the loaded effect does.
TEST_F(ParticleEffectGLTest, ACopyDrawsItsSparksInItsEmittersTints)
{
    TavoTest::WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    fx.emitterTypes[0].types[0].curves.erase(Tavo::PTC_Velocity);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Size] = TavoTest::WCurve::Constant(12.0f);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_SizeY] = TavoTest::WCurve::Constant(12.0f);
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.position = {{0, 40.0f, 40.0f}};
    em.curves[Tavo::EC_Activity] = TavoTest::WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
    em.curves[Tavo::EC_TintStrength] = TavoTest::WCurve::Constant(1.0f);
    const std::int32_t red[3] = {200, 10, 20};
    std::copy(red, red + 3, em.tint);
    TavoTest::WLayer second;
    second.name = "1";
    second.emitters.push_back(em);
    second.emitters[0].position = {{0, 100.0f, 40.0f}};
    fx.layers.push_back(second);
    DeviceImageEffect loaded;
    ASSERT_TRUE(LoadWhite(loaded, fx));
    ASSERT_EQ(loaded.layerInstances.size(), 2u);
    loaded.layerInstances[1].emitters[0].tint = Tavo::Color(5, 160, 250, 255);

    Tavo::PIEffect copy(loaded);
    copy.Update();
    ASSERT_EQ(copy.CountParticles(), 2);
    DrawOnBlack(copy);
    const Tavo::Particle* first = copy.layerInstances[0].emitters[0].particles.head;
    const Tavo::Particle* given = copy.layerInstances[1].emitters[0].particles.head;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(given, nullptr);
    EXPECT_TRUE(
        ColorNear(Pixel(static_cast<int>(first->transform.tx), static_cast<int>(first->transform.ty)), 200, 10, 20));
    EXPECT_TRUE(
        ColorNear(Pixel(static_cast<int>(given->transform.tx), static_cast<int>(given->transform.ty)), 5, 160, 250));
    EXPECT_TRUE(ColorNear(Pixel(70, 40), 0, 0, 0));  // between the two sparks
}

}  // namespace ParticleEffectGLTesting
