// The game core's render effect as the program has it, under Xvfb against the local game server:
// the round's start loads the effect's definition from the generated ".vexfx" file of its group,
// the render device compiles an effect from it when first asked (on the GL ES 2 device Mesa
// gives), keeps that effect for later requests, and after the focus has gone and come back
// compiles a new one.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "tools/assets/DefaultAssets.h"

namespace {

class RenderEffectFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RenderEffectFlowTest() : ProgramFlowTest("rendereffectflow") {}
};

// The two program names on a "pass" line of a technique, after "programs ".
std::pair<unsigned, unsigned> Programs(const std::string& line)
{
    std::pair<unsigned, unsigned> names{0, 0};
    const size_t at = line.find(" programs ");
    if (at != std::string::npos)
        std::istringstream(line.substr(at + 10)) >> names.first >> names.second;
    return names;
}

TEST_F(RenderEffectFlowTest, TheRoundsStartLoadsTheEffectAndTheDeviceCompilesItOnDemand)
{
    using namespace Tavo::DefaultAssets;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                               "tap 470 885\nwait GameUI\nframes 10\n"
                               "effect " +
                               std::string(kTintEffectId) + " " + At("first.txt") +
                               "\n"
                               "effect " +
                               std::string(kTintEffectId) + " " + At("again.txt") +
                               "\n"
                               "focus out\nfocus in\nframes 5\n"
                               "effect " +
                               std::string(kTintEffectId) + " " + At("resumed.txt") + "\n";
    const std::string run = RunProgram(script, "--seed 1");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    ASSERT_EQ(run, "") << log;
    const std::string out = Output();
    for (const char* failure :
         {"RenderEffect loading error", "could not be initialized", "does not compile", "does not link"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << log.substr(log.find(failure), 300);
        EXPECT_EQ(out.find(failure), std::string::npos) << out.substr(out.find(failure), 300);
    }

    // The definition holds the generated file's bytes; both techniques compiled, "Default" over
    // the device's own vertex stage, "Textured" with its own.
    const std::vector<std::string> first = Tavo::SplitString(TavoProgramTest::FileText(mDir / "first.txt"), '\n');
    const std::vector<std::string> techniques = TintEffectTechniques();
    ASSERT_EQ(first.size(), 1 + 2 * techniques.size()) << TavoProgramTest::FileText(mDir / "first.txt");
    EXPECT_EQ(first[0], "definition " + std::to_string(MakeTintEffect().size()) + " bytes, type vexfx");
    for (size_t t = 0; t < techniques.size(); ++t) {
        EXPECT_EQ(first[1 + 2 * t], "technique " + techniques[t] + " built");
        const std::string pass = first[2 + 2 * t];
        EXPECT_EQ(pass.rfind(std::string("pass 0 vertex ") + (t == 1 ? "yes" : "no") + " pixel yes programs ", 0), 0u)
            << pass;
        const auto [floatProgram, fixedProgram] = Programs(pass);
        EXPECT_NE(floatProgram, 0u) << pass;
        EXPECT_NE(fixedProgram, 0u) << pass;
    }

    // Asked again, the device gives the same effect: the same programs, nothing compiled anew.
    EXPECT_EQ(TavoProgramTest::FileText(mDir / "again.txt"), TavoProgramTest::FileText(mDir / "first.txt"));

    // The focus back rebuilt the device's effects and forgot them: the next request compiled a
    // new effect, the same techniques on new programs.
    const std::vector<std::string> resumed = Tavo::SplitString(TavoProgramTest::FileText(mDir / "resumed.txt"), '\n');
    ASSERT_EQ(resumed.size(), first.size()) << TavoProgramTest::FileText(mDir / "resumed.txt");
    for (size_t t = 0; t < techniques.size(); ++t) {
        EXPECT_EQ(resumed[1 + 2 * t], first[1 + 2 * t]);
        const auto before = Programs(first[2 + 2 * t]);
        const auto after = Programs(resumed[2 + 2 * t]);
        EXPECT_NE(after.first, 0u);
        EXPECT_NE(after.first, before.first) << "the same programs after the device's rebuild";
        EXPECT_NE(after.second, before.second);
    }
}

}  // namespace
