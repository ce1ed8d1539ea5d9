// The consent flow asks the player's age with a month-and-year picker. A player who does not give
// it ("Not now") gets ads of the child-directed kind and is not offered personalised ads; at the
// next launch the age is asked again, and once an adult's is given the personalised-ads question
// follows and the ads are not child-directed. A first start's configuration request waits for the
// age and carries what the player gave: a child's as the minor he is, an adult's as an adult's,
// each with the birth month given.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/core/HexFormat.h"
#include "sdk/vokanalytics/core/Storage.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

using TavoProgramTest::kTapAccept;
using TavoProgramTest::kTapConfirm;
using TavoProgramTest::kTapNotNow;
// The ad key events of the ads' start ("4201"): which kind of key the ads SDK was given.
constexpr const char* kChildDirectedKey = "\"COPPA Appkey\"";
constexpr const char* kNotChildDirectedKey = "\"NON-COPPA Appkey\"";

class AgeGateFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    AgeGateFlowTest() : ProgramFlowTest("tavo_agegateflow") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Under GDPR the consent questions ask about personalised ads too.
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    }
    // The server's tracking log once it holds `text`, or as it is after ten seconds.
    std::string TrackedOnceItHolds(const std::string& text) const
    {
        std::string tracked;
        for (int i = 0; i < 100; ++i) {
            tracked = ServerLog("tracking.log");
            if (tracked.find(text) != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return tracked;
    }
    // A first start whose player gives the birth month `yearsBack` years before this January at
    // the consent questions (an adult is then asked about personalised ads, and accepts): every
    // configuration request of the start tells the server the minor flags `minor` and the birth
    // month's last day (in the request's body only, never in its address).
    void ExpectFirstConfigurationCarriesTheAge(int yearsBack, const char* minor)
    {
        std::string script = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n";
        script += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - yearsBack, 1) + kTapConfirm;
        if (std::string(minor) == "0")
            script += std::string("wait GenericPopup\nframes 10\n") + kTapAccept;
        script += "wait MainMenu\nidle\n";
        const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
        ASSERT_TRUE(failure.empty()) << failure;
        const auto requests = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
        ASSERT_FALSE(requests.empty());
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        std::tm lastOfJanuary{};
        lastOfJanuary.tm_year = today.tm_year - yearsBack;
        lastOfJanuary.tm_mon = 1;
        lastOfJanuary.tm_mday = 0;
        const std::string given = std::to_string(static_cast<long long>(timegm(&lastOfJanuary)));
        for (const TavoServer::ServerRequest& request : requests) {
            EXPECT_EQ(request.Param("minorForMarketing"), minor);
            EXPECT_EQ(request.Param("minorForSocialFeatures"), minor);
            EXPECT_EQ(request.BodyParam("dob"), given);
            EXPECT_EQ(request.rawQuery.find("dob"), std::string::npos) << "the birth date stays out of the address";
        }
    }
    // The birth months ("ageGateDob") the tracked sessions of the server's log carry, one for each
    // session that carries one, in the order posted.
    std::vector<std::string> TrackedBirthMonths(const std::string& tracked) const
    {
        std::vector<std::string> months;
        std::istringstream lines(tracked);
        for (std::string line; std::getline(lines, line);) {
            Json::Value session;
            std::istringstream text(line);
            if (Json::parseFromStream(Json::CharReaderBuilder(), text, &session, nullptr) && session.isObject() &&
                session.isMember("ageGateDob"))
                months.push_back(session["ageGateDob"].asString());
        }
        return months;
    }
    // The program's registry file, as it lies in the data folder.
    std::string RegistryText() const
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
        EXPECT_TRUE(folders.Init());
        return TavoProgramTest::FileText(folders.GetPreferencesFolder() + "/" +
                                         Tavo::AppDriver::RegistryIdentifierFromKey("Vexlin\\VantrelleKrusp") +
                                         ".prefs");
    }
    static std::string HexOf(const std::string& text)
    {
        return Tavo::HexOfBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // The last day of January `yearsBack` years before this year, midnight UTC, in seconds: the
    // date of birth a birth month of that January makes.
    static std::string LastOfJanuary(int yearsBack)
    {
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        std::tm last{};
        last.tm_year = today.tm_year - yearsBack;
        last.tm_mon = 1;
        last.tm_mday = 0;
        return std::to_string(static_cast<long long>(timegm(&last)));
    }
    // The program's support log of its last run, which names every popup it put.
    std::string SupportLog() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir / "data"))
            if (entry.path().filename() == "L1_VexLog.txt") {
                std::ifstream file(entry.path());
                return std::string((std::istreambuf_iterator<char>(file)), {});
            }
        return "";
    }
};

