// The keys a crash's report would carry, as the program's crash reporter holds them: a new
// player (the default user, not logged in with the social network) is named in "PlayerId" by the
// id the player services gave it, the one its requests name it by; the game state the player
// moved to is "CurrentState".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class CrashKeysFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    CrashKeysFlowTest() : ProgramFlowTest("crashkeysflow") {}
};

TEST_F(CrashKeysFlowTest, AGuestIsNamedByThePlayerServicesIdOnceItHasOne)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The new player's first main menu, its replies in; then Play (320, 660) to the loadout, a
    // change of game state that sets the keys again.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 320 660\nwait BoostLoadOutView\n"
                         "frames 10\ncrashkeys " +
                         At("keys.txt") + "\n"),
              "");
    // The id the player services gave the device, as its requests name the player.
    std::string servicesId;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        if (const std::string named = request.BodyParam("secondary_id"); !named.empty())
            servicesId = named;
    ASSERT_FALSE(servicesId.empty()) << "no request named the player's id";
    // A "crashkeys" step writes each key and its value a line, as a "texts" step writes its texts.
    const auto keys = TavoProgramTest::ReadScreenTexts(At("keys.txt"));
    ASSERT_EQ(keys.count("PlayerId"), 1u) << TavoProgramTest::FileText(At("keys.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(keys, "PlayerId"), servicesId) << TavoProgramTest::FileText(At("keys.txt"));
    EXPECT_NE(TavoProgramTest::FirstText(keys, "PlayerId"), "_DEFAULTUSER_");
    ASSERT_EQ(keys.count("CurrentState"), 1u);
    EXPECT_EQ(TavoProgramTest::FirstText(keys, "CurrentState"), "BOOSTS");
}

}  // namespace
