// A new install's first start with the consent questions as the game's own popups: once the
// player has accepted the terms, given an adult's birth month and accepted personalised ads, the
// settings' Legal page of that same run offers both ad choices (the game's own and the partners').
// The partners' one declined there reaches the game server and is kept at the next start; so is
// the game's own one switched off there while the ads answer stays yes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::kLegalPage;
using TavoProgramTest::kTapAccept;
using TavoProgramTest::kTapConfirm;
// From the Legal page: PARTNER ADS, whose question the consent service asks again, declined.
constexpr const char* kPartnerAdsDeclined = "tap 320 570\nwait GenericPopup\nframes 20\ntexts ";
constexpr const char* kTapDecline = "tap 430 570\nwait SettingsMenu\nframes 60\n";
// From the Legal page: TARGETED ADS, its popup's OFF and X.
constexpr const char* kTargetedAdsOff =
    "tap 320 500\nwait QZTargetedAdsConsentPopup\nframes 20\ntap 430 480\nframes 30\ntap 540 310\nwait SettingsMenu\nframes 20\n";
// The first start's personalised-ads question declined (its right button).
constexpr const char* kTapDeclineAds = "tap 430 570\n";
// From the Legal page: TARGETED ADS, its popup shown; and the popup's X back to the page.
constexpr const char* kOpenTargetedAds = "tap 320 500\nwait QZTargetedAdsConsentPopup\nframes 20\n";
// The plates of the popup's ON and OFF, unlit.
constexpr uint32_t kOnPlate = 0x28a046;
constexpr uint32_t kOffPlate = 0xb43232;
constexpr const char* kClosePopup = "tap 540 310\nwait SettingsMenu\nframes 20\n";
constexpr const char* kLegalTrackersRequest = "kruspV2/updateLegalTrackers.php";
// Where the consent service asks for its configuration (the game's id of the SDKs' settings).
constexpr const char* kTagsRequest = "/personalization/v2/games/com.example.vantrellekrusp/tags";

class FirstRunAdChoicesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FirstRunAdChoicesFlowTest() : ProgramFlowTest("tavo_firstrunadchoices") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    }
    // The ON or OFF mark shown right after an entry's text in the texts a run wrote to `name`.
    std::string MarkAfter(const std::string& name, const std::string& entry) const
    {
        std::istringstream lines(TavoProgramTest::FileText(At(name)));
        // The line after the entry's, past the line that says where the entry's text stands.
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(entry + " ", 0) != 0)
                continue;
            while (std::getline(lines, line))
                if (line.rfind("@place ", 0) != 0)
                    return line.substr(0, line.find(' '));
        }
        return "<none>";
    }
    // A first start to the Legal page: the terms accepted once their question is up, twenty years back from January (an
    // adult), personalised ads accepted, and the page's texts written to `name` once the consent has settled
    // (SettledConsentFlag). The page is opened before that: it shows the choices as they settle, however late.
    std::string FirstRunToLegalPage(const std::string& name, const std::string& opened = "") const
    {
        std::string script = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n";
        script += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
        return script + kTapConfirm + "wait GenericPopup\nframes 10\n" + kTapAccept + TavoProgramTest::kClosePromotion +
               kLegalPage + (opened.empty() ? std::string() : "texts " + At(opened) + "\n") + "waitfile " +
               At("settled.flag") + "\nframes 10\ntexts " + At(name) + "\n";
    }
    // The consent questions' answers count only once the consent service's configuration has come,
    // and its reply may come well after the questions (on a loaded machine after the Legal page has
    // opened): no number of frames waits for it. Settled, the program reports both targeted-ads
    // choices on to the game server, so the file FirstRunToLegalPage's script waits for is written once
    // the server holds both as the adult's yes. The caller joins the thread after the run; `first`
    // runs on it before it waits.
    std::thread SettledConsentFlag(std::function<void()> first = {}) const
    {
        return std::thread([this, first = std::move(first)] {
            if (first)
                first();
            const auto bothOn = [](const Json::Value& record) {
                const Json::Value& trackers = record["legalTrackers"];
                return trackers["gdprOptedOut"].isInt() && trackers["gdprOptedOut"].asInt() == 0 &&
                       trackers["thirdPartyOptedOut"].isInt() && trackers["thirdPartyOptedOut"].asInt() == 0;
            };
            if (TavoProgramTest::WaitForPlayerRecord(mDir / "server", bothOn, 120).isObject())
                std::ofstream(At("settled.flag")) << "settled\n";
        });
    }
    // Both ad choices are on the Legal page in the texts a run wrote to `name`.
    ::testing::AssertionResult OffersBothChoices(const std::string& name) const
    {
        const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At(name));
        if (!TavoProgramTest::ShowsText(texts, "Text_QZInGameTargetedAds", "TARGETED ADS"))
            return ::testing::AssertionFailure() << "no TARGETED ADS in " << name << ":\n"
                                                 << TavoProgramTest::FileText(At(name));
        if (!TavoProgramTest::ShowsText(texts, "Text_ThirdPartyTargetedAds", "PARTNER ADS"))
            return ::testing::AssertionFailure() << "no PARTNER ADS in " << name << ":\n"
                                                 << TavoProgramTest::FileText(At(name));
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FirstRunAdChoicesFlowTest, TheFirstRunsAdultAnswerOffersBothAdChoicesOnTheLegalPage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The adult's first start to the Legal page, where the partners' targeted ads are declined.
    const std::string script = FirstRunToLegalPage("first.txt") + kPartnerAdsDeclined + At("asked.txt") + "\n" +
                               kTapDecline + "texts " + At("switched.txt") + "\n";
    std::thread settled = SettledConsentFlag();
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    settled.join();
    ASSERT_EQ(failure, "");
    // Both on as answered; the partners' one asked again and then off.
    EXPECT_TRUE(OffersBothChoices("first.txt"));
    EXPECT_EQ(MarkAfter("first.txt", "Text_QZInGameTargetedAds"), "LABEL_ON") << TavoProgramTest::FileText(At("first.txt"));
    EXPECT_EQ(MarkAfter("first.txt", "Text_ThirdPartyTargetedAds"), "LABEL_ON");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("asked.txt")), "Text_Notify_Header"),
              "Personalised ads");
    EXPECT_EQ(MarkAfter("switched.txt", "Text_ThirdPartyTargetedAds"), "LABEL_OFF") << TavoProgramTest::FileText(At("switched.txt"));

    // The choice reached the game server: the partners' targeted ads opted out.
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
                    return record["legalTrackers"]["thirdPartyOptedOut"].asInt() == 1;
                }).isObject())
        << "the server heard no opt-out of the partners' targeted ads";

    // The next start asks nothing; its Legal page offers both choices again, the partners' one
    // still off.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + std::string(kLegalPage) + "texts " + At("kept.txt") + "\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_TRUE(OffersBothChoices("kept.txt"));
    EXPECT_EQ(MarkAfter("kept.txt", "Text_ThirdPartyTargetedAds"), "LABEL_OFF") << TavoProgramTest::FileText(At("kept.txt"));
}

