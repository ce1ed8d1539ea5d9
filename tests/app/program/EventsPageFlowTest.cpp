// The events pages against the local server: a player who has unlocked them sees the main menu's
// EVENTS entry under the configuration's name, and its tap opens the server's events page in the
// in-app browser over the game, drawn by the browser engine. The page's "action://" links reach
// the game: "Collect" takes what the server holds into the wallet (a wallet request asking for
// the quest progress), "Close" closes the page and the main menu is back in front. Events that ask
// for the complete content show once the content agent is done.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::ReadScreenTexts;

// Window points (640 x 960, y down): the main menu's EVENTS entry.
constexpr const char* kTapEvents = "tap 550 830\n";

// The server's sample events page: its background and its buttons' colours.
constexpr uint32_t kPageBackground = 0x7a3e9d;
constexpr uint32_t kCollectButton = 0x1c7ed6;
constexpr uint32_t kCloseButton = 0x495057;

using TavoProgramTest::FirstRowOf;

class EventsPageFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    EventsPageFlowTest() : ProgramFlowTest("tavo_eventsflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // A player past every tutorial flow (the rare gems' and the events' among them) who has
        // unlocked the events.
        TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mTutorialFlags = std::string(23, '1');
            EXPECT_TRUE(profile.SetFlag(Tavo::FtueKey::kIsNewUser, true));
            EXPECT_TRUE(profile.SetFlag("eventsunlocked", true));
        });
        TavoProgramTest::WriteStoredFlag(mDir / "data", "SeenTutorial", true);
        // The server offers its events page, with news, and without waiting for content.
        Json::Value config;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(mDir / "server" / "data" / "config.json"), config));
        config["throttles"]["enableWebEvents"] = 1;
        config["webEvents"] = Json::objectValue;
        config["webEvents"]["eventsAvailable"] = true;
        config["webEvents"]["notificationAvailable"] = true;
        config["webEvents"]["buttonName"] = "Weekly Event";
        config["webEvents"]["dlcdownload"] = "partial";
        config["webEvents"]["eventsAccessURL"] = "/pages/events.html";
        std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    }
    std::size_t QuestWalletSyncs()
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests("iosUniversal/getUserWallet.php"))
            count += request.Param("updateQuestProgress") == "true" || request.Param("updateQuestProgress") == "1";
        return count;
    }
};

TEST_F(EventsPageFlowTest, TheEventsEntryOpensTheServersPageWhoseActionLinksReachTheGame)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The entry, then the page once it has loaded and painted.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 120\ntexts " + At("menu.txt") + "\n" + kTapEvents +
                         "wait WebPage\nframes 60\nshot " + At("page.png") + "\n"),
              "");
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(menu, "Label", "Weekly Event")) << "the configuration's name on the entry";
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/events.html"), 1u);
    TavoProgramTest::Screenshot page;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("page.png"), page));
    ASSERT_EQ(page.width, 640);
    ASSERT_EQ(page.height, 960);
    EXPECT_TRUE(TavoProgramTest::NearColour(page.At(20, 20), kPageBackground, 4)) << "the events page over the game";
    const int collect = FirstRowOf(page, kCollectButton);
    const int close = FirstRowOf(page, kCloseButton);
    ASSERT_GT(collect, 0) << "the page's Collect button";
    ASSERT_GT(close, collect) << "the page's Close button";
    EXPECT_EQ(QuestWalletSyncs(), 0u);

    // Collect, then Close: the wallet is asked for with the quest progress, and the main menu is
    // in front again.
    const std::string y = std::to_string(collect + 30);
    const std::string closeY = std::to_string(close + 30);
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\n" + std::string(kTapEvents) + "wait WebPage\nframes 60\ntap 320 " +
                         y + "\nframes 120\ntap 320 " + closeY + "\nwait MainMenu\nframes 30\nshot " + At("after.png") +
                         "\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return QuestWalletSyncs() == 1u; })) << QuestWalletSyncs();
    TavoProgramTest::Screenshot after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    EXPECT_EQ(FirstRowOf(after, kCollectButton), -1) << "the page is closed";
    EXPECT_FALSE(TavoProgramTest::NearColour(after.At(20, 20), kPageBackground, 4));
}

// Events that ask for the complete content ("dlcdownload" "complete") wait for the content agent:
// the configuration's request clears the content-ready flag, and the entry shows once the agent's
// updates after it are done (the start's content check, which the idle wait sees out).
TEST_F(EventsPageFlowTest, EventsAskingForCompleteContentShowOnceTheContentAgentIsDone)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path file = mDir / "server" / "data" / "config.json";
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(file), config));
    config["webEvents"]["dlcdownload"] = "complete";
    std::ofstream(file) << TavoServer::WriteJson(config);
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 60\ntexts " + At("menu.txt") + "\n" + kTapEvents +
                         "wait WebPage\nframes 30\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(ReadScreenTexts(At("menu.txt")), "Label", "Weekly Event"));
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/events.html"), 1u);
}

} // namespace
