// The central services' in-app message as a player who shares usage meets it: the program
// against the local game server, whose launch event tag names a message whose page is the
// server's sample message. The first launch, once the player says yes, fetches the services'
// configuration from the server (the allow-list of the links a message may open among it) and
// keeps it; with it the services fetch the event's tag and the page, the browser engine draws the
// page over the main menu, its "Read more" link, which asks for a new window, leaves the game
// through that allow-list to the desktop's opener, and its Close button dismisses the message
// (reported to the server's analytics) and takes it away.
// Once the player turns usage sharing off, no tag is asked for and the kept message is not shown.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

// The server's sample message: its background and its buttons' colours.
constexpr uint32_t kMessageBackground = 0x1d6b8f;
constexpr uint32_t kMessageReadMore = 0x5c4b8a;
constexpr uint32_t kMessageClose = 0x862e2e;

using TavoProgramTest::FirstRowOf;

// The age question a player who gave no age meets at each launch: "Not now".
const std::string kNoAge = TavoProgramTest::kConsentPageNoAge;

class InAppMessageFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    InAppMessageFlowTest() : ProgramFlowTest("tavo_inappmessageflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The launch's tag shows the message page as its payload.
        Json::Value tags;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tags.json"), tags));
        Json::Value action;
        action["a"] = "inAppMessage";
        action["data"]["payload"] = "giftPage";
        tags["EVENT_launch"]["set"]["action.gift"] = action;
        Json::Value page;
        page["url"] = "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + "/pages/message.html";
        page["hash"] = "5f1d7a0c9e3b2a4d6c8e0f1a3b5c7d9e";
        tags["EVENT_launch"]["payloads"]["giftPage"] = page;
        // The server's configuration of the services: the message's links may go to the gift's
        // site, and an event's tag is waited for longer than the default two seconds (the machine
        // may be slow). The program fetches it with the player's yes and keeps it for the next
        // launch.
        Json::Value& actions = tags["SDK_CONFIG_VOKCENTRALSERVICES"]["set"]["csdk"]["vokCentralServices"]["actions"];
        actions["allowedLinks"]["schemes"].append("https");
        actions["allowedLinks"]["hosts"].append("www.example.com");
        actions["handleTimeout"] = 60;
        std::ofstream(mDir / "server" / "data" / "tags.json") << TavoServer::WriteJson(tags);
    }
    // The in-app message records of `kind` (IMPRESSION, CLICKED, DISMISSED) the server's
    // analytics received.
    std::vector<Json::Value> InAppMessageRecords(const std::string& kind)
    {
        std::vector<Json::Value> records;
        std::istringstream log(ServerLog("analytics.log"));
        for (std::string line; std::getline(log, line);) {
            Json::Value entry;
            std::istringstream text(line);
            if (Json::parseFromStream(Json::CharReaderBuilder(), text, &entry, nullptr) &&
                entry["record"]["st1"].asString() == "IN_APP_MESSAGE" && entry["record"]["st2"].asString() == kind)
                records.push_back(entry["record"]);
        }
        return records;
    }
    std::size_t TagRequestsFor(const std::string& name)
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            count += request.path.rfind("/personalization/", 0) == 0 && request.Param("name") == name;
        return count;
    }
    // The tag requests of the run: each names the player in its body or headers, never its
    // address.
    std::size_t TagRequests()
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
            if (request.path.rfind("/personalization/", 0) != 0)
                continue;
            ++count;
            EXPECT_EQ(request.rawQuery.find("analyticsId"), std::string::npos) << request.rawQuery;
            EXPECT_TRUE(!request.BodyParam("analyticsId").empty() || request.headers.count("x-analytics-id"))
                << request.path;
        }
        return count;
    }
};

