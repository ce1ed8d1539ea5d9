#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "WriterNames.h"
#include "EffectTestSupport.h"
#include "../graphics/GraphicsTestSupport.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using TavoTest::AnimFileWriter;

// Every image draw as "matrix" or "mirror"/"rotated" with its numbers; particle batches as "effect".
class AnimDrawDevice : public TavoTest::RecordingRenderDevice {
public:
    void BltMatrix(Tavo::Image*, float, float, const Tavo::TavoMatrix3& m, const Tavo::Rect&, const Tavo::Color&,
                   int, const Tavo::Rect&, bool) override {
        char b[128];
        std::snprintf(b, sizeof b, "matrix %g %g %g / %g %g %g", m.m00, m.m01, m.m02, m.m10, m.m11, m.m12);
        Add(b);
    }
    void BltMirror(Tavo::Image*, int x, int y, const Tavo::Rect&, const Tavo::Color&, int) override {
        Add("mirror " + std::to_string(x) + "," + std::to_string(y));
    }
    void BltRotated(Tavo::Image*, float x, float y, const Tavo::Rect&, const Tavo::Rect&, const Tavo::Color&, int,
                    double angle, float, float) override {
        char b[96];
        std::snprintf(b, sizeof b, "rotated %g,%g a=%.4f", x, y, angle);
        Add(b);
    }
    void BltTrianglesTex(Tavo::Image*, const Tavo::TexturedVertex*, int, const Tavo::Color&, int, bool,
                         const Tavo::Rect*, float, float) override {
        Add("effect");
    }
};
class AnimDrawHost : public Tavo::ImageHost {
public:
    AnimDrawDevice device;
    Tavo::RenderDevice3D* GetRenderDevice() override { return &device; }
};

class AnimDrawImages : public Tavo::AnimImageProvider {
public:
    Tavo::MemoryImage ball;
    AnimDrawImages() { ball.Create(8, 8); }
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override {
        *created = false;
        return &ball;
    }
    Tavo::Image* GetWhitePixel() override { return &ball; }
};

// Hands out loaded effects with live particles for "addparticleeffect".
class AnimDrawEffectSource : public Tavo::VexAnimListener {
public:
    void VexAnimStopped(int) override {}
    void* VexAnimLoadEffect(const std::string&) override {
        auto* effect = new TavoTest::TableImageEffect();
        if (!TavoTest::LoadWritten(*effect, TavoTest::SimpleEffect(200.0f, 5.0f))) {
            delete effect;
            return nullptr;
        }
        effect->Update();
        return effect;
    }
};

// One image object at (20, 0) on a 100 x 50 stage; frame 0 runs the given commands.
AnimFileWriter AnimDrawFile(const std::vector<std::string>& effects) {
    AnimFileWriter w;
    w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", 100, 2, 0, 1);
    w.U8(0x02 | 0x04 | (effects.empty() ? 0 : 0x20)).U8(1).AddImageObject(1, 0).U8(1).MoveTo(1, 20, 0);
    if (!effects.empty()) {
        w.U8(static_cast<unsigned>(effects.size()));
        for (const std::string& e : effects)
            w.Str("addparticleeffect").Str(e);
    }
    w.U8(0x10);
    return w;
}

struct AnimDrawFixture : ::testing::Test {
    AnimDrawHost host;
    TavoTest::ScopedImageHost scoped{&host};
    Tavo::MemoryImage dest;
    std::unique_ptr<Tavo::Graphics> g;
    AnimDrawImages images;
    AnimDrawEffectSource source;
    Tavo::VexAnim anim{1, &source};
    void SetUp() override {
        dest.Create(128, 128);
        g = std::make_unique<Tavo::Graphics>(&dest);
        anim.mImageProvider = &images;
    }
    void Load(const std::vector<std::string>& effects) {
        const AnimFileWriter w = AnimDrawFile(effects);
        ASSERT_TRUE(anim.LoadBytes(w.bytes.data(), w.bytes.size(), "a.vam")) << anim.mError;
        ASSERT_TRUE(anim.Play(0, true));
        host.device.Clear();
    }
    // The recorded calls reduced to their kinds ("effect", "matrix", ...).
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const std::string& c : host.device.mCalls)
            if (c.rfind("effect", 0) == 0 || c.rfind("matrix", 0) == 0)
                if (kinds.empty() || kinds.back() != c.substr(0, c.find(' ')))
                    kinds.push_back(c.substr(0, c.find(' ')));
        return kinds;
    }
};

