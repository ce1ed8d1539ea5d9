#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "WriterNames.h"
#include "../graphics/GraphicsTestSupport.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using TavoTest::AnimFileWriter;

class AnimTestImages : public Tavo::AnimImageProvider {
public:
    std::map<std::string, std::unique_ptr<Tavo::MemoryImage>> images;
    std::vector<std::string> requests;
    Tavo::MemoryImage white;
    int whiteRequests = 0;

    void Add(const std::string& path, int w, int h) {
        images[path] = std::make_unique<Tavo::MemoryImage>();
        images[path]->Create(w, h);
    }
    Tavo::Image* GetSharedImage(const std::string& path, bool, bool* created) override {
        requests.push_back(path);
        *created = false;
        auto it = images.find(path);
        return it == images.end() ? nullptr : it->second.get();
    }
    Tavo::Image* GetWhitePixel() override { ++whiteRequests; return &white; }
};

class AnimLogListener : public Tavo::VexAnimListener {
public:
    std::vector<std::string> log;
    void VexAnimStopped(int id) override { log.push_back("stopped " + std::to_string(id)); }
    void VexAnimCommand(int id, const std::string& c, const std::string& p) override {
        log.push_back(std::to_string(id) + " " + c + " " + p);
    }
};

// Records the matrix of every matrix draw.
class AnimMatrixDevice : public TavoTest::RecordingRenderDevice {
public:
    void BltMatrix(Tavo::Image*, float x, float y, const Tavo::TavoMatrix3& m, const Tavo::Rect&,
                   const Tavo::Color& c, int mode, const Tavo::Rect& src, bool) override {
        char b[160];
        std::snprintf(b, sizeof b, "%g %g %g / %g %g %g at %g,%g src %d,%d,%d,%d a%d m%d", m.m00, m.m01,
                      m.m02, m.m10, m.m11, m.m12, x, y, src.mX, src.mY, src.mWidth, src.mHeight, c.mAlpha, mode);
        Add(b);
    }
};
class AnimMatrixHost : public Tavo::ImageHost {
public:
    AnimMatrixDevice device;
    Tavo::RenderDevice3D* GetRenderDevice() override { return &device; }
};

// Image table: 0 "ball(add).png" 1 "strip[4,2].png" 2 "a.png,b.png" 3 "" (white pixel).
// Main sprite of 20 frames at 100 fps (one frame per 10 ms update): object 1 shows image 0
// and moves right by 10 pixels a frame; labels A at 0, B at 10, C at 15; work area 10..15.
AnimFileWriter MakeMainFile(bool stopAtEnd, int workLength = 5) {
    AnimFileWriter w;
    w.Header(6).I16(4).Image("ball(add).png").Image("strip[4,2].png").Image("a.png,b.png").Image("");
    w.I16(0);  // no table sprites
    w.U8(1).Sprite("main", 100, 20, 10, workLength);
    for (int f = 0; f < 20; ++f) {
        unsigned flags = 0x04;
        if (f == 0)
            flags |= 0x02;
        const char* label = f == 0 ? "a" : f == 10 ? "B" : f == 15 ? "c" : f == 12 ? "b" : nullptr;
        if (label)
            flags |= 0x08;
        if (f == 19 && stopAtEnd)
            flags |= 0x10;
        if (f == 3)
            flags |= 0x20;
        w.U8(flags);
        if (f == 0)
            w.U8(1).AddImageObject(1, 0);
        w.U8(1).MoveTo(1, f * 10, 0);
        if (label)
            w.Str(label);
        if (f == 3)
            w.U8(1).Str("playsample").Str("boom");
    }
    return w;
}

struct AnimFixture : ::testing::Test {
    AnimTestImages images;
    AnimLogListener listener;
    Tavo::VexAnim anim{5, &listener};
    void SetUp() override {
        for (const char* name : {"ball.png", "strip.png", "a.png", "b.png"})
            images.Add(std::string("anims\\images\\") + name, 8, 8);
        anim.mImageProvider = &images;
    }
    bool Load(const AnimFileWriter& w) { return anim.LoadBytes(w.bytes.data(), w.bytes.size(), "anims\\test.vam"); }
};

