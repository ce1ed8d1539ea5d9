/*
 * Mounts small archives in memory and checks that an effect definition finds its data by base
 * name, whatever extension it was asked for, and stays empty when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"

namespace {

class MountedEffects {
public:
    MountedEffects() { Tavo::SetPakInterface(&mPak); }
    // Runs before mPak is destroyed, so the global pointer does not outlive the object it refers
    // to.
    ~MountedEffects() { Tavo::SetPakInterface(nullptr); }
    void Add(const std::string& name, const std::string& text) {
        Tavo::PakMember member;
        member.mName = name;
        member.mSize = text.size();
        // Each call mounts a separate archive with one member, whose bytes are the whole archive.
        mPak.MountArchive(std::vector<std::uint8_t>(text.begin(), text.end()), {member});
    }

private:
    Tavo::PakInterface mPak;
};

TEST(RenderEffectDefinition, LoadsTheVexfxOfTheSameBaseName) {
    MountedEffects files;
    files.Add("effects/glow.vexfx", "GLOW");
    files.Add("glow.vexfx", "");
    files.Add("effects/other.VEXFX", "x");

    Tavo::RenderEffectDefinition d;
    // The .xml extension is swapped for .vexfx before the lookup, and the source name is stored as
    // given.
    ASSERT_TRUE(d.LoadFromFile("effects/glow.xml", "src/glow.fx"));
    EXPECT_EQ(std::string(d.mData.begin(), d.mData.end()), "GLOW");
    EXPECT_EQ(d.mSrcFile, "src/glow.fx");
    EXPECT_EQ(d.mType, "vexfx");

    ASSERT_TRUE(d.LoadFromFile("glow", ""));  // a bare name; an empty file loads
    EXPECT_EQ(d.GetSize(), 0u);               // and replaces the bytes
    EXPECT_EQ(d.mSrcFile, "");

    Tavo::RenderEffectDefinition missing;
    EXPECT_FALSE(missing.LoadFromFile("effects/none.vexfx", "s"));
    // A failed load leaves even the source name unset.
    EXPECT_TRUE(missing.mData.empty());
    EXPECT_TRUE(missing.mSrcFile.empty());
    EXPECT_FALSE(missing.IsAbstract());
    EXPECT_EQ(missing.GetRtClass(), Tavo::RenderEffectDefinition::StaticRtClass());
}

}  // namespace
