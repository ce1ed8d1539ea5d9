// The offerwall as a player meets it: the program under Xvfb against the local game server, whose
// configuration switches the offerwall on and whose stand-in offerwall has a page with an offer of
// shards. A finisher priced in shards above the wallet opens the out-of-currency popup, whose
// EARN NOW opens the offerwall: its page (the server's picture) is over the game for its length,
// then the thank-you popup. Back on the main menu the offer's shards are paid: the reward popup
// shows them and the server has added them to the player's shards, once. The offerwall's network
// connected with the player's privacy, once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;
using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

class OfferwallFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    OfferwallFlowTest() : ProgramFlowTest("offerwallflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        const fs::path data = mDir / "server" / "data";
        EditData(data / "config.json", TavoServer::LocalGame::DefaultDataFile("config.json"),
                 [](Json::Value& config) { config["isOfferwallEnabled"] = "true"; });
        // The finisher costs more shards than the player's 10.
        EditData(data / "finishers.json", TavoServer::LocalGame::DefaultDataFile("finishers.json"),
                 [](Json::Value& finishers) {
                     finishers["configs"][0]["cost"]["type"] = "currency3";
                     finishers["configs"][0]["cost"]["value"] = 5000;
                 });
        // The offerwall's page: the creative of seed 0 for six seconds (of real time: a loaded machine
        // draws few frames in it), an offer of 25 shards.
        std::ofstream(data / "ads.json")
            << R"({"adUnits": {"Offerwall_Shards": {"picture": {"seed": 0}, "show": {"lengthMs": 6000},)"
               R"( "reward": {"amount": 25}}}, "default": {"fill": false}})";
    }
    // The data file at `file` (else the default's `text`), changed by `edit`.
    static void EditData(const fs::path& file, const std::string& fallback, void (*edit)(Json::Value&))
    {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(text.empty() ? fallback : text, value));
        edit(value);
        std::ofstream(file) << TavoServer::WriteJson(value);
    }
};

TEST_F(OfferwallFlowTest, EarnNowOpensTheOfferwallAndItsShardsArePaidOnTheMainMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The consent page answered (the ads SDK runs only then: the terms accepted, the age not
    // given); the promotion over the first main menu closed; Play (a new player is offered no rare
    // gem), the loadout's Play; the finisher offer's Use, EARN NOW; the thank-you popup's button;
    // the offer's No thanks; the results' main menu.
    const std::string script =
        TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion +
        "idle\nframes 240\ntap 320 660\nwait BoostLoadOutView\ntap 470 885\n"
        "wait GameUI\nwait FinisherPopup\nframes 30\ntap 220 640\n"
        "wait OutofCurrency\nframes 30\ntexts " +
        At("ooc.txt") +
        "\ntap 430 550\n"
        "wait WebPage\nframes 5\nshot " +
        At("wall.png") +
        "\n"
        "wait GenericPopup\nframes 30\ntexts " +
        At("thanks.txt") +
        "\ntap 320 570\n"
        "wait FinisherPopup\nframes 10\ntap 460 640\n"
        "wait GameEnd\nframes 150\ntap 450 840\nwait MainMenu\nwait OfferwallRewardsReceived\nframes 30\ntexts " +
        At("reward.txt") + "\n";
    const std::string failure = RunProgram(script, "--ask-consent");
    ASSERT_TRUE(failure.empty()) << failure << TavoProgramTest::FileText(mDir / "out.txt").substr(0, 4000);

    EXPECT_EQ(FirstText(ReadScreenTexts(At("ooc.txt")), "Text_EarnNow"), "EARN NOW");
    // The ads SDK covered the wait for the offerwall's content with its loading indicator and took
    // it down for the wall.
    EXPECT_NE(LastLogLine("the ad's loading indicator shows"), "");
    EXPECT_NE(LastLogLine("the ad's loading indicator is taken down"), "");
    // The offerwall's page: the creative of seed 0, its first checker cell at the top left and the
    // next one dark.
    TavoProgramTest::Screenshot wall;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("wall.png"), wall));
    EXPECT_TRUE(TavoProgramTest::NearColour(wall.At(4, 4), 0x142d50, 10)) << std::hex << wall.At(4, 4);
    EXPECT_TRUE(TavoProgramTest::NearColour(wall.At(90, 4), 0x090909, 10)) << std::hex << wall.At(90, 4);
    EXPECT_EQ(FirstText(ReadScreenTexts(At("thanks.txt")), "Text_Notify_Header"), "Thank You!");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("reward.txt")), "Text_ShardsCount"), "+25 Shards");

    // The server paid the shards once: the player's 10 and the offer's 25, and nothing is due.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& record) { return record["currency3"].asInt64() == 35; });
    EXPECT_FALSE(player.isNull()) << "no player holds the offer's shards";
    EXPECT_EQ(TavoServer::TakeOfferwallShards(mLocal.Game()), 0);

    // The offerwall's network connected once, with the player's privacy: the age not given, the
    // player counts as below the consent age.
    const auto connects = mLocal.Server().GetRequests("vokads/v1/offerwall/connect");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].BodyParam("belowConsentAge"), "true");
    EXPECT_FALSE(connects[0].BodyParam("usPrivacy").empty());
}

} // namespace
