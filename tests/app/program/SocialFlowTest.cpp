// The social login as a player meets it, in the program under Xvfb against the local game
// server's social accounts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class SocialFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SocialFlowTest() : ProgramFlowTest("socialflow") {}
};

TEST_F(SocialFlowTest, Explore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string failure = RunProgram("wait MainMenu\nframes 30\nshot " + At("menu.png") + "\ntexts " +
                                           At("menu.txt") + "\ntap 510 531\nframes 400\nshot " + At("after.png") + "\ntexts " + At("after.txt") + "\n");
    ASSERT_TRUE(failure.empty()) << failure;
    std::system(("cp " + At("menu.png") + " " + At("menu.txt") + " " + At("after.png") + " " + At("after.txt") + " " + At("out.txt") + " '" + (mDir / "data" / "Caches" / "L1_VexLog.txt").string() + "' /tmp/x/; cp -r " + (mDir / "server" / "players").string() + " /tmp/x/").c_str());
}

}  // namespace