TEST_F(AnimFixture, LoadsImagesWithDecorations) {
    ASSERT_TRUE(Load(MakeMainFile(false))) << anim.mError;
    ASSERT_EQ(anim.mImages.size(), 4u);
    EXPECT_EQ(anim.mImages[0].drawMode, 1);
    EXPECT_EQ(anim.mImages[0].name, "ball.png");
    EXPECT_EQ(anim.mImages[1].columns, 4);
    EXPECT_EQ(anim.mImages[1].rows, 2);
    EXPECT_EQ(anim.mImages[1].images[0]->GetCellCount(), 8);
    EXPECT_EQ(anim.mImages[2].images.size(), 2u);
    EXPECT_EQ(anim.mImages[3].images[0], &images.white);
    EXPECT_EQ(anim.mAnimRect.mWidth, 100);
}

TEST(AnimNamesTest, DecorationsRemapsAndWildcards) {
    struct Case { const char* name; const char* cleaned; int mode, cols, rows; std::size_t files; };
    const Case cases[] = {
        {"sprite(add).png", "sprite.png", 1, 1, 1, 1}, {"add$sprite.png", "sprite.png", 1, 1, 1, 1},
        {"ADD$sprite.png", "sprite.png", 1, 1, 1, 1},  {"strip[4,2].png", "strip.png", 0, 4, 2, 1},
        {"strip[4].png", "strip.png", 0, 1, 1, 1},     {"a.png,b.png", "a.png,b.png", 0, 1, 1, 2},
        {"a.png,", "a.png,", 0, 1, 1, 1},              {"", "", 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tavo::AnimImageName n = Tavo::ParseAnimImageName(c.name);
        EXPECT_EQ(n.cleaned, c.cleaned);
        EXPECT_EQ(n.drawMode, c.mode);
        EXPECT_EQ(n.columns, c.cols);
        EXPECT_EQ(n.rows, c.rows);
        EXPECT_EQ(n.files.size(), c.files);
    }
    const Tavo::AnimRemapRules rules = {{"*_hd", "*_sd"}, {"icon", "*.png"}, {"old*", "new*"}, {"*mid*", "*X*"}};
    EXPECT_EQ(Tavo::AnimRemapName(rules, "hero_hd"), "hero_sd");
    EXPECT_EQ(Tavo::AnimRemapName(rules, "ICON"), "ICON.png");
    EXPECT_EQ(Tavo::AnimRemapName(rules, "old_ball"), "new_ball");
    EXPECT_EQ(Tavo::AnimRemapName(rules, "a_mid_b"), "a_X_b");
    EXPECT_EQ(Tavo::AnimRemapName(rules, "other"), "other");
    EXPECT_TRUE(Tavo::WildcardMatch("Hero.png", "hero*"));
    EXPECT_FALSE(Tavo::WildcardMatch("Hero.png", "hero.png"));
}

TEST_F(AnimFixture, LabelsPreRollLoopAndCommands) {
    ASSERT_TRUE(Load(MakeMainFile(false))) << anim.mError;
    const Tavo::VASpriteDef& main = *anim.mDef->mainSprite;
    std::int32_t first = 0, last = 0;
    main.GetLabelFrameRange("A", first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    main.GetLabelFrameRange("C", first, last);
    EXPECT_EQ(first, 15);
    EXPECT_EQ(last, 19);
    EXPECT_EQ(anim.GetLabelFrame("b"), 10);  // the earlier frame keeps a repeated label

    // The first update shows the work-area start: the main instance pre-rolls to it.
    anim.Update();
    EXPECT_EQ(anim.mMainInst->Frame(), 10);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"5 playsample boom"}));  // passed while pre-rolling
    listener.log.clear();
    ASSERT_TRUE(anim.Play(0, false));
    for (int i = 0; i < 3; ++i)
        anim.Update();
    EXPECT_EQ(listener.log, (std::vector<std::string>{"5 playsample boom"}));
    // Frames 3 .. 15, then back to 10 with one more loop.
    for (int i = 0; i < 13; ++i)
        anim.Update();
    EXPECT_EQ(anim.mMainInst->Frame(), 10);
    EXPECT_EQ(anim.mMainInst->loopCount, 1);
    EXPECT_TRUE(anim.IsActive());
    EXPECT_FALSE(anim.Play(20, false));
    EXPECT_FALSE(anim.IsActive());
    EXPECT_FALSE(anim.PlayLabel("missing", false));
    EXPECT_TRUE(anim.PlayLabel("c", true));
    EXPECT_EQ(anim.mMainInst->Frame(), 15);
}