TEST_F(AnimDrawFixture, AttachedEffectsDrawBehindOrInFrontOfTheImages) {
    struct Case { const char* command; std::vector<std::string> order; };
    const Case cases[] = {
        {"glow, behind", {"effect", "matrix"}},
        {"glow", {"matrix", "effect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        anim.Clear();
        Load({c.command});
        ASSERT_EQ(anim.mMainInst->effects.size(), 1u);
        anim.Draw(g.get());
        EXPECT_EQ(Kinds(), c.order);
    }
}

TEST_F(AnimDrawFixture, EffectsFollowTheInstanceWhenAsked) {
    Load({"glow, transform", "spark, x=10, y=-4, attachemitter"});
    anim.mTransform.m02 = 100;
    anim.mTransform.m12 = 50;
    anim.mEmitterOffsetX = 1;
    anim.mColor = Tavo::Color(10, 20, 30, 200);
    anim.mTransformsDirty = true;
    anim.Draw(g.get());
    ASSERT_EQ(anim.mMainInst->effects.size(), 2u);
    const Tavo::PIEffect& follow = *anim.mMainInst->effects[0].effect;
    // The main instance stands at the base transform; the effect is centred on its own size.
    EXPECT_FLOAT_EQ(follow.transform.m02, 100 + follow.width / 2.0f);
    EXPECT_FLOAT_EQ(follow.transform.m12, 50 + follow.height / 2.0f);
    EXPECT_EQ(follow.color.mAlpha, 200);
    EXPECT_EQ(follow.color.mBlue, 30);
    // The emitter point (10, -4) placed by the instance at (100, 50), plus the emitter offset.
    const Tavo::PIEffect& emitter = *anim.mMainInst->effects[1].effect;
    EXPECT_FLOAT_EQ(emitter.spawnTransform.m02, 111.0f);
    EXPECT_FLOAT_EQ(emitter.spawnTransform.m12, 46.0f);
}

// Hands out effects as loaded, not yet run: a short burst of particles that lives a fifth of a second.
class AnimDrawBurstSource : public Tavo::VexAnimListener {
public:
    void VexAnimStopped(int) override {}
    void* VexAnimLoadEffect(const std::string&) override
    {
        auto* effect = new TavoTest::TableImageEffect();
        TavoTest::WEffect fx = TavoTest::SimpleEffect(400.0f, 0.2f);
        fx.lastFrame = 6;
        if (!TavoTest::LoadWritten(*effect, fx)) {
            delete effect;
            return nullptr;
        }
        return effect;
    }
};

TEST_F(AnimDrawFixture, AttachedEffectsRunOnTheAnimationsUpdatesAndLetGoAtTheirEnd)
{
    AnimDrawBurstSource burst;
    anim.mListener = &burst;
    Load({"burst, once"});
    ASSERT_EQ(anim.mMainInst->effects.size(), 1u);
    anim.Draw(g.get());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"matrix"}));  // attached with no particle yet

    // The animation's own updates run the effect: it emits and its particles are drawn.
    for (int i = 0; i < 5; ++i)
        anim.Update();
    ASSERT_NE(anim.mMainInst->effects[0].effect, nullptr);
    EXPECT_GT(anim.mMainInst->effects[0].effect->CountParticles(), 0);
    host.device.Clear();
    anim.Draw(g.get());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"matrix", "effect"}));

    // Play stopped long ago; the animation stays active until the burst's last particle is gone.
    EXPECT_FALSE(anim.mPlaying);
    EXPECT_TRUE(anim.IsActive());
    int updates = 5;
    while (anim.IsActive() && updates < 400) {
        anim.Update();
        ++updates;
    }
    EXPECT_FALSE(anim.IsActive());
    EXPECT_GT(updates, 20);  // not before the effect's last frame
    ASSERT_EQ(anim.mMainInst->effects.size(), 1u);
    EXPECT_EQ(anim.mMainInst->effects[0].effect, nullptr);
    host.device.Clear();
    anim.Draw(g.get());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"matrix"}));

    // The entry stays, so a second pass of the frame does not attach the effect again.
    ASSERT_TRUE(anim.Play(0, false));
    EXPECT_EQ(anim.mMainInst->effects.size(), 1u);
    EXPECT_EQ(anim.mMainInst->effects[0].effect, nullptr);
}