TEST_F(AgeGateFlowTest, WithoutAnAgeTheAdsAreChildDirectedAndAnAdultsAgeChangesThat)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The terms accepted once their question is up, the age not given.
    std::string failure =
        RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion + "frames 300\nidle\n",
                   "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    std::string log = SupportLog();
    EXPECT_NE(log.find("Terms and privacy"), std::string::npos) << log.substr(0, 4000);
    EXPECT_EQ(log.find("Personalised ads"), std::string::npos) << "no personalised ads offered without an age";
    // The child-directed key goes out with this launch, or, when its post did not settle in the
    // quit's bounded wait (a loaded machine), is kept and goes out first thing at the next one.
    const bool keptForNextLaunch = Output().find("the tracking was still being sent at quit") != std::string::npos;
    std::string tracked = TrackedOnceItHolds(kChildDirectedKey);
    if (!keptForNextLaunch)
        EXPECT_NE(tracked.find(kChildDirectedKey), std::string::npos) << tracked.substr(0, 4000);
    EXPECT_EQ(tracked.find(kNotChildDirectedKey), std::string::npos);
    // An age not given is no birth month to the tracking.
    EXPECT_EQ(TrackedBirthMonths(tracked), std::vector<std::string>{}) << tracked.substr(0, 4000);

    // The next launch asks the age again: twenty years back from January of this year is an
    // adult's, and the personalised-ads question follows.
    std::string script = "wait BirthMonthPopup\nframes 10\n" +
                         TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
    script += "texts " + At("picker.txt") + "\n" + kTapConfirm + "wait GenericPopup\nframes 10\ntexts " +
              At("asked.txt") + "\n" + kTapAccept + "wait MainMenu\nframes 300\nidle\n";
    failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const auto picker = ReadScreenTexts(At("picker.txt"));
    // The wheels' bands hold the year and month chosen.
    EXPECT_EQ(FirstText(picker, "Text_MonthRow2"), "Jan");
    EXPECT_EQ(FirstText(picker, "Text_YearRow2"), std::to_string(today.tm_year + 1900 - 20));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("asked.txt")), "Text_Notify_Header"), "Personalised ads");
    tracked = TrackedOnceItHolds(kNotChildDirectedKey);
    EXPECT_NE(tracked.find(kNotChildDirectedKey), std::string::npos) << tracked.substr(0, 4000);
    EXPECT_LT(tracked.find(kChildDirectedKey), tracked.find(kNotChildDirectedKey)) << tracked.substr(0, 4000);
    // The birth month given is kept sealed: no line the program wrote and no address it asked for
    // shows it.
    const std::string birth = std::to_string(today.tm_year + 1900 - 20) + "-01";
    EXPECT_EQ(SecretsShown({birth}), std::vector<std::string>{});
    // The tracked sessions from the consent's end on carry the birth month given, and only that.
    tracked = TrackedOnceItHolds("\"ageGateDob\"");
    const std::vector<std::string> months = TrackedBirthMonths(tracked);
    ASSERT_FALSE(months.empty()) << "no tracked session carries the birth month: " << tracked.substr(0, 4000);
    for (const std::string& month : months)
        EXPECT_EQ(month, birth);

    // The date of birth the application keeps is sealed at rest: the registry file holds neither
    // the date nor the clear value's name. A restart knows it without asking the age again: the
    // menu comes without the picker, and its configuration requests carry the date.
    const std::string given = LastOfJanuary(20);
    const std::string registry = RegistryText();
    ASSERT_FALSE(registry.empty());
    EXPECT_EQ(registry.find(given), std::string::npos) << registry;
    EXPECT_EQ(registry.find(HexOf("ZubSDK_UserDobInSeconds")), std::string::npos) << registry;
    EXPECT_NE(registry.find(HexOf("ZubSDK_UserDobSealed")), std::string::npos) << registry;
    const std::size_t configured = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php").size();
    failure = RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("restart.txt") + "\n",
                         "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_FALSE(TavoProgramTest::ShowsText(ReadScreenTexts(At("restart.txt")), "Text_Title", "When were you born?"));
    const auto requests = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_GT(requests.size(), configured) << "the restart's configuration waited for an age never given";
    for (std::size_t i = configured; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].BodyParam("dob"), given);
    EXPECT_EQ(RegistryText().find(given), std::string::npos);
}

