// The settings as a new player finds them, in the program against the local game server: Escape
// (the desktop's back key) closes them; the Help page shows the player's id as the game server
// knows it and copies it; SUPPORT, REVIEW, FAN PAGE and the Legal page's LEGAL NOTES, TERMS OF USE
// and PRIVACY open their pages in the desktop's browser (here an opener that records what it was
// given, as they do without the browser engine); TUTORIAL brings the tutorial back. Without a
// browser to start, a link says so on screen; with the engine a page opens in the in-app browser,
// and one that cannot load is reported. The Settings page logs the player in and, after a
// restart, out again, which ends the session on the server. SUPPORT also writes the support mail,
// with the game's log, to the outbox folder (this system sends no mail), one file a mail.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/CSSettingsMenu.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class SettingsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SettingsFlowTest() : ProgramFlowTest("settingsflow") {}

    std::string Texts(const std::string& name) { return "texts " + At(name + ".txt") + "\n"; }

    // A player who has played the tutorial's rounds and seen the main menu's first flow: the
    // program starts at the main menu with the tutorial on and no flow due.
    void WritePlayerAfterTheTutorial()
    {
        TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mTutorialFlags = "01" + std::string(21, '0');
        });
        TavoProgramTest::WriteStoredFlag(mDir / "data", "SeenTutorial", true);
    }

    // From the main menu into the settings (the top bar's button); a first start closes the
    // promotion over its main menu before.
    static constexpr const char* kIntoSettings = "wait MainMenu\nframes 60\ntap 50 45\nwait SettingsMenu\nframes 20\n";
    static std::string FirstIntoSettings() { return TavoProgramTest::kClosePromotion + kIntoSettings; }
};

TEST_F(SettingsFlowTest, EveryHelpAndLegalEntryDoesWhatItNames)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Help (320, 140): the player's id (320, 240), SUPPORT (320, 350), REVIEW (320, 490), FAN PAGE
    // (320, 560). Legal (480, 140): LEGAL NOTES (320, 240), TERMS OF USE (320, 300), PRIVACY
    // (320, 360). Then Help again and TUTORIAL (320, 420).
    const std::string script = FirstIntoSettings() + Texts("settings") + "shot " + At("settings.png") + "\n" +
                               "key escape\nwait MainMenu\nframes 20\ntap 50 45\nwait SettingsMenu\nframes 20\n"
                               "tap 320 140\nframes 30\n" + Texts("help") + "shot " + At("help.png") + "\ntap 320 240\nframes 10\n" + Texts("copied") +
                               "tap 320 350\nframes 20\ntap 320 490\nframes 20\ntap 320 560\nframes 20\n"
                               "tap 480 140\nframes 30\ntap 320 240\nframes 20\ntap 320 300\nframes 20\n"
                               "tap 320 360\nframes 20\n" + Texts("legal") +
                               "tap 320 140\nframes 30\ntap 320 420\nwait TutorialView\nframes 30\n" + Texts("replay");
    WritePlayerAfterTheTutorial();
    ASSERT_EQ(Run({std::string(), script, "--no-web-engine --url-opener '" + WriteRecordingOpener() + "'", false, true}), "");

    // The brightness entry is named, and the notifications' row has its switch (the program keeps
    // the schedule in its record file); Escape closed the settings (the script waited for the menu).
    const TavoProgramTest::ScreenTexts settings = ReadScreenTexts(At("settings.txt"));
    EXPECT_TRUE(ShowsText(settings, "Text_Game_Brightness", "BRIGHTNESS"));
    EXPECT_TRUE(ShowsText(settings, "Text_CheckBox_Notifications", "Notifications"));
    // The id shown is the one the game server keeps the player under, in the support form of a
    // player without an account; a tap copies it.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& record) { return !record["id"].asString().empty(); });
    ASSERT_TRUE(player.isObject());
    const std::string shown = FirstText(ReadScreenTexts(At("help.txt")), "Text_PlayerID");
    EXPECT_EQ(shown, CSSettingsMenu::MakeSupportPlayerId(player["id"].asString(), CSSettingsMenu::kDefaultDeletionTime));
    EXPECT_EQ(FirstText(ReadScreenTexts(At("copied.txt")), "Txt_Player_ID_Footer"), "ID copied to Clipboard.");
    // The id stays inside the Help page: none of it shows at the Settings page's right edge (below
    // the music slider's end), and all of it is drawn inside the frame on its own page.
    const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };
    EXPECT_EQ(TavoProgramTest::CountPixels(At("settings.png"), 480, 238, 580, 256, light), 0);
    EXPECT_GT(TavoProgramTest::CountPixels(At("help.png"), 90, 228, 550, 252, light), 50);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("help.png"), 0, 228, 85, 252, light), 0);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("help.png"), 555, 228, 640, 252, light), 0);
    // Each link reached the desktop's opener as its one argument, in the order tapped.
    EXPECT_EQ(OpenedLinks(6), (std::vector<std::string>{
                             "https://www.vexlin.example/en/contact-us/new/?product=vantrelle-krusp",
                             "https://store.vantrelle.example/apps/vantrelle-krusp",
                             "https://social.vantrelle.example/vantrellekrusp",
                             "https://www.vantrelle.example/vtr/mobile/iosUniversal/legalese.php",
                             "https://terms.vexlin.example/en",
                             "https://privacy.vexlin.example/en",
                         }));
    // TUTORIAL brought back the welcome screen.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("replay.txt")), "LABEL", "PLAY TUTORIAL"));
}

