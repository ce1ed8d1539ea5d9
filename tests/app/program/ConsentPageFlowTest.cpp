// The consent page against the local server: the program asked to put the consent questions shows
// the server's consent page over the start-up, drawn by the browser engine, and nothing of the
// ads, the analytics or the player-services tracking leaves before the player answers with taps
// on it. The answer to the terms is kept: the next start asks only what is left (the birth month,
// then personalised ads for an adult); once that is answered the main menu follows, an ad is
// requested and the answers reach the server's analytics (the consent events, the age group and
// the usage sharing they switch on). A start after that shows no
// page at all. The adult's ad choices are then on the settings' Legal page: each can be turned
// off there (the partners' one on the page again), is reported to the game server and is kept.

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

// The consent page's backgrounds (one a question) and its buttons' colours.
constexpr uint32_t kTermsBackground = 0x2b5f4a;
constexpr uint32_t kAgeBackground = 0x3b4a7a;
constexpr uint32_t kAdsBackground = 0x6b3f1d;
constexpr uint32_t kAcceptButton = 0x2f9e44;  // Accept, and the age's Confirm
constexpr uint32_t kDeclineButton = 0xc92a2a;
constexpr uint32_t kStepperButton = 0xe8590c;  // the age's − and + buttons
// The age's − buttons lie in this column of the window.
constexpr int kStepperColumn = 128;

// The first row down this column of the picture in this colour; -1 when there is none.
int RowOf(const TavoProgramTest::Screenshot& picture, int x, uint32_t colour)
{
    for (int y = 0; y < picture.height; ++y)
        if (TavoProgramTest::NearColour(picture.At(x, y), colour, 4))
            return y;
    return -1;
}

class ConsentPageFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // A new player: none of the menu's features is opened.
    ConsentPageFlowTest() : ProgramFlowTest("tavo_consentpageflow") {}
    // The ad requests the stand-in mediation client sent the local server.
    std::size_t AdRequests() { return mLocal.Server().CountRequests("vokads/v1/ad"); }
    // The window's picture saved by the last run as `name`.
    TavoProgramTest::Screenshot Shot(const std::string& name)
    {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(name), picture)) << name;
        EXPECT_EQ(picture.width, 640) << name;
        return picture;
    }
};