TEST_F(AnimFixture, StopsOnceAtTheEndOfTheWorkArea) {
    ASSERT_TRUE(Load(MakeMainFile(true, 9))) << anim.mError;
    ASSERT_TRUE(anim.Play(17, true));
    listener.log.clear();
    for (int i = 0; i < 10; ++i)
        anim.Update();
    EXPECT_EQ(listener.log, (std::vector<std::string>{"stopped 5"}));
    EXPECT_FALSE(anim.IsActive());
    EXPECT_EQ(anim.mMainInst->Frame(), 19);
}

TEST_F(AnimFixture, DrawsImagesWithTheirMatrices) {
    ASSERT_TRUE(Load(MakeMainFile(false))) << anim.mError;
    AnimMatrixHost host;
    TavoTest::ScopedImageHost scoped(&host);
    Tavo::MemoryImage dest;
    dest.Create(64, 64);
    Tavo::Graphics g(&dest);
    anim.Play(2, false);
    anim.mTransform.m02 = 5;  // the base transform moves everything by 5 pixels
    anim.mTransformsDirty = true;
    host.device.Clear();
    anim.Draw(&g);
    anim.mDrawScale = 2;
    anim.Draw(&g);
    anim.mDrawScale = 1;
    anim.mInterpolate = true;
    anim.UpdateF(0.5f);
    anim.Draw(&g);
    // Object at (20, 0) plus the base 5, plus half the 8 x 8 image: centred draw at 29, 4.
    EXPECT_EQ(host.device.mCalls, (std::vector<std::string>{
        "1 0 29 / 0 1 4 at 0,0 src 0,0,8,8 a255 m1",
        "2 0 53 / 0 2 8 at 0,0 src 0,0,8,8 a255 m1",
        "1 0 34 / 0 1 4 at 0,0 src 0,0,8,8 a255 m1"}));
}