TEST_F(SettingsFlowTest, ALinkWithoutABrowserSaysSoOnScreen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 350\nwait GenericPopup\nframes 20\n" +
                               Texts("refused");
    ASSERT_EQ(Run({std::string(), script, "--no-web-engine --url-opener '" + At("no-such-opener") + "'", true}), "");
    const TavoProgramTest::ScreenTexts refused = ReadScreenTexts(At("refused.txt"));
    EXPECT_EQ(FirstText(refused, "Text_Notify_Header"), "Browser restricted");
    EXPECT_TRUE(ShowsText(refused, "Text_Notify_Desc",
                          "Please verify that you have enabled your browser under the \"Restrictions\" heading in "
                          "your device's general settings."))
        << FirstText(refused, "Text_Notify_Desc");
}

// With the browser engine the game's pages open in the in-app browser; one that cannot be loaded
// (here the support form, whose host this machine cannot reach) closes, is reported in the log
// and is said on screen.
TEST_F(SettingsFlowTest, APageTheInAppBrowserCannotLoadIsReportedAndSaidOnScreen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 350\nwait GenericPopup\nframes 20\n" +
                               Texts("failed");
    ASSERT_EQ(Run({std::string(), script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
    const TavoProgramTest::ScreenTexts failed = ReadScreenTexts(At("failed.txt"));
    EXPECT_EQ(FirstText(failed, "Text_Notify_Header"), "Browser restricted");
    EXPECT_NE(LastLogLine("could not be opened").find("action://exitAndShowError?type=NonHTTP"), std::string::npos)
        << LastLogLine("could not be opened");
    // The page went to the in-app browser, not to the desktop's.
    EXPECT_EQ(OpenedLinks(0), std::vector<std::string>{});
}

TEST_F(SettingsFlowTest, SupportWritesTheSupportMailToTheOutboxOneFileAMailAcrossRuns)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = std::string(kIntoSettings) + "tap 320 140\nframes 30\ntap 320 350\nframes 30\n";
    const std::string opener = "--no-web-engine --url-opener '" + WriteRecordingOpener() + "'";
    WritePlayerAfterTheTutorial();
    ASSERT_EQ(Run({std::string(), TavoProgramTest::kClosePromotion + script, opener, true}), "");
    const std::filesystem::path outbox = mDir / "data" / "Application Support" / "Outbox";
    const std::string mail = TavoProgramTest::FileText(outbox / "mail-1.txt");
    ASSERT_FALSE(mail.empty()) << Output();
    EXPECT_EQ(mail.rfind("To: support@vexlin.example\nSubject: ", 0), 0u) << mail.substr(0, 200);
    EXPECT_NE(mail.find("\nContent-Type: text/plain\n\nDear Vexlin,\n\nAttached is the connection log for Vantrelle Krusp."),
              std::string::npos);
    EXPECT_NE(mail.find("<BEGIN MESSAGE>"), std::string::npos);
    // The log it carries is this run's: its start-up steps are in it.
    EXPECT_NE(mail.find("StatsSetting"), std::string::npos);
    // The support form still opens for the player to attach the mail to.
    EXPECT_EQ(OpenedLinks(1).front(), "https://www.vexlin.example/en/contact-us/new/?product=vantrelle-krusp");
    struct stat info{};
    ASSERT_EQ(::stat((outbox / "mail-1.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the mail is the player's alone";

    // The next run's mail goes beside it; the first is kept as it was.
    ASSERT_EQ(Run({std::string(), script, opener, true}), "");
    EXPECT_EQ(TavoProgramTest::FileText(outbox / "mail-1.txt"), mail);
    EXPECT_NE(TavoProgramTest::FileText(outbox / "mail-2.txt").find("Dear Vexlin,"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(outbox / "mail-3.txt"));
}

// A player who shares usage, so the taps' reports reach the server's metrics log.
class SettingsLoginFlowTest : public SettingsFlowTest {
protected:
    SettingsLoginFlowTest() { mProfileFlags = TavoProgramTest::kUsageSharingAccepted; }
};

TEST_F(SettingsLoginFlowTest, TheSettingsLogInAndAfterARestartLogOutEndingTheSessionOnTheServer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The Settings page's LOG IN (430, 650), the social connect popup's CONNECT (210, 560; that
    // popup is drawn over the menu without joining the popup queue, so the script taps it until
    // the new account's welcome is in front), the welcome's OK (320, 570).
    ASSERT_EQ(RunProgram(FirstIntoSettings() + Texts("guest") +
                         "tap 430 650\nframes 30\n" + Texts("connect") + "tapuntil GenericPopup 210 560\nframes 20\n"
                         "tap 320 570\nwait MainMenu\nidle\n"),
              "");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("guest.txt")), "Text_Login", "LOG IN"));
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("guest.txt")), "Text_Logout", "LOG OUT"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("connect.txt")), "Text_Login", "CONNECT"));
    const Json::Value account = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p["socialAccount"].isObject(); });
    ASSERT_TRUE(account.isObject());
    const std::string userId = account["id"].asString();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    EXPECT_TRUE(account["socialAccount"].isMember("tokenDigest"));

    // The next start is logged in again: the Settings offer LOG OUT, which asks first; LOGOUT
    // (210, 570) ends the session, and the weekly leaderboard is the guest's again.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 20\n" + Texts("member") +
                         "tap 430 650\nwait GenericPopup\nframes 20\n" + Texts("confirm") +
                         "tap 210 570\nwait MainMenu\nidle\nframes 30\n" + Texts("menu")),
              "");
    const auto member = ReadScreenTexts(At("member.txt"));
    EXPECT_TRUE(ShowsText(member, "Text_Logout", "LOG OUT"));
    EXPECT_FALSE(ShowsText(member, "Text_Login", "LOG IN"));
    const auto confirm = ReadScreenTexts(At("confirm.txt"));
    EXPECT_EQ(FirstText(confirm, "Text_Notify_Header"), "LOGOUT?");
    EXPECT_TRUE(ShowsText(confirm, "Text_Notify_Desc", "Logging out will make some features unavailable."));
    const auto menu = ReadScreenTexts(At("menu.txt"));
    EXPECT_TRUE(ShowsText(menu, "Text_FBLogin", "LOG IN"));
    EXPECT_TRUE(ShowsText(menu, "Text_PlayerName", "Log in to play with friends!"));
    // The server's session of that account ended with the log-out; nothing is left to send.
    const Json::Value signedOut = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [&userId](const Json::Value& p) {
        return p["id"].asString() == userId && p["socialAccount"]["signOuts"].asInt() == 1;
    });
    ASSERT_TRUE(signedOut.isObject());
    EXPECT_FALSE(signedOut["socialAccount"].isMember("tokenDigest"));
    EXPECT_EQ(mLocal.Server().CountRequests("social/signOut.php"), 1u);
    EXPECT_FALSE(std::filesystem::exists(mDir / "data" / "Keychain" / "social-session"));
    // Both taps were reported.
    const std::string metrics =
        TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"FacebookLoginClick", "FacebookLogout"});
    EXPECT_NE(metrics.find("FacebookLogout"), std::string::npos) << metrics.substr(0, 2000);
}

}  // namespace
