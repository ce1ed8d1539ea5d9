// The developers' build started with --choose-server: the server-select popup comes first, and
// the first sync waits for its choice. The program under Xvfb against the local game server,
// driven by an input script.

#include <gtest/gtest.h>

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class ServerSelectFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ServerSelectFlowTest() : ProgramFlowTest("serverselectflow") {}
};

constexpr const char* kFirstSync = "iosUniversal/getConfigV2.php";

TEST_F(ServerSelectFlowTest, TheFirstSyncWaitsForTheChosenServer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Left open, the popup lists the thirteen environments with OK not yet usable, and nothing
    // has been asked of the server's configuration.
    ASSERT_EQ(RunProgram("wait ServerSelect\nidle\nframes 30\ntexts " + At("open.txt") + "\n", "--choose-server"), "");
    const auto open = ReadScreenTexts(At("open.txt"));
    EXPECT_EQ(FirstText(open, "SelectedServerName"), "Choose a server");
    for (const char* row : {"Test Secured", "Live UnSecured", "Local Server"})
        EXPECT_TRUE(ShowsText(open, "ServerName", row)) << row;
    EXPECT_EQ(mLocal.Server().CountRequests(kFirstSync), 0u);

    // The list scrolled to its end, "Local Server" (this run's own server) and OK: the sync runs
    // against it and the main menu follows.
    ASSERT_EQ(RunProgram("wait ServerSelect\nframes 30\nswipe 320 700 320 200\nframes 30\nswipe 320 700 320 200\n"
                         "frames 60\ntap 320 770\nframes 10\ntexts " +
                             At("chosen.txt") + "\ntap 320 880\n" + TavoProgramTest::kClosePromotion + "frames 10\n",
                         "--choose-server"),
              "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("chosen.txt")), "SelectedServerName"), "Local Server");
    EXPECT_GE(mLocal.Server().CountRequests(kFirstSync), 1u);
}

}  // namespace

#endif