// Interpolated drawing tells a move from a jump: an object at 0, 0, 100, 100 on four frames
// stands at 0 until half-way through the second frame and at 100 from there, while one at 0,
// 10, 20, 30 glides; an object whose slot's extra alpha is 0 is not drawn. (Nothing in the
// program turns interpolation on.)
TEST_F(AnimFixture, InterpolationJumpsWhereTheMotionJumpsAndAClearSlotDrawsNothing)
{
    const auto file = [](std::initializer_list<int> xs) {
        AnimFileWriter w;
        w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", 100, 4, 0, 3);
        bool first = true;
        for (int x : xs) {
            w.U8(first ? 0x06 : 0x04);
            if (first)
                w.U8(1).AddImageObject(1, 0);
            w.U8(1).MoveTo(1, x, 0);
            first = false;
        }
        return w;
    };
    AnimMatrixHost host;
    TavoTest::ScopedImageHost scoped(&host);
    Tavo::MemoryImage dest;
    dest.Create(64, 64);
    Tavo::Graphics g(&dest);
    struct Case {
        const char* name;
        std::initializer_list<int> xs;
        const char* early;
        const char* late;
    };
    const Case cases[] = {
        {"a jump",
         {0, 0, 100, 100},
         "1 0 4 / 0 1 4 at 0,0 src 0,0,8,8 a255 m0",
         "1 0 104 / 0 1 4 at 0,0 src 0,0,8,8 a255 m0"},
        {"a glide",
         {0, 10, 20, 30},
         "1 0 18 / 0 1 4 at 0,0 src 0,0,8,8 a255 m0",
         "1 0 20 / 0 1 4 at 0,0 src 0,0,8,8 a255 m0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(file(c.xs))) << anim.mError;
        anim.mInterpolate = true;
        ASSERT_TRUE(anim.Play(1, false));
        host.device.Clear();
        anim.UpdateF(0.4f);
        anim.Draw(&g);
        anim.UpdateF(0.2f);
        anim.Draw(&g);
        EXPECT_EQ(host.device.mCalls, (std::vector<std::string>{c.early, c.late}));
        anim.mMainInst->slots[1].extraColor.mAlpha = 0;
        host.device.Clear();
        anim.Draw(&g);
        EXPECT_TRUE(host.device.mCalls.empty());
        anim.Clear();
    }
}

TEST_F(AnimFixture, RefusesMalformedFiles) {
    struct Case { const char* name; AnimFileWriter file; const char* error; };
    auto withFrame = [](auto body) {
        AnimFileWriter w;
        w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", 100, 1, 0, 0);
        body(w);
        return w;
    };
    std::vector<Case> cases;
    { AnimFileWriter w; w.U32(0x12345678).U32(1); cases.push_back({"magic", w, "Invalid header"}); }
    { AnimFileWriter w; w.Header(7); cases.push_back({"version 7", w, "Invalid version"}); }
    { AnimFileWriter w; w.Header(0x80000000u); cases.push_back({"version high bit", w, "Invalid version"}); }
    cases.push_back({"negative add count", withFrame([](AnimFileWriter& w) { w.U8(0x02).U8(255).I16(-5); }),
                     "Invalid add count"});
    cases.push_back({"id beyond the cap", withFrame([](AnimFileWriter& w) {
                         w.U8(0x02).U8(1).U16(0x7FF).I32(0x7FFFFFFF).U8(0);
                     }), "Invalid object id"});
    cases.push_back({"move of an absent object", withFrame([](AnimFileWriter& w) {
                         w.U8(0x04).U8(1).MoveTo(3, 1, 1);
                     }), "Move of an object that is not on stage"});
    cases.push_back({"count beyond the data", withFrame([](AnimFileWriter& w) { w.U8(0x02).U8(255).I16(30000); }),
                     "Invalid add count"});
    {
        // A child sprite at 1/65536 of its parent's time would run millions of frames an update.
        AnimFileWriter w;
        w.Header(6).I16(1).Image("ball.png").I16(1).Sprite("child", 100, 1, 0, 0).U8(0);
        w.U8(1).Sprite("main", 100, 1, 0, 0).U8(0x02).U8(1).AddSpriteObject(1, 0, 1.0 / 65536);
        cases.push_back({"time scale 1/65536", w, "Invalid time scale"});
    }
    { AnimFileWriter w; w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", -30, 1, 0, 0).U8(0);
      cases.push_back({"negative frame rate", w, "Invalid frame rate"}); }
    {
        // 2000 objects on stage for 2000 frames: four million copies of an object from 8 KB.
        AnimFileWriter w;
        w.Header(6).I16(1).Image("ball.png").I16(0).U8(1).Sprite("main", 100, 2000, 0, 0);
        w.U8(0x02).U8(255).I16(2000);
        for (int id = 0; id < 2000; ++id)
            w.U16(0x07FF).I32(id).U8(0);
        for (int f = 1; f < 2000; ++f)
            w.U8(0);
        cases.push_back({"stage copies past the size limit", w, "Animation too large"});
    }
    { AnimFileWriter w; w.Header(6).I16(1).Image("missing.png");
      cases.push_back({"missing image", w, "Unable to load image: missing.png (missing.png)"}); }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimTestImages imgs;
        imgs.Add("anims\\images\\ball.png", 4, 4);
        Tavo::VexAnim a(1, nullptr);
        a.mImageProvider = &imgs;
        EXPECT_FALSE(a.LoadBytes(c.file.bytes.data(), c.file.bytes.size(), "anims\\x.vam"));
        EXPECT_EQ(a.mError, c.error);
    }
}