TEST_F(ConsentPageFlowTest, TheServersConsentPageIsAnsweredWithTapsAndItsAnswerIsKeptAndReported)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Unanswered: the page is drawn over the start-up with the terms' question, and nothing
    // leaves for the ads, the analytics or the tracking.
    ASSERT_EQ(RunProgram("wait WebPage\nframes 60\nshot " + At("terms.png") + "\n", "--ask-consent"), "");
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/consent.html"), 1u);
    const TavoProgramTest::Screenshot terms = Shot("terms.png");
    ASSERT_TRUE(TavoProgramTest::NearColour(terms.At(20, 20), kTermsBackground, 4)) << "the terms' question";
    const int accept = RowOf(terms, 320, kAcceptButton);
    const int decline = RowOf(terms, 320, kDeclineButton);
    ASSERT_GT(accept, 0) << "the page's Accept button";
    ASSERT_GT(decline, accept) << "the page's Decline button";
    EXPECT_EQ(AdRequests(), 0u);
    EXPECT_FALSE(fs::exists(mDir / "server" / "analytics.log"));
    EXPECT_FALSE(fs::exists(mDir / "server" / "tracking.log"));
    const std::string acceptTap = "tap 320 " + std::to_string(accept + 30) + "\n";

    // The terms accepted with a tap: the page goes on to the birth month (it says so as it shows
    // it). The run ends there, the age unanswered.
    ASSERT_EQ(RunProgram("wait WebPage\nframes 60\n" + acceptTap +
                             "waitlog the consent page said AGE_GATE_SHOWN\nframes 60\nshot " + At("age.png") + "\n",
                         "--ask-consent"),
              "");
    const TavoProgramTest::Screenshot age = Shot("age.png");
    ASSERT_TRUE(TavoProgramTest::NearColour(age.At(20, 20), kAgeBackground, 4)) << "the birth month's question";
    const int yearDown = RowOf(age, kStepperColumn, kStepperButton);
    const int confirm = RowOf(age, 320, kAcceptButton);
    ASSERT_GT(yearDown, 0) << "the year's − button";
    ASSERT_GT(confirm, yearDown) << "the age's Confirm button";
    EXPECT_EQ(AdRequests(), 0u) << "no ad before the consent flow is over";

    // The next start: the terms' answer was kept, so the page asks the birth month at once. Thirty
    // years back and Confirm (an adult), then personalised ads accepted: the main menu follows.
    std::string script = "wait WebPage\nframes 60\nshot " + At("again.png") + "\n";
    for (int i = 0; i < 30; ++i)
        script += "tap " + std::to_string(kStepperColumn) + " " + std::to_string(yearDown + 20) + "\nframes 4\n";
    script += "frames 30\ntap 320 " + std::to_string(confirm + 30) + "\nframes 90\nshot " + At("ads.png") + "\n" +
              acceptTap + TavoProgramTest::kClosePromotion + "frames 300\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent"), "");
    EXPECT_TRUE(TavoProgramTest::NearColour(Shot("again.png").At(20, 20), kAgeBackground, 4))
        << "the terms are not asked again";
    EXPECT_TRUE(TavoProgramTest::NearColour(Shot("ads.png").At(20, 20), kAdsBackground, 4))
        << "an adult is asked about personalised ads";
    // Reported: the ads are requested now, and the page's answers reach the server's analytics as
    // consent events.
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] { return AdRequests() > 0; }));
    const std::set<std::string> reported = {"GDPR NOTICE_ACCEPTED", "GDPR CONSENT_ACCEPTED", "AGE_GATE UNDER_AGE",
                                            "PRIVACY USAGE_SHARING_ENABLED"};
    std::set<std::string> found;
    std::string adult;
    TavoProgramTest::WaitFor([&] {
        found.clear();
        std::istringstream log(ServerLog("analytics.log"));
        for (std::string line; std::getline(log, line);) {
            Json::Value entry;
            if (!TavoServer::ParseJson(line, entry) || !entry["record"].isObject())
                continue;
            const Json::Value& record = entry["record"];
            const std::string kind = record["st1"].asString() + " " + record["st2"].asString();
            if (reported.count(kind))
                found.insert(kind);
            if (kind == "AGE_GATE UNDER_AGE")
                adult = TavoServer::WriteJson(record["json_data"]);
        }
        return found == reported;
    });
    EXPECT_EQ(found, reported);
    // The birth month given makes an adult: neither under age nor a teen.
    Json::Value ageGroup;
    ASSERT_TRUE(TavoServer::ParseJson(adult, ageGroup)) << adult;
    EXPECT_EQ(ageGroup["under_age"].asInt(), 0);
    EXPECT_EQ(ageGroup["teen"].asInt(), 0);

    // A start after the answers shows no page: the main menu comes by itself.
    const std::size_t pages = mLocal.Server().CountRequests("/pages/consent.html");
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\nshot " + At("menu.png") + "\n", "--ask-consent"), "");
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/consent.html"), pages);
    const TavoProgramTest::Screenshot menu = Shot("menu.png");
    EXPECT_FALSE(TavoProgramTest::NearColour(menu.At(20, 20), kTermsBackground, 4));
    EXPECT_FALSE(TavoProgramTest::NearColour(menu.At(20, 20), kAgeBackground, 4));

    // The settings' Legal page offers the adult both ad choices, each on as answered. The game's
    // own one is switched off in its popup (TARGETED ADS, its OFF and X); the partners' one asks
    // the consent page again (PARTNER ADS).
    const std::string legalPage = TavoProgramTest::kLegalPage;
    const std::string partnerAds = "tap 320 570\nwait WebPage\nframes 60\n";
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + legalPage + "texts " + At("offered.txt") +
                             "\ntap 320 500\nwait QZTargetedAdsConsentPopup\nframes 20\ntap 430 480\nframes 30\n"
                             "tap 540 310\nwait SettingsMenu\nframes 20\n" + partnerAds + "shot " + At("partner.png") + "\n",
                         "--ask-consent"),
              "");
    const TavoProgramTest::ScreenTexts offered = TavoProgramTest::ReadScreenTexts(At("offered.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(offered, "Text_QZInGameTargetedAds", "TARGETED ADS"))
        << TavoProgramTest::FileText(At("offered.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(offered, "Text_ThirdPartyTargetedAds", "PARTNER ADS"));
    const std::size_t onBefore = offered.count("LABEL_ON");
    const TavoProgramTest::Screenshot partner = Shot("partner.png");
    ASSERT_TRUE(TavoProgramTest::NearColour(partner.At(20, 20), kAdsBackground, 4)) << "the partners' ads asked again";
    const int declineAds = RowOf(partner, 320, kDeclineButton);
    ASSERT_GT(declineAds, 0) << "the page's Decline button";

    // Declined on the page: both choices are off on the Legal page, reported to the game server,
    // and the next start's page shows them off.
    const auto optedOut = [](const Json::Value& player) {
        return player["legalTrackers"]["gdprOptedOut"].asInt() == 1 && player["legalTrackers"]["thirdPartyOptedOut"].asInt() == 1;
    };
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + legalPage + partnerAds + "tap 320 " +
                             std::to_string(declineAds + 30) + "\nwait SettingsMenu\nframes 60\n",
                         "--ask-consent"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOut).isObject())
        << "the server heard no opt-out of either choice";
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + legalPage + "texts " + At("kept.txt") + "\n", "--ask-consent"),
              "");
    const TavoProgramTest::ScreenTexts kept = TavoProgramTest::ReadScreenTexts(At("kept.txt"));
    EXPECT_EQ(kept.count("LABEL_ON") + 2, onBefore) << TavoProgramTest::FileText(At("kept.txt"));
    EXPECT_EQ(kept.count("LABEL_OFF"), offered.count("LABEL_OFF") + 2);
}

}  // namespace
