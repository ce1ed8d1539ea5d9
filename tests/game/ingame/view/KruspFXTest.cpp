// Rare-gem particle objects: the portal plays at double speed and at screen scale, a reset clears
// the particles, and neither lets its effect emit past its last frame.

#include <gtest/gtest.h>

#include <memory>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "game/ingame/effects/KruspFX.h"

namespace KruspFXTesting {
namespace {

// A particle element whose effect (without layers) runs from frame 0 to frame 30.
std::unique_ptr<Tavo::UIPIEffect> MakeElement() {
    auto element = std::make_unique<Tavo::UIPIEffect>();
    element->effectData.effect = std::make_unique<Tavo::PIEffect>();
    Tavo::PIEffect& effect = *element->effectData.effect;
    effect.loaded = true;
    effect.frameRate = 30;
    effect.lastFrame = 30;
    effect.emitAfter = true;
    return element;
}

template <typename Fx>
int UpdatesToLastFrame(Fx& fx) {
    int updates = 0;
    while (!fx.IsDone() && updates < 100000) {
        fx.Update();
        ++updates;
    }
    return updates;
}

TEST(KruspFXTest, PortalReachesItsLastFrameInHalfTheUpdates) {
    auto fireElement = MakeElement();
    auto portalElement = MakeElement();
    Tavo::KruspFXPhoenixFire fire(fireElement.get());
    Tavo::KruspFXCatPortal portal(portalElement.get(), 1.5f, 10.0f, 20.0f);
    EXPECT_FALSE(fireElement->effectData.effect->emitAfter);
    EXPECT_FALSE(portalElement->effectData.emitAfterTime);
    EXPECT_FLOAT_EQ(portalElement->effectData.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(portalElement->effectData.scaleY, 1.5f);

    const int fireUpdates = UpdatesToLastFrame(fire);
    const int portalUpdates = UpdatesToLastFrame(portal);
    ASSERT_GT(fireUpdates, 4);
    EXPECT_EQ(portalUpdates, (fireUpdates + 1) / 2);
    EXPECT_GE(fire.GetFrame(), 30.0f);
}

TEST(KruspFXTest, ResetClearsTheParticlesAndAMissingElementIsDone) {
    auto element = MakeElement();
    Tavo::KruspFXPhoenixFire fire(element.get());
    for (int i = 0; i < 3; ++i) fire.Update();
    ASSERT_GT(fire.GetFrame(), 0.0f);
    fire.Reset();
    EXPECT_FLOAT_EQ(fire.GetFrame(), 0.0f);  // it plays again from its first frame
    EXPECT_FALSE(fire.IsDone());

    Tavo::KruspFXPhoenixFire none(nullptr);
    none.Update();
    EXPECT_TRUE(none.IsDone());
    EXPECT_FLOAT_EQ(none.GetFrame(), 0.0f);
}

}  // namespace
}  // namespace KruspFXTesting