// A table of sprites nested in each other: sprite 0 (10 frames, one image), then each next
// sprite holds `copies` of the one before at `timeScale`; the main sprite holds the last one.
AnimFileWriter AnimNestedFile(int depth, int copies, double timeScale, int lastObjectId = 1) {
    AnimFileWriter w;
    w.Header(6).I16(1).Image("ball.png").I16(depth);
    w.Sprite("s0", 100, 10, 0, 9).U8(0x02).U8(1);
    if (lastObjectId < 2047)
        w.AddImageObject(lastObjectId, 0);
    else
        w.U16(0x07FF).I32(lastObjectId).U8(0);
    for (int f = 1; f < 10; ++f)
        w.U8(0);
    for (int s = 1; s < depth; ++s) {
        w.Sprite("s" + std::to_string(s), 100, 10, 0, 9).U8(0x02).U8(static_cast<unsigned>(copies));
        for (int c = 0; c < copies; ++c)
            w.AddSpriteObject(c + 1, s - 1, timeScale);
        for (int f = 1; f < 10; ++f)
            w.U8(0);
    }
    w.U8(1).Sprite("main", 100, 10, 0, 9).U8(0x02).U8(static_cast<unsigned>(copies));
    for (int c = 0; c < copies; ++c)
        w.AddSpriteObject(c + 1, depth - 1, timeScale);
    for (int f = 1; f < 10; ++f)
        w.U8(0);
    return w;
}

std::size_t AnimSlotsInTree(const Tavo::VASpriteInst* inst) {
    std::size_t n = inst->slots.size();
    for (const Tavo::VAObjectSlot& slot : inst->slots)
        if (slot.child != nullptr)
            n += AnimSlotsInTree(slot.child.get());
    return n;
}

// Children's clocks: a sprite object at time scale 2 runs at half its parent's speed and its own
// such child at a quarter; one that leaves its parent's stage and comes back starts again from
// its frame 0. (The shipped animations nest sprites at time scale 1 and never take one off.)
TEST_F(AnimFixture, ChildClocksRunByTheirTimeScaleAndRestartWhenTheyComeBackOnStage)
{
    AnimFileWriter w;
    w.Header(6).I16(1).Image("ball.png").I16(2);
    w.Sprite("inner", 100, 10, 0, 9).U8(0x02).U8(1).AddImageObject(1, 0);
    for (int f = 1; f < 10; ++f)
        w.U8(0);
    w.Sprite("middle", 100, 10, 0, 9).U8(0x02).U8(1).AddSpriteObject(1, 0, 2.0);
    for (int f = 1; f < 10; ++f)
        w.U8(0);
    // The main timeline: the middle sprite on stage from frame 0, off at 10, back at 20.
    w.U8(1).Sprite("main", 100, 40, 0, 39);
    for (int f = 0; f < 40; ++f) {
        if (f == 0 || f == 20)
            w.U8(0x02).U8(1).AddSpriteObject(1, 1, 2.0);
        else if (f == 10)
            w.U8(0x01).U8(1).I16(1);
        else
            w.U8(0);
    }
    ASSERT_TRUE(Load(w)) << anim.mError;
    ASSERT_TRUE(anim.Play(0, true));
    const Tavo::VASpriteInst* main = anim.mMainInst.get();
    ASSERT_EQ(main->slots.size(), 2u);
    const Tavo::VASpriteInst* middle = main->slots[1].child.get();
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->slots.size(), 2u);
    const Tavo::VASpriteInst* inner = middle->slots[1].child.get();
    ASSERT_NE(inner, nullptr);
    for (int i = 0; i < 2; ++i)
        anim.Update();
    const float mainAt = main->frameTime, middleAt = middle->frameTime, innerAt = inner->frameTime;
    for (int i = 0; i < 6; ++i)
        anim.Update();
    EXPECT_FLOAT_EQ(main->frameTime - mainAt, 6.0f);
    EXPECT_FLOAT_EQ(middle->frameTime - middleAt, 3.0f);
    EXPECT_FLOAT_EQ(inner->frameTime - innerAt, 1.5f);
    // Off the stage from frame 10 its clock stands; back at frame 20 it starts from 0.
    while (main->Frame() < 12)
        anim.Update();
    const float standing = middle->frameTime;
    EXPECT_GT(standing, 4.0f);
    while (main->Frame() < 19)
        anim.Update();
    EXPECT_FLOAT_EQ(middle->frameTime, standing);
    anim.Update();
    ASSERT_EQ(main->Frame(), 20);
    EXPECT_FLOAT_EQ(middle->frameTime, 0.0f);
    anim.Update();
    EXPECT_FLOAT_EQ(middle->frameTime, 0.5f);
}