// A player who turned the game's own targeted ads off (TARGETED ADS on the Legal page) and has
// since come of age is asked about them once more at the next launch: the analytics keeps that
// choice, and the consent service reads it there. Accepted, the answer reaches the analytics (the
// choice is on again, reported to the server) and the question is not put again.
TEST_F(AgeGateFlowTest, AnAgedUpPlayerWhoTurnedTargetedAdsOffIsAskedAgainAndTheAnswerIsKept)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // An adult's first start, then TARGETED ADS switched off in its popup (its OFF and X).
    std::string script = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n" +
                         TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1) + kTapConfirm +
                         "wait GenericPopup\nframes 10\n" + kTapAccept + "wait MainMenu\nidle\n";
    std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(SupportLog().find("Targeted ads: May"), std::string::npos) << "an adult who never aged up is not asked";
    failure = RunProgram("wait MainMenu\nframes 60\n" + std::string(TavoProgramTest::kLegalPage) +
                             "tap 320 500\nwait QZTargetedAdsConsentPopup\nframes 20\ntap 430 480\nframes 30\n"
                             "tap 540 310\nwait SettingsMenu\nframes 20\nidle\n",
                         "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    // The consent service's record says the player has come of age since (as it writes it at the
    // start that finds a former minor's birth month an adult's).
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
        ASSERT_TRUE(folders.Init());
        Tavo::PrivateValueStore consent((std::filesystem::path(folders.GetAppSupportFolder()) / "vok").string());
        ASSERT_TRUE(consent.Open("vokcentralservices"));
        ASSERT_EQ(Tavo::GetUserDefaultString(consent, "agegate_teen"), "false");
        Tavo::SetUserDefaultString(consent, "agegate_ageUpToAdult", "true");
    }
    // Aged up: the terms are asked again, then, once their popup has gone, the game's own targeted
    // ads; accepted.
    failure = RunProgram(TavoProgramTest::kTermsAsked + kTapAccept +
                             "waitlog Targeted ads: May\nwait GenericPopup\nframes 20\ntexts " + At("marketing.txt") +
                             "\n" + kTapAccept + "wait MainMenu\nframes 60\nidle\n",
                         "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("marketing.txt")), "Text_Notify_Header"), "Targeted ads");
    // The analytics keeps the yes and reports it.
    Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
    ASSERT_TRUE(folders.Init());
    const std::string analytics = (std::filesystem::path(folders.GetAppSupportFolder()) / "vok-analytics").string();
    EXPECT_EQ(vokanalytics::VokAnalyticsDefaults(analytics).getString("internalTargetedAds").value_or(""), "true");
    // Answered: the next start asks nothing.
    failure = RunProgram("wait MainMenu\nframes 60\nidle\n", "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    const std::string log = SupportLog();
    EXPECT_EQ(log.find("Targeted ads: May"), std::string::npos) << log.substr(0, 4000);
    EXPECT_EQ(log.find("Terms and privacy: Do you accept"), std::string::npos);
    // The yes went to the server's analytics (in that start or, sent late, in this one).
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
        return ServerLog("analytics.log").find("INTERNAL_TARGETED_ADS_ENABLED") != std::string::npos;
    })) << "the yes was not reported";
}

// January of this year, chosen on the picker's wheels, is a child's: its last day, not the twelve
// years back an age group alone would make of a child.
TEST_F(AgeGateFlowTest, AnUnderAgePlayersFirstConfigurationRequestCarriesHisAnswers)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ExpectFirstConfigurationCarriesTheAge(0, "1");
}

