// The native in-game ad as a player meets it: the program under Xvfb against the local game
// server, whose ads configuration switches native ads on and whose ad server fills the main
// menu's billboard with a creative it draws. The configuration fetched in the first start (once
// the player answered the consent page) holds from the next: there the main menu shows the
// creative's pixels on its billboard, and the server counts the impression. In a start where the
// server has no ad for the billboard the strip stays the menu's own and no impression is added.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBillboard = "MainMenu_Billboard";

class NativeAdFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    NativeAdFlowTest() : ProgramFlowTest("nativeadflow")
    {
        // The SDKs' configuration is fetched from the server only with the player's usage sharing.
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
    // The ad server's outcome for the billboard (the other placements have no ads).
    void WriteAds(const std::string& billboard)
    {
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {")" << kBillboard << R"(": )" << billboard << R"(}, "default": {"fill": false}})";
    }
    // The menu's pixel at a point of the billboard's picture (its top left corner is 160, 884 in
    // the window).
    static uint32_t BillboardAt(const TavoProgramTest::Screenshot& shot, int x, int y) { return shot.At(160 + x, 884 + y); }
    // The ad requests of the billboard's channel the server was sent so far.
    int BillboardRequests()
    {
        int count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (request.path.find("vokads/v1/ad") != std::string::npos && request.Param("adUnit") == kBillboard &&
                request.Param("format") == "NATIVE")
                ++count;
        return count;
    }
};

TEST_F(NativeAdFlowTest, TheMainMenusBillboardDrawsTheServedCreativeAndTheServerCountsItsImpression)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteAds(R"({"picture": {"seed": 3}, "creativeId": "billboard-3"})");
    // The first start: the consent page answered (the terms accepted, no age given). The ads SDK
    // starts on the configuration it holds; the server's, with native ads on, is fetched then and
    // kept for the next start.
    const std::string kept = (mDir / "data" / "Caches" / "vok" / "tags" / "SDK_CONFIG_VOKADS").string();
    std::string failure =
        RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion + "waitfile " + kept +
                       "\nframes 30\n",
                   "--ask-consent");
    ASSERT_TRUE(failure.empty()) << failure << TavoProgramTest::FileText(mDir / "out.txt").substr(0, 4000);

    // The next start (the promotion, shown once, stays away): on the main menu the shot is taken
    // once the server has the picture's impression.
    const std::string impressions = (mDir / "server" / "data" / "native_impressions.json").string();
    failure = RunProgram(TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nwaitfile " + impressions +
                             "\nframes 10\nshot " + At("billboard.png") + "\n",
                         "--ask-consent");
    ASSERT_TRUE(failure.empty()) << failure << TavoProgramTest::FileText(mDir / "out.txt").substr(0, 4000);
    // The creative of seed 3 at the channel's size (320 x 64): its first checker cell lit with the
    // seed's tint, the next one dark, the cell diagonally below lit again.
    TavoProgramTest::Screenshot shot;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("billboard.png"), shot));
    EXPECT_TRUE(TavoProgramTest::NearColour(BillboardAt(shot, 4, 4), 0x7d7680, 10)) << std::hex << BillboardAt(shot, 4, 4);
    EXPECT_TRUE(TavoProgramTest::NearColour(BillboardAt(shot, 40, 4), 0x0b0b0b, 10)) << std::hex << BillboardAt(shot, 40, 4);
    EXPECT_TRUE(TavoProgramTest::NearColour(BillboardAt(shot, 36, 36), 0xa39ca6, 10)) << std::hex << BillboardAt(shot, 36, 36);
    EXPECT_EQ(TavoServer::NativeImpressions(mLocal.Game(), kBillboard), 1);
    const int asked = BillboardRequests();
    EXPECT_GE(asked, 1);

    // A start with no ad for the billboard: the strip shows the menu's own background and the
    // server's count stays.
    WriteAds(R"({"fill": false})");
    failure = RunProgram(TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nframes 240\nshot " + At("empty.png") + "\n",
                         "--ask-consent");
    ASSERT_TRUE(failure.empty()) << failure << TavoProgramTest::FileText(mDir / "out.txt").substr(0, 4000);
    TavoProgramTest::Screenshot empty;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("empty.png"), empty));
    EXPECT_FALSE(TavoProgramTest::NearColour(BillboardAt(empty, 4, 4), 0x7d7680, 10)) << std::hex << BillboardAt(empty, 4, 4);
    EXPECT_EQ(BillboardAt(empty, 4, 4), BillboardAt(empty, 200, 30)) << "the strip is one background";
    EXPECT_GT(BillboardRequests(), asked) << "the new start's menu asked for the billboard's ad again";
    EXPECT_EQ(TavoServer::NativeImpressions(mLocal.Game(), kBillboard), 1);
}

} // namespace