// A slow consent service: its configuration's reply is held until the first run's Legal page is
// open. While the adult's answers do not count yet the page offers no targeted-ads choice; once the
// reply has come it offers both, on as answered, without being opened again.
TEST_F(FirstRunAdChoicesFlowTest, ALegalPageOpenWhileTheConsentSettlesShowsTheSettledChoices)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().HoldReplies(kTagsRequest);
    int held = 0;
    std::thread settled = SettledConsentFlag([this, &held] {
        TavoProgramTest::WaitFor([this] { return fs::exists(At("opened.txt")); }, 120);
        held = mLocal.Server().CountHeld(kTagsRequest);
        mLocal.Server().ReleaseReplies(kTagsRequest);
    });
    const std::string failure =
        RunProgram(FirstRunToLegalPage("first.txt", "opened.txt"), "--ask-consent --no-web-engine");
    mLocal.Server().ReleaseReplies(kTagsRequest);
    settled.join();
    ASSERT_EQ(failure, "");
    EXPECT_GE(held, 1) << "the consent service asked for no configuration while the page opened";
    EXPECT_FALSE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("opened.txt")),
                                            "Text_QZInGameTargetedAds", "TARGETED ADS"))
        << "the game's own targeted ads offered before the answers count:\n"
        << TavoProgramTest::FileText(At("opened.txt"));
    EXPECT_TRUE(OffersBothChoices("first.txt"));
    EXPECT_EQ(MarkAfter("first.txt", "Text_QZInGameTargetedAds"), "LABEL_ON")
        << TavoProgramTest::FileText(At("first.txt"));
    EXPECT_EQ(MarkAfter("first.txt", "Text_ThirdPartyTargetedAds"), "LABEL_ON")
        << TavoProgramTest::FileText(At("first.txt"));
}

