// A round's start as the program does it, under Xvfb against the local game server: the round's
// resource groups load from the packed bundle through the process's file driver and pak layer,
// their particle effects and animations included, with no loading error in the support log.

#include <gtest/gtest.h>

#include <string>

#include "ProgramFlowFixture.h"

namespace {

class RoundResourcesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RoundResourcesFlowTest() : ProgramFlowTest("roundresourcesflow") {}
};

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST_F(RoundResourcesFlowTest, TheRoundsStartLoadsItsEffectsGroupWithoutALoadingError)
{
    const std::string script = "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                               "tap 470 885\nwait GameUI\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--seed 4242"), "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const std::string out = Output();
    for (const char* failure : {"loading error", "did not load"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << log.substr(log.find(failure), 300);
        EXPECT_EQ(out.find(failure), std::string::npos) << failure;
    }
    // The round's groups, the particle effects' and animations' among them, count as loaded,
    // each loaded once.
    for (const char* group : {"EXP_GAMECORE", "EXP_GAMECOREGEMS"})
        EXPECT_EQ(CountOf(log, std::string("group ") + group + " loaded"), 1u) << group;
    EXPECT_NE(log.find("round rules: "), std::string::npos) << "the round did not start";
}

} // namespace
