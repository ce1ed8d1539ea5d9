// A new install's first start with the consent questions as the game's own popups: once the
// player has accepted the terms, given an adult's birth month and accepted personalised ads, the
// settings' Legal page of that same run offers both ad choices (the game's own and the partners').
// The partners' one declined there reaches the game server and is kept at the next start; so is
// the game's own one switched off there while the ads answer stays yes.

#include <filesystem>
#include <sstream>
#include <string>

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
constexpr const char* kLegalTrackersRequest = "kruspV2/updateLegalTrackers.php";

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
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(entry + " ", 0) == 0 && std::getline(lines, line))
                return line.substr(0, line.find(' '));
        return "<none>";
    }
    // A first start to the Legal page: the terms accepted once their question is up, twenty years back from January (an
    // adult), personalised ads accepted, and the page's texts written to `name`.
    std::string FirstRunToLegalPage(const std::string& name) const
    {
        std::string script = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n";
        script += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
        return script + kTapConfirm + "wait GenericPopup\nframes 10\n" + kTapAccept + TavoProgramTest::kClosePromotion + "frames 300\n" +
               kLegalPage + "texts " + At(name) + "\n";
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
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");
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

TEST_F(FirstRunAdChoicesFlowTest, TheGamesOwnTargetedAdsSwitchedOffStayOffAcrossARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The adult's first start, personalised ads accepted; on the Legal page the game's own
    // targeted ads are switched off, the partners' ones left on.
    ASSERT_EQ(RunProgram(FirstRunToLegalPage("first.txt") + kTargetedAdsOff + "texts " + At("switched.txt") + "\n",
                         "--ask-consent --no-web-engine"),
              "");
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

}  // namespace