TEST_F(InAppMessageFlowTest, TheLaunchsMessageIsDrawnOverTheMenuItsLinkGoesThroughTheAllowListAndARefusalHidesIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The runs put the consent questions (the central services run only then).
    const std::string arguments = "--ask-consent --url-opener '" + WriteRecordingOpener() + "'";
    // A first launch without the questions, and so without the services, meets the server's
    // promotion and closes it: once the services run, the launch's message comes over whatever is
    // in front at a moment their threads decide, and a tap meant for the promotion's close would
    // go to the message.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion), "");
    // The next launch: the player accepts the terms (the tags are asked for in the player's name,
    // only with usage sharing) and gives no age. The services ask for the tags on their own
    // threads, so the run goes on once the server has both configurations' requests, not after a
    // number of frames a fast machine plays before they go out.
    ASSERT_EQ(RunProgramOnceHolds(
                  [this] {
                      return TagRequestsFor("SDK_CONFIG_VOKCENTRALSERVICES") >= 1 &&
                             TagRequestsFor("SDK_CONFIG_VOKANALYTICS") >= 1;
                  },
                  TavoProgramTest::kConsentPageAcceptedNoAge, "frames 300\n", arguments),
              "");
    EXPECT_GE(TagRequests(), 1u);
    // The answer came after the services and the analytics asked for their configuration at
    // start-up: both are fetched once it is yes.
    EXPECT_GE(TagRequestsFor("SDK_CONFIG_VOKCENTRALSERVICES"), 1u);
    EXPECT_GE(TagRequestsFor("SDK_CONFIG_VOKANALYTICS"), 1u);

    // The launch's message (the next launch's too): drawn over the game; Read more opens the
    // gift's page on the desktop, Close takes the message away and the main menu is in front.
    ASSERT_EQ(RunProgram(std::string(kNoAge) + "wait WebPage\nframes 60\nshot " + At("message.png") + "\n", arguments), "");
    EXPECT_GE(mLocal.Server().CountRequests("/pages/message.html"), 1u);
    TavoProgramTest::Screenshot message;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("message.png"), message));
    ASSERT_EQ(message.width, 640);
    ASSERT_EQ(message.height, 960);
    EXPECT_TRUE(TavoProgramTest::NearColour(message.At(20, 20), kMessageBackground, 4)) << "the message over the game";
    const int more = FirstRowOf(message, kMessageReadMore);
    const int close = FirstRowOf(message, kMessageClose);
    ASSERT_GT(more, 0) << "the message's Read more button";
    ASSERT_GT(close, more) << "the message's Close button";
    const std::string moreY = std::to_string(more + 30);
    const std::string closeY = std::to_string(close + 30);
    ASSERT_EQ(RunProgram(std::string(kNoAge) + "wait WebPage\nframes 60\ntap 320 " + moreY + "\nframes 60\ntap 320 " + closeY +
                             "\nwait MainMenu\nframes 30\nshot " + At("after.png") + "\ntexts " + At("after.txt") +
                             "\n",
                         arguments),
              "");
    EXPECT_EQ(OpenedLinks(1), std::vector<std::string>{"https://www.example.com/gift"});
    // The Close is the message's dismissal: the services tell it (and no failed link) to the
    // analytics, which report it to the server under the launch's event.
    EXPECT_EQ(Output().find("failed to parse URL"), std::string::npos) << Output();
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return !InAppMessageRecords("DISMISSED").empty(); }))
        << ServerLog("analytics.log").substr(0, 4000);
    const std::vector<Json::Value> dismissed = InAppMessageRecords("DISMISSED");
    ASSERT_FALSE(dismissed.empty());
    const Json::Value& dismissal = dismissed[0]["json_data"];
    EXPECT_EQ(dismissal["event"].asString(), "launch") << dismissed[0].toStyledString();
    EXPECT_EQ(dismissal["camp_id"].asString(), "gift");
    EXPECT_FALSE(dismissal.isMember("action")) << "a dismissal names no action";
    EXPECT_TRUE(InAppMessageRecords("CLICKED").empty());
    TavoProgramTest::Screenshot after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    EXPECT_EQ(FirstRowOf(after, kMessageClose), -1) << "the message is closed";
    EXPECT_FALSE(TavoProgramTest::NearColour(after.At(20, 20), kMessageBackground, 4));
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("after.txt")), "Text_Play"), "PLAY");
    EXPECT_GE(TagRequests(), 3u);

    // The player turns usage sharing off on the Legal page (USAGE SHARING, its OFF, its X) after
    // the launch's message; the next launch asks for no tag and the message kept from the earlier
    // answers is not shown.
    ASSERT_EQ(RunProgram(std::string(kNoAge) + "wait WebPage\nframes 60\ntap 320 " + closeY +
                             "\nwait MainMenu\nframes 60\ntap 50 45\nwait SettingsMenu\nframes 20\ntap 480 140\nframes 30\n"
                             "tap 320 430\nwait UsageSharingConsentPopup\nframes 20\ntap 430 480\nframes 20\ntap 540 310\n"
                             "wait SettingsMenu\nframes 20\n",
                         arguments),
              "");
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(std::string(kNoAge) + "wait MainMenu\nframes 300\nshot " + At("refused.png") + "\n", arguments), "");
    EXPECT_EQ(TagRequests(), 0u);
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/message.html"), 0u);
    TavoProgramTest::Screenshot refused;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("refused.png"), refused));
    EXPECT_EQ(FirstRowOf(refused, kMessageClose), -1) << "no message";
    EXPECT_FALSE(TavoProgramTest::NearColour(refused.At(20, 20), kMessageBackground, 4));
}

} // namespace
