// SPIN when the spin board cannot open, as a player meets it: the program under Xvfb against the
// local game server. The server's catalogue has no board to play, or cannot be had at all, or the
// network has gone; the program says which in a popup in front of the main menu, whose OK leaves
// the main menu there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Why no board opens: the catalogue lists none, the server fails to give it, or the network went
// (the local server stops) before the tap.
enum class Cause { NoBoardListed, CatalogueFails, NetworkLost };

struct NoBoardCase {
    const char* name;
    Cause cause;
    const char* title;
    const char* message;
};

void PrintTo(const NoBoardCase& row, std::ostream* out) { *out << row.name; }

class SpinBoardUnavailableFlowTest : public TavoProgramTest::ProgramFlowTest,
                                     public ::testing::WithParamInterface<NoBoardCase> {
protected:
    SpinBoardUnavailableFlowTest() : ProgramFlowTest("spinunavailable")
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"dailyspinunlocked"});
    }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        if (GetParam().cause == Cause::CatalogueFails) {
            mLocal.Server().AddRoute("kruspV2/getSpinBoards.php",
                                     [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                                         return TavoServer::ServerReply::Status(500);
                                     });
        } else if (GetParam().cause == Cause::NoBoardListed) {
            fs::create_directories(mDir / "server" / "data");
            std::ofstream(mDir / "server" / "data" / "spinboards.json")
                << R"({"tileHighlightMSec": 300, "boards": []})";
        }
    }
};

// SPIN at (240, 830); the popup's OK at (320, 570).
TEST_P(SpinBoardUnavailableFlowTest, SpinWithoutABoardSaysWhyInFrontOfTheMainMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const NoBoardCase& row = GetParam();
    const bool lost = row.cause == Cause::NetworkLost;
    std::thread network;
    if (lost)
        network = std::thread([this] {
            if (TavoProgramTest::WaitFor([&] { return fs::exists(At("menu.txt")); }, 120))
                StopServerKeepingItsPort();
        });
    const std::string failure =
        RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n" +
                   (lost ? "texts " + At("menu.txt") + "\noffline\nframes 10\n" : std::string()) +
                   "tap 240 830\nwait GenericPopup\nframes 20\ntexts " + At("popup.txt") + "\nshot " + At("popup.png") +
                   "\ntap 320 570\nwait MainMenu\nframes 30\ntexts " + At("after.txt") + "\n");
    if (network.joinable())
        network.join();
    ASSERT_EQ(failure, "");
    const auto popup = ReadScreenTexts(At("popup.txt"));
    EXPECT_EQ(TavoProgramTest::PopupQueue(popup), std::vector<std::string>{"GenericPopup shown"});
    TavoProgramTest::ExpectGenericPopup(popup, row.title, row.message, "OK");
    EXPECT_EQ(popup.count("Text_Message"), 0u) << "the loader stayed";
    TavoProgramTest::ExpectGenericPopupPanelInFront(At("popup.png"));
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(after.count("@popup"), 0u) << "a popup over the main menu";
    EXPECT_TRUE(ShowsText(after, "Label", "SPIN"));
}

INSTANTIATE_TEST_SUITE_P(
    NoBoard, SpinBoardUnavailableFlowTest,
    ::testing::Values(NoBoardCase{"NoBoardListed", Cause::NoBoardListed, "Oops!",
                                  "Duzav Uduz is currently unavailable. Please check back later."},
                      NoBoardCase{"CatalogueFailed", Cause::CatalogueFails, "Uh Oh!",
                                  "We couldn't access the Duzav Uduz. Please check your network connection and try "
                                  "again."},
                      NoBoardCase{"NetworkLost", Cause::NetworkLost, "No Internet",
                                  "Please connect to the internet to access Duzav Uduz."}),
    [](const ::testing::TestParamInfo<NoBoardCase>& info) { return std::string(info.param.name); });

}  // namespace
