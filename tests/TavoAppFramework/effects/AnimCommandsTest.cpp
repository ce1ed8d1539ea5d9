#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WriterNames.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"

namespace {

using TavoTest::AnimFileWriter;

class AnimCommandListener : public Tavo::VexAnimListener {
public:
    std::vector<std::string> log;
    bool giveEffect = false;
    void VexAnimStopped(int) override { log.push_back("stopped"); }
    void VexAnimPlaySample(const std::string& s, int pan, double volume, double steps) override {
        char b[128];
        std::snprintf(b, sizeof b, "sample '%s' pan %d vol %g steps %g", s.c_str(), pan, volume, steps);
        log.push_back(b);
    }
    void* VexAnimLoadEffect(const std::string& name) override {
        log.push_back("listener " + name);
        return giveEffect ? new Tavo::PIEffect() : nullptr;
    }
};

// Records where effects are looked for; the file named `found` loads.
class AnimRecordingPlayer : public Tavo::VexAnim {
public:
    using Tavo::VexAnim::VexAnim;
    std::vector<std::string> lookups;
    std::string found;
    std::unique_ptr<Tavo::PIEffect> FindManifestEffect(const std::string& key, bool byPath) override {
        lookups.push_back(std::string(byPath ? "manifest path " : "manifest id ") + key);
        return nullptr;
    }
    bool LoadEffectFile(Tavo::PIEffect&, const std::string& path) override {
        lookups.push_back("file " + path);
        return path == found;
    }
};

// Main sprite of 4 frames at 100 fps; frame 0 holds the given commands.
AnimFileWriter CommandFile(const std::vector<std::pair<std::string, std::string>>& commands) {
    AnimFileWriter w;
    w.Header(6).I16(0).I16(0).U8(1).Sprite("main", 100, 4, 0, 3);
    w.U8(0x20).U8(static_cast<unsigned>(commands.size()));
    for (const auto& [c, p] : commands)
        w.Str(c).Str(p);
    w.U8(0).U8(0).U8(0x10);
    return w;
}

TEST(AnimCommandsTest, DelayHoldsTheFrameAndSamplesParseTheirItems) {
    AnimCommandListener listener;
    AnimRecordingPlayer anim(3, &listener);
    const AnimFileWriter w = CommandFile({{"Delay", " 2 "}, {"playsample", "big boom, volume = 0.5, PAN=-3, steps=2, junk"}});
    ASSERT_TRUE(anim.LoadBytes(w.bytes.data(), w.bytes.size(), "fx\\anim.vam")) << anim.mError;
    ASSERT_TRUE(anim.Play(0, false));
    EXPECT_EQ(listener.log, (std::vector<std::string>{"sample 'big boom' pan -3 vol 0.5 steps 2"}));
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        anim.Update();
        frames.push_back(anim.mMainInst->Frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(listener.log.back(), "stopped");
    EXPECT_EQ(listener.log.size(), 2u);
}

TEST(AnimCommandsTest, EffectLookupOrderAndLifetime) {
    AnimCommandListener listener;
    AnimRecordingPlayer anim(3, &listener);
    anim.found = "images\\spark.ip3";
    const AnimFileWriter w = CommandFile({{"AddParticleEffect", "spark, x=4, behind, once"},
                                          {"addparticleeffect", "spark, once"},
                                          {"playsample", "never"}});
    ASSERT_TRUE(anim.LoadBytes(w.bytes.data(), w.bytes.size(), "fx\\anim.vam")) << anim.mError;
    ASSERT_TRUE(anim.Play(0, false));
    EXPECT_EQ(anim.lookups, (std::vector<std::string>{
        "manifest path fx\\spark\\spark.ppf", "manifest path spark\\spark.ppf", "manifest id PIEFFECT_SPARK",
        "file fx\\spark\\spark.ppf", "file spark\\spark.ppf", "file fx\\spark\\spark.ip3",
        "file images\\spark.ip3"}));
    // The listener was asked first; "once" then stopped the frame's remaining commands.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"listener spark"}));
    ASSERT_EQ(anim.mMainInst->effects.size(), 1u);
    EXPECT_TRUE(anim.mMainInst->effects[0].behind);
    EXPECT_EQ(anim.mMainInst->effects[0].x, 4.0);
    for (int i = 0; i < 6; ++i)
        anim.Update();
    EXPECT_TRUE(anim.IsActive());  // play ended, the effect remains
    anim.ResetAnim();
    EXPECT_FALSE(anim.IsActive());

    listener.giveEffect = true;
    anim.lookups.clear();
    ASSERT_TRUE(anim.Play(0, true));
    EXPECT_TRUE(anim.lookups.empty());  // the listener's effect is taken first
    EXPECT_EQ(anim.mMainInst->effects.size(), 1u);
}

TEST(AnimModFileTest, RemapsBeforeLoadingAndSetsParameters) {
    static std::vector<std::uint8_t> file;
    AnimFileWriter w;
    w.Header(6).I16(0).I16(0).U8(1).Sprite("main", 100, 2, 0, 1);
    w.U8(0x20).U8(2).Str("playsample").Str("one_hd").Str("playsample").Str("two");
    w.U8(0x20).U8(1).Str("PlaySample").Str("three");
    file = w.bytes;
    auto run = [](const std::string& mod, std::vector<std::string>& params) {
        Tavo::VexAnim anim(1, nullptr);
        anim.mReadFile = [](const std::string& path, std::vector<std::uint8_t>& bytes) {
            bytes = file;
            return path == "mods/base.vam";
        };
        const bool ok = anim.LoadModText(mod, "mods\\anim.txt");
        params.clear();
        if (ok)
            for (const auto& f : anim.mDef->mainSprite->frames)
                for (const auto& c : f.commands)
                    params.push_back(c.parameter);
        return ok;
    };
    std::vector<std::string> params;
    ASSERT_TRUE(run("Remap \"*_hd\" \"*_sd\"\nSetVamFile base.vam\nSetParam \"playsample[2]\" boom\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"one_sd", "boom", "three"}));
    ASSERT_TRUE(run("SetVamFile base.vam\nSetParam \"play*\" x\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"x", "x", "x"}));  // wildcards ignore case
    ASSERT_TRUE(run("SetVamFile base.vam\nSetParam \"playsample[0]\" x\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"one_hd", "two", "three"}));
    EXPECT_FALSE(run("Remap a\n", params));
    EXPECT_FALSE(run("Remap a b\n", params));  // no Vam file named
    EXPECT_FALSE(run("SetVamFile base.vam\nBogus 1\n", params));
    Tavo::VexAnim anim(1, nullptr);
    EXPECT_FALSE(anim.Load("anim.png", false));
}

} // namespace