TEST_F(FirstRunAdChoicesFlowTest, TheGamesOwnTargetedAdsSwitchedOffStayOffAcrossARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The adult's first start, personalised ads accepted; on the Legal page the game's own
    // targeted ads are switched off, the partners' ones left on.
    std::thread settled = SettledConsentFlag();
    const std::string failure =
        RunProgram(FirstRunToLegalPage("first.txt") + kTargetedAdsOff + "texts " + At("switched.txt") + "\n",
                   "--ask-consent --no-web-engine");
    settled.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(MarkAfter("first.txt", "Text_QZInGameTargetedAds"), "LABEL_ON") << TavoProgramTest::FileText(At("first.txt"));
    EXPECT_EQ(MarkAfter("switched.txt", "Text_QZInGameTargetedAds"), "LABEL_OFF")
        << TavoProgramTest::FileText(At("switched.txt"));
    EXPECT_EQ(MarkAfter("switched.txt", "Text_ThirdPartyTargetedAds"), "LABEL_ON");
    const auto optedOutOfOwnOnly = [](const Json::Value& record) {
        return record["legalTrackers"]["gdprOptedOut"].asInt() == 1 &&
               record["legalTrackers"]["thirdPartyOptedOut"].asInt() == 0;
    };
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOutOfOwnOnly).isObject())
        << "the server heard no opt-out of the game's own targeted ads";

    // Restarted: the Legal page shows the game's own targeted ads off, the partners' ones still
    // on, and whatever the run reports of them to the server is the kept opt-out.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + std::string(kLegalPage) + "texts " + At("kept.txt") + "\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_TRUE(OffersBothChoices("kept.txt"));
    EXPECT_EQ(MarkAfter("kept.txt", "Text_QZInGameTargetedAds"), "LABEL_OFF") << TavoProgramTest::FileText(At("kept.txt"));
    EXPECT_EQ(MarkAfter("kept.txt", "Text_ThirdPartyTargetedAds"), "LABEL_ON");
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kLegalTrackersRequest))
        if (request.HasParam("gdprOptedOut"))
            EXPECT_EQ(request.Param("gdprOptedOut"), "1") << "a report of the game's own targeted ads as on";
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOutOfOwnOnly).isObject())
        << "the server no longer holds the opt-out";
}

// A returning adult who declined personalised ads at the first start: the game's own targeted
// ads are off, on the server too, and stay off at the next starts until the player turns them on
// in their popup from the Legal page; the popup shows the kept answer lit, and the one turned on
// reaches the server and is what the popup shows after a restart.
TEST_F(FirstRunAdChoicesFlowTest, AReturningAdultsDeclinedTargetedAdsStayOffUntilTurnedOnInTheirPopup)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first start: terms accepted, an adult's birth month, personalised ads declined.
    std::string first = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n";
    first += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
    first += std::string(kTapConfirm) + "wait GenericPopup\nframes 10\n" + kTapDeclineAds +
             TavoProgramTest::kClosePromotion + "frames 60\n";
    ASSERT_EQ(RunProgram(first, "--ask-consent --no-web-engine"), "");
    const auto optedOut = [](int own) {
        return [own](const Json::Value& record) { return record["legalTrackers"]["gdprOptedOut"].asInt() == own; };
    };
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOut(1)).isObject())
        << "the declined answer did not reach the server as an opt-out";

    // The next start asks nothing: the Legal page's TARGETED ADS opens its popup, OFF lit; ON
    // turns them on, and the page shows them on once the popup is closed.
    const std::string second = "wait MainMenu\nframes 60\n" + std::string(kLegalPage) + "texts " + At("declined.txt") +
                               "\n" + kOpenTargetedAds + "texts " + At("popup.txt") + "\nshot " + At("off.png") +
                               "\ntap 210 480\nframes 30\nshot " + At("on.png") + "\n" + kClosePopup + "texts " +
                               At("turnedon.txt") + "\n";
    ASSERT_EQ(RunProgram(second, "--ask-consent --no-web-engine"), "");
    EXPECT_EQ(mLocal.Server().CountRequests("/pages/consent.html"), 0u);
    EXPECT_EQ(MarkAfter("declined.txt", "Text_QZInGameTargetedAds"), "LABEL_OFF")
        << TavoProgramTest::FileText(At("declined.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("popup.txt")), "Text_Question"),
              "Show ads that match your interests?");
    // The lit button is shown pressed in: its plate darker than the plate's own colour.
    const auto litButton = [this](const std::string& name) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(At(name), picture))
            return std::string("no picture ") + name;
        const bool onLit = !TavoProgramTest::NearColour(picture.At(150, 480), kOnPlate, 8);
        const bool offLit = !TavoProgramTest::NearColour(picture.At(370, 480), kOffPlate, 8);
        if (onLit == offLit)
            return std::string(onLit ? "both" : "neither");
        return std::string(onLit ? "on" : "off");
    };
    EXPECT_EQ(litButton("off.png"), "off");
    EXPECT_EQ(litButton("on.png"), "on");
    EXPECT_EQ(MarkAfter("turnedon.txt", "Text_QZInGameTargetedAds"), "LABEL_ON")
        << TavoProgramTest::FileText(At("turnedon.txt"));
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOut(0)).isObject())
        << "the server heard nothing of the targeted ads turned on";

    // Restarted: the page and the popup show them on, and the server still holds them on.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + std::string(kLegalPage) + "texts " + At("kept.txt") + "\n" +
                             kOpenTargetedAds + "shot " + At("kept.png") + "\n",
                         "--ask-consent --no-web-engine"),
              "");
    EXPECT_EQ(MarkAfter("kept.txt", "Text_QZInGameTargetedAds"), "LABEL_ON")
        << TavoProgramTest::FileText(At("kept.txt"));
    EXPECT_EQ(litButton("kept.png"), "on");
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(mDir / "server", optedOut(0)).isObject());
}

}  // namespace