// Without a main sprite a label names the sprite to play, ignoring case, from its work-area
// start; a name no sprite has plays the first one.
TEST_F(AnimFixture, ALabelOfAFileWithoutAMainSpritePlaysTheSpriteOfThatName)
{
    AnimFileWriter w;
    w.Header(6).I16(1).Image("ball.png").I16(2);
    for (const char* name : {"Walk", "Idle"}) {
        w.Sprite(name, 100, 10, 3, 5).U8(0x02).U8(1).AddImageObject(1, 0);
        for (int f = 1; f < 10; ++f)
            w.U8(0);
    }
    w.U8(0);
    ASSERT_TRUE(Load(w)) << anim.mError;
    struct Case {
        const char* label;
        const char* sprite;
    };
    for (const Case& c : {Case{"idle", "Idle"}, Case{"IDLE", "Idle"}, Case{"run", "Walk"}, Case{"walk", "Walk"}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(anim.PlayLabel(c.label, true));
        ASSERT_NE(anim.mMainInst->sprite, nullptr);
        ASSERT_NE(anim.mMainInst->sprite->name, nullptr);
        EXPECT_EQ(*anim.mMainInst->sprite->name, c.sprite);
        EXPECT_EQ(anim.mMainInst->Frame(), 3);
        EXPECT_TRUE(anim.IsActive());
        anim.Update();
        EXPECT_EQ(anim.mMainInst->Frame(), 4);
    }
}

TEST_F(AnimFixture, FastNestedSpritesKeepTheirClocksInRange) {
    // Three levels at the smallest time scale taken: the innermost runs a million frames an update.
    ASSERT_TRUE(Load(AnimNestedFile(3, 1, 1.0 / 256))) << anim.mError;
    ASSERT_TRUE(anim.Play(0, true));
    const Tavo::VASpriteInst* inner = anim.mMainInst.get();
    while (!inner->slots.empty() && inner->slots.back().child != nullptr)
        inner = inner->slots.back().child.get();
    for (int i = 0; i < 3000; ++i)
        anim.Update();
    // Far past what 32-bit loop and frame counts held before they overflowed (some 1300 updates).
    EXPECT_GT(inner->loopCount, std::int64_t{100000000});
    EXPECT_GE(inner->Frame(), 0);
    EXPECT_LT(inner->Frame(), 10);
    // A clock far out of range still reads as a frame without an undefined conversion.
    Tavo::VASpriteInst probe;
    for (float t : {3.0e10f, -3.0e10f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        probe.frameTime = t;
        const std::int32_t f = probe.Frame();
        EXPECT_TRUE(f == 1000000000 || f == -1000000000 || f == 0) << t;
    }
}

TEST_F(AnimFixture, InstancesShareABudgetOfObjectSlots) {
    // 64 x 64 instances of a sprite whose object id is 65535: 65536 slots each, gigabytes in all.
    ASSERT_TRUE(Load(AnimNestedFile(2, 64, 1.0, 65535))) << anim.mError;
    ASSERT_TRUE(anim.Play(0, true));
    EXPECT_LE(AnimSlotsInTree(anim.mMainInst.get()), std::size_t{1} << 18);
    for (int i = 0; i < 20; ++i)
        anim.Update();
}

} // namespace
