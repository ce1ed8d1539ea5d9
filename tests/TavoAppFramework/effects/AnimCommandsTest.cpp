/*
 * Builds small animation files in memory and checks what their frame commands and the mod files
 * that alter them do. A listener and a player subclass log each callback and each effect lookup,
 * so the tests compare whole sequences rather than single results. The mod tests feed the base
 * file through the mReadFile hook and then read the loaded definition or the pixels of its
 * pictures. No test touches the disk for a file it expects to load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WriterNames.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using TavoTest::AnimFileWriter;

// Writes stops, samples and effect requests to one log, so their relative order can be compared.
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
    // The new effect is returned as a bare pointer and nothing here deletes it, so ownership
    // passes to the animation.
    void* VexAnimLoadEffect(const std::string& name) override {
        log.push_back("listener " + name);
        return giveEffect ? new Tavo::PIEffect() : nullptr;
    }
};

// Records where effects are looked for; the file named `found` loads.
class AnimRecordingPlayer : public Tavo::VexAnim {
public:
    using Tavo::VexAnim::VexAnim;
    // Manifest and file lookups share this list, which is what lets a test check the order between
    // the two kinds.
    std::vector<std::string> lookups;
    std::string found;
    // Never finds anything, so the search goes on to the files.
    std::unique_ptr<Tavo::PIEffect> FindManifestEffect(const std::string& key, bool byPath) override {
        lookups.push_back(std::string(byPath ? "manifest path " : "manifest id ") + key);
        return nullptr;
    }
    // Reports success without filling the effect, which is enough for a test of lookup and
    // lifetime.
    bool LoadEffectFile(Tavo::PIEffect&, const std::string& path) override {
        lookups.push_back("file " + path);
        return path == found;
    }
};

// Main sprite of 4 frames at 100 fps; frame 0 holds the given commands.
AnimFileWriter CommandFile(const std::vector<std::pair<std::string, std::string>>& commands) {
    AnimFileWriter w;
    w.Header(6).I16(0).I16(0).U8(1).Sprite("main", 100, 4, 0, 3);
    // Flag 0x20 announces commands: a count follows, then a name and a parameter for each.
    w.U8(0x20).U8(static_cast<unsigned>(commands.size()));
    for (const auto& [c, p] : commands)
        w.Str(c).Str(p);
    w.U8(0).U8(0).U8(0x10);
    return w;
}

TEST(AnimCommandsTest, DelayHoldsTheFrameAndSamplesParseTheirItems) {
    AnimCommandListener listener;
    AnimRecordingPlayer anim(3, &listener);
    // Covers the tolerant parsing: spaces around the number and the equals sign, a key in
    // capitals, and an item without a value, which is ignored.
    const AnimFileWriter w = CommandFile({{"Delay", " 2 "}, {"playsample", "big boom, volume = 0.5, PAN=-3, steps=2, junk"}});
    ASSERT_TRUE(anim.LoadBytes(w.bytes.data(), w.bytes.size(), "fx\\anim.vam")) << anim.mError;
    ASSERT_TRUE(anim.Play(0, false));
    // The sample is logged before any Update, so Play itself runs the commands of frame 0, and a
    // Delay does not hold back the commands after it.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"sample 'big boom' pan -3 vol 0.5 steps 2"}));
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        anim.Update();
        frames.push_back(anim.mMainInst->Frame());
    }
    // At 100 fps each update moves one frame. The delay of 2 uses up the first two updates, so the
    // third reaches frame 1 and the fifth reaches frame 3.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 3}));
    EXPECT_EQ(listener.log.back(), "stopped");
    // Two entries in all: the held frame did not play its sample again, and the stop was reported
    // once.
    EXPECT_EQ(listener.log.size(), 2u);
}

TEST(AnimCommandsTest, EffectLookupOrderAndLifetime) {
    AnimCommandListener listener;
    AnimRecordingPlayer anim(3, &listener);
    // The last place searched, so the lookup has to walk through all the earlier ones.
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
    // Six updates outlast the four frames, so play has ended by the check below.
    for (int i = 0; i < 6; ++i)
        anim.Update();
    EXPECT_TRUE(anim.IsActive());  // play ended, the effect remains
    anim.ResetAnim();
    EXPECT_FALSE(anim.IsActive());

    listener.giveEffect = true;
    // Emptied so that the check after the next Play sees the lookups of that Play alone.
    anim.lookups.clear();
    ASSERT_TRUE(anim.Play(0, true));
    EXPECT_TRUE(anim.lookups.empty());  // the listener's effect is taken first
    EXPECT_EQ(anim.mMainInst->effects.size(), 1u);
}

TEST(AnimModFileTest, RemapsBeforeLoadingAndSetsParameters) {
    // Static storage lets the nested lambdas below read it without a capture.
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
            // Succeeds for this one path, so a load also proves that the name in SetVamFile was
            // resolved against the folder of the mod file, mods.
            return path == "mods/base.vam";
        };
        const bool ok = anim.LoadModText(mod, "mods\\anim.txt");
        // Cleared before the result is looked at, so a failed run cannot leave the parameters of
        // the previous one behind.
        params.clear();
        if (ok)
            for (const auto& f : anim.mDef->mainSprite->frames)
                for (const auto& c : f.commands)
                    params.push_back(c.parameter);
        return ok;
    };
    std::vector<std::string> params;
    // The remap turns one_hd into one_sd. The index counts matching commands from 1, so [2]
    // reaches the second playsample and leaves the third alone.
    ASSERT_TRUE(run("Remap \"*_hd\" \"*_sd\"\nSetVamFile base.vam\nSetParam \"playsample[2]\" boom\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"one_sd", "boom", "three"}));
    ASSERT_TRUE(run("SetVamFile base.vam\nSetParam \"play*\" x\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"x", "x", "x"}));  // wildcards ignore case
    // Index 0 matches no command; the line changes nothing, yet the load still succeeds.
    ASSERT_TRUE(run("SetVamFile base.vam\nSetParam \"playsample[0]\" x\n", params));
    EXPECT_EQ(params, (std::vector<std::string>{"one_hd", "two", "three"}));
    EXPECT_FALSE(run("Remap a\n", params));
    EXPECT_FALSE(run("Remap a b\n", params));  // no Vam file named
    EXPECT_FALSE(run("SetVamFile base.vam\nBogus 1\n", params));
    Tavo::VexAnim anim(1, nullptr);
    EXPECT_FALSE(anim.Load("anim.png", false));
}

// Pictures of one colour, a new one for every file named.
class AnimModPictures : public Tavo::AnimImageProvider {
public:
    // Read each time a picture is made, so it has to be set before the animation loads.
    std::uint32_t colour = 0;
    // Owns the pictures whose bare pointers are handed out. Holding them by unique_ptr keeps their
    // addresses stable while the vector grows.
    std::vector<std::unique_ptr<Tavo::MemoryImage>> made;
    Tavo::Image* GetSharedImage(const std::string&, bool, bool* created) override
    {
        // A separate picture per request matters: if both entries shared pixels, recolouring
        // ball.png would show in star.png too.
        made.push_back(std::make_unique<Tavo::MemoryImage>());
        made.back()->Create(2, 2);
        std::fill_n(made.back()->GetPixels(), 4, colour);
        made.back()->PixelsChanged();
        *created = true;
        return made.back().get();
    }
    Tavo::Image* GetWhitePixel() override { return nullptr; }
};

// Two picture entries, ball.png and star.png, loaded through a mod file ending with `lines`.
std::unique_ptr<Tavo::VexAnim> AnimModRecoloured(AnimModPictures& pictures, const std::string& lines)
{
    static std::vector<std::uint8_t> file;
    AnimFileWriter w;
    w.Header(6).I16(2).Image("ball.png").Image("star.png").I16(0).U8(1).Sprite("main", 100, 1, 0, 0);
    w.U8(0x10);
    file = w.bytes;
    auto anim = std::make_unique<Tavo::VexAnim>(1, nullptr);
    // A bare pointer is stored, so the provider must outlive the returned animation. The callers
    // ensure this by declaring the pictures first.
    anim->mImageProvider = &pictures;
    anim->mImageOps = &Tavo::AnimMemoryImageOps();
    anim->mReadFile = [](const std::string&, std::vector<std::uint8_t>& bytes) {
        bytes = file;
        return true;
    };
    // Records a failure but still returns the animation, which is why the callers check the number
    // of images before indexing.
    if (!anim->LoadModText("SetVamFile base.vam\n" + lines + "\n", "mods\\anim.txt") || anim->mImages.size() != 2)
        ADD_FAILURE() << anim->mError;
    return anim;
}

std::uint32_t AnimModPixel(const Tavo::VAImage& entry)
{
    // Index 3 is the last of the 2 x 2 pixels. The cast holds because AnimModPictures creates
    // nothing but MemoryImage objects.
    return entry.images.empty() ? 0 : static_cast<Tavo::MemoryImage*>(entry.images[0])->GetPixels()[3];
}

TEST(AnimModFileTest, ColourLinesRecolourTheMatchingPicturesAfterTheLoad)
{
    struct Case {
        const char* name;
        std::uint32_t before;
        const char* line;
        std::uint32_t ball;
    };
    // Pixels are ARGB. With 128, 255 becomes 255 * 128 / 256 = 127, or 0x7F; an omitted alpha acts
    // like 255 and gives 0xFE. One component above 255 changes the divisor for all of them: 128 *
    // 510 / 255 = 256 is capped at 255, while 128 * 255 / 255 stays 128, or 0x80.
    const Case cases[] = {
        // Components up to 255 scale by a 256th, so full 255 keeps 254 of every 255.
        {"colorize", 0xFFFFFFFFu, "Colorize ball* (255, 128, 0)", 0xFEFE7F00u},
        {"colorize with an alpha", 0xFFFFFFFFu, "Colorize ball* (255, 255, 255, 128)", 0x7FFEFEFEu},
        // A component above 255 scales by a 255th and stops at 255.
        {"colorize brighter", 0xFF808080u, "Colorize ball* (510, 255, 0, 255)", 0xFFFF8000u},
        {"a hue shift of a grey", 0xFF808080u, "HueShift ball* 100", 0xFF808080u},  // no hue to turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimModPictures pictures;
        pictures.colour = c.before;
        const std::unique_ptr<Tavo::VexAnim> anim = AnimModRecoloured(pictures, c.line);
        ASSERT_EQ(anim->mImages.size(), 2u);
        EXPECT_EQ(AnimModPixel(anim->mImages[0]), c.ball);
        EXPECT_EQ(AnimModPixel(anim->mImages[1]), c.before);  // its name does not match
    }

    // A third of a turn makes red green, its alpha kept.
    AnimModPictures pictures;
    pictures.colour = 0xC0FF0000u;
    const std::unique_ptr<Tavo::VexAnim> anim = AnimModRecoloured(pictures, "HueShift * 85");
    ASSERT_EQ(anim->mImages.size(), 2u);
    // The pattern * matches both names, so both entries must have turned.
    for (const Tavo::VAImage& entry : anim->mImages) {
        const std::uint32_t p = AnimModPixel(entry);
        EXPECT_EQ(p >> 24, 0xC0u);
        // Green and red get some room for rounding in the hue conversion, while alpha and blue
        // must match exactly.
        EXPECT_GT((p >> 8) & 0xFF, 0xF0u);
        EXPECT_LT((p >> 16) & 0xFF, 0x10u);
        EXPECT_EQ(p & 0xFF, 0u);
    }
}

} // namespace
