#include <gtest/gtest.h>

#include "../effects/EffectTestSupport.h"
#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"

namespace ParticleEffectGLTesting {

using GLDeviceTesting::ColorNear;

class ParticleEffectGLTest : public GLDeviceTesting::GLDeviceTest {};

// An effect whose texture is a device image, so the batches reach the GL device.
class DeviceImageEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> image;
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string&) override { return image; }
};

TEST_F(ParticleEffectGLTest, EffectDrawsVisiblePixelsWhereItsParticlesAre)
{
    auto texture = std::make_shared<Tavo::DeviceImage>();
    ASSERT_TRUE(texture->Create(8, 8));
    std::uint32_t* px = texture->GetPixels();
    for (int i = 0; i < 64; ++i)
        px[i] = 0xFFFFFFFFu;
    texture->PixelsChanged();

    // About twenty still particles scattered over a 200 x 60 area around (150, 60).
    TavoTest::WEffect fx = TavoTest::SimpleEffect(4000.0f, 5.0f);
    fx.emitterTypes[0].types[0].curves.erase(Tavo::PTC_Velocity);
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.position = {{0, 150.0f, 60.0f}};
    em.shape = 3;
    em.curves[Tavo::EC_Width] = TavoTest::WCurve::Constant(200.0f);
    em.curves[Tavo::EC_Height] = TavoTest::WCurve::Constant(60.0f);
    DeviceImageEffect effect;
    effect.image = texture;
    ASSERT_TRUE(effect.LoadEffectFromMemory("gl.vpf", TavoTest::WriteEffectFile(fx))) << effect.GetError();
    effect.Update();
    ASSERT_GE(effect.CountParticles(), 10);

    mDriver->BeginFrame();
    {
        Tavo::Graphics g(mDriver->GetScreenImage());
        g.SetColor(Tavo::Color(0, 0, 0));
        g.FillRect(0, 0, kWidth, kHeight);
        effect.Draw(&g);
    }
    mDriver->Present();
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

}  // namespace ParticleEffectGLTesting