// An earlier build kept the date of birth in the registry in the clear: the next start reads it,
// keeps it sealed and removes the clear value, and sends it as before.
TEST_F(AgeGateFlowTest, AnAdultsFirstConfigurationRequestCarriesHisAnswersAndAnEarlierClearDateIsSealed)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ExpectFirstConfigurationCarriesTheAge(20, "0");
    const std::string given = LastOfJanuary(20);
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
        ASSERT_TRUE(folders.Init());
        Tavo::PrivateValueStore registry(folders.GetPreferencesFolder());
        ASSERT_TRUE(registry.Open(Tavo::AppDriver::RegistryIdentifierFromKey("Vexlin\\VantrelleKrusp")));
        ASSERT_TRUE(registry.Set("ZubSDK_UserDobSealed", nullptr));
    }
    TavoProgramTest::WriteStoredNumber(mDir / "data", "ZubSDK_UserDobInSeconds", std::stoll(given));
    ASSERT_NE(RegistryText().find(given), std::string::npos);
    const std::size_t configured = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php").size();
    const std::string failure = RunProgram("wait MainMenu\nidle\n", "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    const auto requests = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_GT(requests.size(), configured);
    for (std::size_t i = configured; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].BodyParam("dob"), given);
    const std::string registry = RegistryText();
    EXPECT_EQ(registry.find(given), std::string::npos) << registry;
    EXPECT_EQ(registry.find(HexOf("ZubSDK_UserDobInSeconds")), std::string::npos) << registry;
    EXPECT_NE(registry.find(HexOf("ZubSDK_UserDobSealed")), std::string::npos) << registry;
}

// The picker's two wheels start on their placeholders, and CONFIRM takes nothing while either is
// there: the year turned alone leaves the picker up, and so does a tap on CONFIRM; the month turned
// too, CONFIRM hands the month over. The wheels' bands show what they are on.
TEST_F(AgeGateFlowTest, TheBirthMonthIsTurnedOnTwoWheelsAndNothingIsTakenBeforeBoth)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const int year = TavoProgramTest::ThisYear() - 30;
    const std::string script = TavoProgramTest::kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\ntexts " +
                               At("start.txt") + "\nshot " + At("start.png") + "\n" + kTapConfirm + "frames 10\n" +
                               TavoProgramTest::TurnBirthMonthPicker(year, 0) + kTapConfirm + "frames 10\ntexts " +
                               At("year.txt") + "\ndrag 425 570 425 370\nframes 2\ntexts " + At("both.txt") +
                               "\nshot " + At("both.png") + "\n" + kTapConfirm + "wait GenericPopup\nframes 10\n" +
                               kTapAccept + "wait MainMenu\nidle\n";
    const std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    const auto start = ReadScreenTexts(At("start.txt"));
    EXPECT_EQ(FirstText(start, "Text_YearRow2"), "-");
    EXPECT_EQ(FirstText(start, "Text_MonthRow2"), "-");
    EXPECT_EQ(FirstText(start, "Text_YearRow3"), "2006") << "the year after the placeholder";
    EXPECT_EQ(FirstText(start, "Text_YearRow1"), "2005") << "the year before it";
    EXPECT_EQ(FirstText(start, "Text_MonthRow3"), "Jan");
    const auto turned = ReadScreenTexts(At("year.txt"));
    EXPECT_EQ(FirstText(turned, "Text_Title"), "When were you born?") << "the picker stayed up";
    EXPECT_EQ(FirstText(turned, "Text_YearRow2"), std::to_string(year));
    EXPECT_EQ(FirstText(turned, "Text_MonthRow2"), "-");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("both.txt")), "Text_MonthRow2"), "Apr");
    // The wheels are drawn, and the month wheel's band shows its row turned: the pictures differ
    // there and are alike outside the picker.
    TavoProgramTest::Screenshot before;
    TavoProgramTest::Screenshot after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("start.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("both.png"), after));
    EXPECT_TRUE(TavoProgramTest::NearColour(before.At(135, 350), 0x19376E, 12)) << std::hex << before.At(135, 350);
    EXPECT_TRUE(TavoProgramTest::NearColour(before.At(135, 455), 0x4678C8, 12)) << std::hex << before.At(135, 455);
    int changed = 0;
    for (int x = 350; x < 500; ++x)
        for (int y = 440; y < 470; ++y)
            changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the month wheel's band shows another row";
    // The month went to the server as the birth month's last day, in the body only.
    const auto requests = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_FALSE(requests.empty());
    std::tm lastOfApril{};
    lastOfApril.tm_year = year - 1900;
    lastOfApril.tm_mon = 4;
    lastOfApril.tm_mday = 0;
    EXPECT_EQ(requests.back().BodyParam("dob"), std::to_string(static_cast<long long>(timegm(&lastOfApril))));
}

}  // namespace