TEST_F(AnimDrawFixture, MirroredDrawingFlipsAboutTheWidth) {
    Load({});
    anim.mMirrored = true;
    const float w = 8, tx = 20, width = 100;
    struct Case { const char* name; Tavo::TavoMatrix3 extra; std::string expected; };
    std::vector<Case> cases;
    cases.push_back({"plain", Tavo::TavoMatrix3(), "mirror " + std::to_string(static_cast<int>(width - w - tx)) + ",0"});
    {
        // A quarter turn (applied after the move, so the object stands at (0, 20)): the
        // rotated draw at the flipped place.
        Tavo::TavoMatrix3 r;
        r.m00 = 0; r.m01 = -1; r.m10 = 1; r.m11 = 0;
        const double theta = std::atan2(-1.0, 0.0);
        const double x = width - w / 2 - 0 - (std::cos(theta) * w + std::sin(theta) * w) / 2;
        char b[64];
        std::snprintf(b, sizeof b, "rotated %ld,", std::lround(x));
        cases.push_back({"rotated", r, b});
    }
    {
        // A stretch: the matrix draw with its x translation reflected.
        Tavo::TavoMatrix3 s;
        s.m00 = 2;
        char b[96];
        std::snprintf(b, sizeof b, "matrix 2 -0 %g / -0 1 %g", width - (2 * tx + 2 * w / 2), w / 2);
        cases.push_back({"stretched", s, b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim.mMainInst->slots[1].extraTransform = c.extra;
        host.device.Clear();
        anim.Draw(g.get());
        ASSERT_FALSE(host.device.mCalls.empty());
        bool found = false;
        for (const std::string& call : host.device.mCalls)
            found = found || call.rfind(c.expected, 0) == 0;
        EXPECT_TRUE(found) << host.device.mCalls.back();
    }
}

TEST_F(AnimDrawFixture, ClonesShareTheDefinitionAndPlayOnTheirOwn) {
    EXPECT_EQ(Tavo::VexAnim::Clone(anim), nullptr);  // nothing loaded, nothing to share
    Load({"glow"});
    anim.Update();
    const Tavo::MTRand sourceRand = anim.GetEffectRand();
    EXPECT_TRUE(anim.IsEffectRandSeeded());
    std::unique_ptr<Tavo::VexAnim> copy = Tavo::VexAnim::Clone(anim);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mDef, anim.mDef);
    EXPECT_EQ(anim.mDef.use_count(), 2);
    EXPECT_EQ(copy->mImages.size(), anim.mImages.size());
    EXPECT_TRUE(copy->GetEffectRand() == sourceRand);
    EXPECT_TRUE(copy->IsEffectRandSeeded());
    EXPECT_EQ(copy->mMainInst->sprite, nullptr);  // set up at its first use
    EXPECT_EQ(copy->GetRtClass(), Tavo::VexAnim::StaticRtClass());
    ASSERT_TRUE(copy->Play(0, true));
    EXPECT_NE(copy->mMainInst->sprite, nullptr);
    copy.reset();
    EXPECT_EQ(anim.mDef.use_count(), 1);
    host.device.Clear();
    anim.Draw(g.get());
    EXPECT_FALSE(Kinds().empty());
}

} // namespace
