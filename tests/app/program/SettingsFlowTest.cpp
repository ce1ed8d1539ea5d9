// The settings as a new player finds them, in the program against the local game server: Escape
// (the desktop's back key) closes them; the Help page shows the player's id as the game server
// knows it and copies it; SUPPORT (against the local server its help pages), REVIEW, FAN PAGE and
// the Legal page's LEGAL NOTES, TERMS OF USE and PRIVACY open their pages in the desktop's browser
// (here an opener that records what it was given, as they do without the browser engine);
// TUTORIAL brings the tutorial back. Without a browser to start, a link says so on screen; with
// the engine a page opens in the in-app browser (the usage-sharing question's privacy policy too),
// behind its loading screen until it has come, whose close button closes it; an action link the
// game takes closes it and the settings and leads where it says, and one that cannot load says on
// screen what failed and tries again when asked. The Settings page logs the
// player in (its social connect popup's CONNECT, then the game server's login page in the in-app
// browser, asking the game's read permissions, then fetching the profile and the friends) and,
// after a restart, out again, which ends the session on the server; neither leaves a popup over
// the main menu, and the connect popup's NO THANKS and the back key close it. SUPPORT also
// writes the support mail, with the game's log, to the outbox folder (this system sends no mail),
// one file a mail.
// The fan page's and the tutorial's taps are reported to the metrics, the legal pages sound their
// opening, and REVIEW's failure is written only to the log.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GenericPopupShots.h"
#include "ProgramFlowFixture.h"
#include "game/screens/menus/CSSettingsMenu.h"

namespace {

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// The local server's help page's background.
bool HelpPageTeal(uint32_t c) { return (c >> 16 & 0xFF) == 0x0b && (c >> 8 & 0xFF) == 0x72 && (c & 0xFF) == 0x85; }

class SettingsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SettingsFlowTest() : ProgramFlowTest("settingsflow") {}

    std::string Texts(const std::string& name) { return "texts " + At(name + ".txt") + "\n"; }
    std::string Shot(const std::string& name) { return "shot " + At(name + ".png") + "\n"; }

    // A player who has played the tutorial's rounds and seen the main menu's first flow: the
    // program starts at the main menu with the tutorial on and no flow due.
    void WritePlayerAfterTheTutorial()
    {
        TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mTutorialFlags = "01" + std::string(21, '0');
        });
        TavoProgramTest::WriteStoredFlag(mDir / "data", "SeenTutorial", true);
    }

    // Where SUPPORT leads against the local game server: its help pages.
    std::string LocalHelpPage() { return mLocal.Server().GetRootUrl() + "pages/help.html"; }

    // A page the in-app browser could not reach, as said on screen: its name and what stopped it,
    // with TRY AGAIN and CLOSE; and as written to the log, under the link it was opened by.
    void ExpectPageNotReached(const TavoProgramTest::ScreenTexts& texts, const std::string& page,
                              const std::string& link, const std::string& folder = std::string())
    {
        EXPECT_EQ(FirstText(texts, "Text_Notify_Header"), "Page not reached");
        const std::string message = FirstText(texts, "Text_Notify_Desc");
        const std::string opening = page + " could not be reached (";
        const std::string ending = "). Try again once the connection is back.";
        ASSERT_GT(message.size(), opening.size() + ending.size()) << message;
        EXPECT_EQ(message.substr(0, opening.size()), opening) << message;
        EXPECT_EQ(message.substr(message.size() - ending.size()), ending) << message;
        const std::string reason = message.substr(opening.size(), message.size() - opening.size() - ending.size());
        EXPECT_TRUE(ShowsText(texts, "Text_YES_Button", "TRY AGAIN"));
        EXPECT_TRUE(ShowsText(texts, "Text_No_Button", "CLOSE"));
        const std::string reported = "the page \"" + link + "\" could not be opened: " + reason;
        const std::filesystem::path log = (folder.empty() ? mDir : mDir / folder) / "data/Caches/L1_VexLog.txt";
        EXPECT_NE(TavoProgramTest::FileText(log).find(reported + "\n"), std::string::npos) << reported;
    }

    // From the main menu into the settings (the top bar's button); a first start closes the
    // promotion over its main menu before.
    static constexpr const char* kIntoSettings = "wait MainMenu\nframes 60\ntap 50 45\nwait SettingsMenu\nframes 20\n";
    static std::string FirstIntoSettings() { return TavoProgramTest::kClosePromotion + kIntoSettings; }

    // The Settings page's LOG IN (430, 650): the settings close and the social connect popup
    // comes in front of the menu, its CONNECT at (210, 560), its NO THANKS at (430, 560).
    static constexpr const char* kConnectOffer = "tap 430 650\nwait FBConnect\nframes 20\n";
    // The main menu's PLAY (320, 660) opens the load-out (for a player the rare gems are not
    // offered to), whose texts go to `name`; the back key takes it back to the menu.
    std::string PlayFromTheMenu(const std::string& name)
    {
        return "tap 320 660\nwait BoostLoadOutView\nframes 30\n" + Texts(name) +
               "key escape\nwait MainMenu\nframes 30\n";
    }
    // The main menu stands with nothing over it: no popup is shown or waits, and no social connect
    // popup is drawn.
    void ExpectNothingOverTheMenu(const std::string& name)
    {
        const TavoProgramTest::ScreenTexts texts = ReadScreenTexts(At(name + ".txt"));
        EXPECT_TRUE(ShowsText(texts, "Text_Play", "PLAY")) << name;
        EXPECT_EQ(texts.count("@popup"), 0u) << name << ":\n" << TavoProgramTest::FileText(At(name + ".txt"));
        EXPECT_EQ(texts.count("Text_Connect"), 0u) << name;
    }
    // The load-out PlayFromTheMenu opened, read from its texts.
    void ExpectTheLoadout(const std::string& name)
    {
        EXPECT_TRUE(ShowsText(ReadScreenTexts(At(name + ".txt")), "Text_RGInvite", "RARE GEM +"))
            << name << ":\n"
            << TavoProgramTest::FileText(At(name + ".txt"));
    }
};

TEST_F(SettingsFlowTest, EveryHelpAndLegalEntryDoesWhatItNames)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Help (320, 140): the player's id (320, 240), SUPPORT (320, 350), REVIEW (320, 490), FAN PAGE
    // (320, 560). Legal (480, 140): LEGAL NOTES (320, 240), TERMS OF USE (320, 300), PRIVACY
    // (320, 360). Then Help again and TUTORIAL (320, 420).
    const std::string script =
        FirstIntoSettings() + Texts("settings") + "shot " + At("settings.png") + "\n" +
        "key escape\nwait MainMenu\nframes 20\ntap 50 45\nwait SettingsMenu\nframes 20\n"
        "tap 320 140\nframes 30\n" +
        Texts("help") + "shot " + At("help.png") + "\ntap 320 240\nframes 10\n" + Texts("copied") + "tap 320 350\n" +
        LinkOpened(1) + "frames 20\ntap 320 490\n" + LinkOpened(2) + "frames 20\ntap 320 560\n" + LinkOpened(3) +
        "frames 20\ntap 480 140\nframes 30\ntap 320 240\n" + LinkOpened(4) + "frames 20\ntap 320 300\n" +
        LinkOpened(5) + "frames 20\ntap 320 360\n" + LinkOpened(6) + "frames 20\n" + Texts("legal") +
        "tap 320 140\nframes 30\ntap 320 420\nwait TutorialView\nframes 30\n" + Texts("replay");
    WritePlayerAfterTheTutorial();
    ASSERT_EQ(
        Run({std::string(), script, "--no-web-engine --url-opener '" + WriteRecordingOpener() + "'", false, true}), "")
        << "the links opened:\n"
        << TavoProgramTest::FileText(At("opened.txt"));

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
                             LocalHelpPage(),
                             "https://store.vantrelle.example/apps/vantrelle-krusp",
                             "https://social.vantrelle.example/vantrellekrusp",
                             "https://www.vantrelle.example/vtr/mobile/iosUniversal/legalese.php",
                             "https://terms.vexlin.example/en",
                             "https://privacy.vexlin.example/en",
                         }));
    // TUTORIAL brought back the welcome screen.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("replay.txt")), "LABEL", "PLAY TUTORIAL"));
}

// TUTORIAL from the main menu reports the replay to the metrics (a tutorial event of type 1 with
// the parameter 2) before the tutorial starts. The player shares usage data, so reports are sent.
TEST_F(SettingsFlowTest, TheTutorialReplayIsReportedBeforeItStarts)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WritePlayerAfterTheTutorial();
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kUsageSharingAccepted);
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 420\nwait TutorialView\nframes 30\n";
    ASSERT_EQ(Run({std::string(), script, std::string(), false, true}), "");
    // The metrics arrive in batches: the replay's report may come in a later one than another
    // tutorial event's, so the test reads the log until it is there (or the wait ends).
    std::string metrics;
    std::vector<std::string> replays;
    const auto read = [&] {
        metrics = TavoProgramTest::FileText(mDir / "server" / "metrics.log");
        replays.clear();
        std::istringstream lines(metrics);
        std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
            if (node.isObject() && node["MetricsType"].isString() && node["MetricsType"].asString() == "Tutorial")
                replays.push_back(node["TutorialEventType"].asString() + "/" + node["TutorialEventParam"].asString());
            if (node.isObject() || node.isArray())
                for (const Json::Value& child : node)
                    walk(child);
        };
        for (std::string line; std::getline(lines, line);) {
            Json::Value body;
            if (TavoServer::ParseJson(line, body))
                walk(body);
        }
        return std::find(replays.begin(), replays.end(), "1/2") != replays.end();
    };
    TavoProgramTest::WaitFor(read);
    EXPECT_NE(std::find(replays.begin(), replays.end(), "1/2"), replays.end())
        << metrics.substr(metrics.size() > 3000 ? metrics.size() - 3000 : 0);
}

// FAN PAGE and TUTORIAL are reported to the metrics as the player's taps on them, and the
// Legal page's links sound their opening after their tap; the fan page and the Help page's tabs
// sound only their taps.
TEST_F(SettingsFlowTest, TheFanPageAndTutorialTapsAreReportedAndTheLegalLinksSoundTheirOpening)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WritePlayerAfterTheTutorial();
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kUsageSharingAccepted);
    // HELP, FAN PAGE, LEGAL, LEGAL NOTES, HELP, TUTORIAL.
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 560\n" + LinkOpened(1) +
                               "frames 20\n"
                               "tap 480 140\nframes 30\ntap 320 240\n" +
                               LinkOpened(2) +
                               "frames 20\n"
                               "tap 320 140\nframes 30\ntap 320 420\nwait TutorialView\nframes 30\n";
    const std::string sounds = At("sound.txt");
    ASSERT_EQ(Run({std::string(), script,
                   "--no-web-engine --url-opener '" + WriteRecordingOpener() + "' --sound-log '" + sounds + "'", false,
                   true}),
              "")
        << "the links opened:\n"
        << TavoProgramTest::FileText(At("opened.txt"));
    EXPECT_EQ(OpenedLinks(2), (std::vector<std::string>{
                                  "https://social.vantrelle.example/vantrellekrusp",
                                  "https://www.vantrelle.example/vtr/mobile/iosUniversal/legalese.php",
                              }));

    // The menus' sounds from the first tab switch on, in the order played.
    std::vector<std::string> played;
    {
        std::istringstream lines(TavoProgramTest::FileText(sounds));
        bool tabs = false;
        for (std::string line; std::getline(lines, line);) {
            tabs = tabs || line == "Play_tabs_switch";
            if (tabs && (line == "Play_tabs_switch" || line == "Play_generic_tap" || line == "Play_generic_open"))
                played.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "Play_tabs_switch", "Play_generic_tap",   // HELP
        "Play_generic_tap",                       // FAN PAGE
        "Play_tabs_switch", "Play_generic_tap",   // LEGAL
        "Play_generic_tap", "Play_generic_open",  // LEGAL NOTES
        "Play_tabs_switch", "Play_generic_tap",   // HELP
        "Play_generic_tap",                       // TUTORIAL
    };
    ASSERT_GE(played.size(), expected.size()) << TavoProgramTest::FileText(sounds);
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);

    // The two taps' reports reach the metrics server (in batches: read until both are there).
    std::vector<std::string> types;
    const auto reported = [&] {
        types.clear();
        for (const Json::Value& report : TavoProgramTest::LoggedEntries(
                 TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "payloads",
                 [](const Json::Value& payload) { return payload["MetricsType"].asString() == "UIBehavior"; }))
            types.push_back(report["Type"].asString());
        return std::count(types.begin(), types.end(), "FacebookFanPageClick") == 1 &&
               std::count(types.begin(), types.end(), "Tutorial") == 1;
    };
    EXPECT_TRUE(TavoProgramTest::WaitFor(reported)) << ::testing::PrintToString(types);
}

// Without a browser to start, REVIEW's failure is only written to the log, and SUPPORT's says on
// screen that no browser could be started.
TEST_F(SettingsFlowTest, ALinkWithoutABrowserSaysSoOnScreen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = FirstIntoSettings() +
                               "tap 320 140\nframes 30\ntap 320 490\n"
                               "waitlog the page \"review\" could not be opened\nframes 20\n" +
                               Texts("review") + "tap 320 350\nwait GenericPopup\nframes 20\n" + Texts("refused");
    ASSERT_EQ(Run({std::string(), script, "--no-web-engine --url-opener '" + At("no-such-opener") + "'", true}), "");
    // The settings are still the one popup up.
    const std::string review = TavoProgramTest::FileText(At("review.txt"));
    EXPECT_NE(review.find("@popup SettingsMenu shown"), std::string::npos) << review;
    EXPECT_EQ(review.find("GenericPopup"), std::string::npos) << review;
    const TavoProgramTest::ScreenTexts refused = ReadScreenTexts(At("refused.txt"));
    EXPECT_EQ(FirstText(refused, "Text_Notify_Header"), "No browser");
    EXPECT_TRUE(ShowsText(refused, "Text_Notify_Desc", "No web browser could be started for the support page."))
        << FirstText(refused, "Text_Notify_Desc");
}

// With the browser engine the game's pages open in the in-app browser; one that cannot be loaded
// (here the fan page, whose host this machine cannot reach) closes, is reported in the log and is
// said on screen, naming the page and what stopped it.
TEST_F(SettingsFlowTest, APageTheInAppBrowserCannotLoadIsReportedAndSaidOnScreen)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 560\nwait GenericPopup\nframes 20\n" +
                               Texts("failed");
    ASSERT_EQ(Run({std::string(), script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
    ExpectPageNotReached(ReadScreenTexts(At("failed.txt")), "The fan page", "fanpage");
    // The page went to the in-app browser, not to the desktop's.
    EXPECT_EQ(OpenedLinks(0), std::vector<std::string>{});
}

// The usage-sharing question's PRIVACY & COOKIE POLICY (320, 570; the question from the Legal page's
// USAGE SHARING, 320, 430) opens the privacy policy in the in-app browser as the settings' own
// pages open: its host cannot be reached from here, so the page is reported and said on screen,
// and nothing goes to the desktop's browser.
TEST_F(SettingsFlowTest, TheUsageSharingQuestionsPrivacyPolicyOpensInTheInAppBrowser)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = FirstIntoSettings() +
                               "tap 480 140\nframes 30\ntap 320 430\n"
                               "wait UsageSharingConsentPopup\nframes 20\ntap 320 570\nwait GenericPopup\nframes 20\n" +
                               Texts("failed");
    ASSERT_EQ(Run({std::string(), script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
    ExpectPageNotReached(ReadScreenTexts(At("failed.txt")), "The privacy policy", "/en/privacy-policy");
    EXPECT_EQ(OpenedLinks(0), std::vector<std::string>{});
}

// The loading screen's close button (its top right corner, 605, 35) closes a page that has not
// come yet (the server would hold the help page back): the settings are in front again and take
// the back key, and nothing went to the desktop's browser.
TEST_F(SettingsFlowTest, TheLoadingScreensCloseButtonClosesAPageBeforeItHasCome)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().ScriptFailure("/pages/help.html", {TavoServer::ScriptedFailure::Kind::Delay, 4000});
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 350\nwait BrowserLoading\n" +
                               "tap 605 35\nwait SettingsMenu\nframes 20\n" + Texts("closed") +
                               "key escape\nwait MainMenu\n";
    ASSERT_EQ(Run({std::string(), script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
    // The settings, under which the page was opened, are shown again (the script waited for them).
    EXPECT_NE(TavoProgramTest::FileText(At("closed.txt")).find("@popup SettingsMenu shown"), std::string::npos)
        << TavoProgramTest::FileText(At("closed.txt"));
    EXPECT_EQ(OpenedLinks(0), std::vector<std::string>{});
}

// SUPPORT opens the support pages, here the local game server's help pages, in the in-app browser:
// its loading screen (spinner, "Loading...", close button) is up until the page has come (the
// server holds the page back a while, so that a picture of the loading screen can be taken), then
// the page shows; its "How to play" leads to a second page, from which the back key goes back to
// the first; its "Store" ("action://openstore") opens the store in front at once, the page and the
// settings left behind, and leaving the store comes back to the main menu. After a restart the
// link does the same.
TEST_F(SettingsFlowTest, TheHelpPageOpensInTheInAppBrowserAndItsStoreLinkOpensTheStoreInFront)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().ScriptFailure("/pages/help.html", {TavoServer::ScriptedFailure::Kind::Delay, 4000});
    // The help page's buttons: "How to play" around y 461, "Store" around y 641 (the page's
    // body centres a title and two buttons of 13.75% of its height each).
    const std::string toTheStore = "tap 320 641\nwait Store\nframes 30\n";
    const std::string script = FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 350\nwait BrowserLoading\n" +
                               "shot " + At("loading.png") + "\nwait WebPage\nshot " + At("page.png") +
                               "\ntap 320 461\nwaitpage /pages/help-more.html\nshot " + At("more.png") +
                               "\nkey escape\nwaitpage /pages/help.html\nshot " + At("back.png") + "\n" + toTheStore +
                               "shot " + At("store.png") + "\n" + Texts("store") +
                               "key escape\nwait MainMenu\nframes 30\n" + Texts("menu");
    ASSERT_EQ(Run({std::string(), script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
    // The loading screen: opaque, dark, with white strokes where the spinner and the label are and
    // in the close button's corner; the page's teal nowhere yet.
    const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };
    EXPECT_GT(TavoProgramTest::CountPixels(At("loading.png"), 283, 443, 357, 517, light), 30) << "the spinner";
    EXPECT_GT(TavoProgramTest::CountPixels(At("loading.png"), 240, 520, 400, 580, light), 30) << "Loading...";
    EXPECT_GT(TavoProgramTest::CountPixels(At("loading.png"), 570, 0, 640, 70, light), 30) << "the close button";
    EXPECT_EQ(TavoProgramTest::CountPixels(At("loading.png"), 0, 600, 640, 960, light), 0);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("loading.png"), 0, 0, 640, 960, HelpPageTeal), 0);
    // The page came, with its store link where the script tapped, and no close button over it.
    EXPECT_GT(TavoProgramTest::CountPixels(At("page.png"), 0, 0, 640, 960, HelpPageTeal), 100000);
    const auto green = [](uint32_t c) { return (c >> 16 & 0xFF) == 0x2b && (c >> 8 & 0xFF) == 0x8a && (c & 0xFF) == 0x3e; };
    EXPECT_GT(TavoProgramTest::CountPixels(At("page.png"), 300, 631, 340, 651, green), 400);
    EXPECT_EQ(TavoProgramTest::CountPixels(At("page.png"), 570, 0, 640, 70, light), 0);
    // "How to play" led to the second page (its purple); the back key went back to the first.
    const auto purple = [](uint32_t c) { return (c >> 16 & 0xFF) == 0x5f && (c >> 8 & 0xFF) == 0x3d && (c & 0xFF) == 0xc4; };
    EXPECT_GT(TavoProgramTest::CountPixels(At("more.png"), 0, 0, 640, 960, purple), 100000);
    EXPECT_GT(TavoProgramTest::CountPixels(At("back.png"), 0, 0, 640, 960, HelpPageTeal), 100000);
    // "Store" brought the store in front, listing its products, with the page closed (none of its
    // teal is drawn) and the settings gone: the store is the one popup.
    EXPECT_EQ(TavoProgramTest::CountPixels(At("store.png"), 0, 0, 640, 960, HelpPageTeal), 0);
    const TavoProgramTest::ScreenTexts store = ReadScreenTexts(At("store.txt"));
    EXPECT_GT(store.count("ProductTitle"), 0u) << TavoProgramTest::FileText(At("store.txt"));
    EXPECT_EQ(TavoProgramTest::PopupQueue(store), std::vector<std::string>{"Store shown"});
    // The link names no tab: the store opened on its first, as the action says in the log.
    EXPECT_NE(LastLogLine("openstore: takes one parameter. Falling to default"), "");
    // Leaving the store came back to the main menu, no popup left over it.
    EXPECT_EQ(TavoProgramTest::PopupQueue(ReadScreenTexts(At("menu.txt"))), std::vector<std::string>{});
    // Nothing went to the desktop's browser.
    EXPECT_EQ(OpenedLinks(0), std::vector<std::string>{});

    // After a restart the help page's store link again brings the store in front by itself.
    ASSERT_EQ(Run({std::string(),
                   std::string(kIntoSettings) + "tap 320 140\nframes 30\ntap 320 350\nwait WebPage\n" + toTheStore +
                       Texts("again"),
                   "--url-opener '" + WriteRecordingOpener() + "'"}),
              "");
    const TavoProgramTest::ScreenTexts again = ReadScreenTexts(At("again.txt"));
    EXPECT_GT(again.count("ProductTitle"), 0u);
    EXPECT_EQ(TavoProgramTest::PopupQueue(again), std::vector<std::string>{"Store shown"});
}

// A support page the in-app browser cannot open says on screen what failed, with TRY AGAIN, which
// opens the page once the server gives it: whether the page's route refuses it or the server goes
// away in the middle of the answer. TRY AGAIN writes no second support mail.
TEST_F(SettingsFlowTest, APageThatFailsSaysWhatFailedAndItsTryAgainOpensIt)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Case {
        const char* folder;
        TavoServer::ScriptedFailure failure;
        const char* title;
        const char* message;  // empty: "could not be reached" with the engine's words
    };
    const Case cases[] = {
        {"refused",
         {TavoServer::ScriptedFailure::Kind::Status, 503, 1},
         "Page refused",
         "The server refused the support page (503 Service Unavailable). Try again in a while."},
        {"cut", {TavoServer::ScriptedFailure::Kind::CutBody, 0, 1}, "Page not reached", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Only the first asking for the page fails: the server is back for TRY AGAIN.
        mLocal.Server().ScriptFailure("/pages/help.html", c.failure);
        const size_t asked = mLocal.Server().CountRequests("/pages/help.html");
        const std::string at = (mDir / c.folder / "").string();
        // TRY AGAIN is the popup's left button (210, 570).
        const std::string script =
            FirstIntoSettings() + "tap 320 140\nframes 30\ntap 320 350\nwait GenericPopup\nframes 20\n" + "texts " +
            at + "failed.txt\nshot " + at + "failed.png\ntap 210 570\nwait WebPage\nshot " + at + "page.png\n";
        ASSERT_EQ(Run({c.folder, script, "--url-opener '" + WriteRecordingOpener() + "'"}), "");
        const TavoProgramTest::ScreenTexts failed = ReadScreenTexts(at + "failed.txt");
        if (*c.message) {
            TavoProgramTest::ExpectGenericPopup(failed, c.title, c.message, "TRY AGAIN", "CLOSE");
        } else {
            ExpectPageNotReached(failed, "The support page", "support", c.folder);
        }
        // Said over the settings, which wait under it.
        EXPECT_EQ(TavoProgramTest::PopupQueue(failed),
                  (std::vector<std::string>{"GenericPopup shown", "SettingsMenu shown"}));
        TavoProgramTest::ExpectGenericPopupPanelInFront(at + "failed.png");
        // TRY AGAIN asked the server again, and the page came.
        EXPECT_EQ(mLocal.Server().CountRequests("/pages/help.html"), asked + 2);
        EXPECT_GT(TavoProgramTest::CountPixels(at + "page.png", 0, 0, 640, 960, HelpPageTeal), 100000);
        const std::filesystem::path outbox = mDir / c.folder / "data" / "Application Support" / "Outbox";
        EXPECT_TRUE(std::filesystem::exists(outbox / "mail-1.txt"));
        EXPECT_FALSE(std::filesystem::exists(outbox / "mail-2.txt"));
    }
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
    EXPECT_EQ(OpenedLinks(1).front(), LocalHelpPage());
    struct stat info{};
    ASSERT_EQ(::stat((outbox / "mail-1.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the mail is the player's alone";

    // The next run's mail goes beside it; the first is kept as it was.
    ASSERT_EQ(Run({std::string(), script, opener, true}), "");
    EXPECT_EQ(TavoProgramTest::FileText(outbox / "mail-1.txt"), mail);
    EXPECT_NE(TavoProgramTest::FileText(outbox / "mail-2.txt").find("Dear Vexlin,"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(outbox / "mail-3.txt"));
}

// The social connect popup the Settings page's LOG IN offers closes with its NO THANKS and with
// the back key, each time leaving the main menu free (PLAY opens the load-out) and asking the
// server for no login.
TEST_F(SettingsFlowTest, TheConnectOfferClosesWithNoThanksAndWithTheBackKey)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(FirstIntoSettings() + kConnectOffer + Texts("offer") +
                         "tap 430 560\nwait MainMenu\nframes 30\n" + Texts("nothanks") + kIntoSettings + kConnectOffer +
                         "key escape\nwait MainMenu\nframes 30\n" + Texts("escape") + PlayFromTheMenu("loadout")),
              "");
    const auto offer = ReadScreenTexts(At("offer.txt"));
    EXPECT_TRUE(ShowsText(offer, "Text_Connect", "Connect to play with your friends!"));
    EXPECT_TRUE(ShowsText(offer, "Text_NoThanks", "NO THANKS"));
    EXPECT_TRUE(ShowsText(offer, "@popup", "FBConnect shown")) << TavoProgramTest::FileText(At("offer.txt"));
    ExpectNothingOverTheMenu("nothanks");
    ExpectNothingOverTheMenu("escape");
    ExpectTheLoadout("loadout");
    EXPECT_EQ(mLocal.Server().CountRequests("social/login.html"), 0u);
}

// A player who shares usage, so the taps' reports reach the server's metrics log, and whom the
// tournaments are open for, so the game-mode chooser's WEEKLY has a page to turn back from.
class SettingsLoginFlowTest : public SettingsFlowTest {
protected:
    SettingsLoginFlowTest()
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"tournamentsunlocked"});
    }
};

// The login leaves the main menu free: after the welcome's OK nothing stands over it, CHAMPIONS
// and WEEKLY turn its pages and PLAY opens the load-out; so does the log-out after a restart.
TEST_F(SettingsLoginFlowTest, TheSettingsLogInAndAfterARestartLogOutLeaveTheMenuFreeAndEndTheSessionOnTheServer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The Settings page's LOG IN, the social connect popup's CONNECT, the login page's Log in,
    // the welcome's OK (320, 570). Then the chooser's CHAMPIONS (355, 210) and WEEKLY (145, 210),
    // each waited for by the page it settles on, and PLAY.
    const std::string& login = TavoProgramTest::kLoginPage;
    const std::string loginPage = login.substr(0, login.find('\n') + 1), loginTap = login.substr(login.find('\n') + 1);
    ASSERT_EQ(RunProgram(FirstIntoSettings() + Texts("guest") + kConnectOffer + Texts("connect") + "tap 210 560\n" +
                         loginPage + Shot("login") + loginTap + "wait GenericPopup\nframes 20\n" + Texts("welcome") +
                         "tap 320 570\nwait MainMenu\nidle\nframes 30\n" + Texts("loggedin") +
                         "tap 355 210\nwaitlog main menu: the pages settled on the tournaments\nframes 30\n" +
                         Shot("champions") +
                         "tap 145 210\nwaitlog main menu: the pages settled on the weekly leaderboard\nframes 30\n" +
                         Shot("weekly") + PlayFromTheMenu("loadout")),
              "");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("guest.txt")), "Text_Login", "LOG IN"));
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("guest.txt")), "Text_Logout", "LOG OUT"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("connect.txt")), "Text_Login", "CONNECT"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("connect.txt")), "@popup", "FBConnect shown"));
    // The welcome is the one popup after the login, and its OK leaves the menu free: the connect
    // popup went with its CONNECT.
    const auto welcome = ReadScreenTexts(At("welcome.txt"));
    EXPECT_EQ(FirstText(welcome, "@popup"), "GenericPopup shown");
    EXPECT_EQ(welcome.count("@popup"), 1u) << TavoProgramTest::FileText(At("welcome.txt"));
    EXPECT_EQ(welcome.count("Text_Connect"), 0u);
    ExpectNothingOverTheMenu("loggedin");
    EXPECT_FALSE(ShowsText(ReadScreenTexts(At("loggedin.txt")), "Text_FBLogin", "LOG IN"))
        << "the account's leaderboard";
    // Left of the pages: the tournament lobby's purple after CHAMPIONS, the leaderboard's blue
    // again after WEEKLY; then PLAY opened the load-out.
    const uint32_t leaderboard = 0x32508C, tournaments = 0x5A3282;
    for (const auto& [picture, colour] :
         {std::pair{"champions.png", tournaments}, std::pair{"weekly.png", leaderboard}}) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(picture), shot)) << picture;
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(45, 450), colour))
            << picture << ": " << std::hex << shot.At(45, 450);
    }
    ExpectTheLoadout("loadout");
    const Json::Value account = TavoProgramTest::WaitForPlayerRecord(
        mDir / "server", [](const Json::Value& p) { return p["socialAccount"].isObject(); });
    ASSERT_TRUE(account.isObject());
    const std::string userId = account["id"].asString();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    EXPECT_TRUE(account["socialAccount"].isMember("tokenDigest"));
    // The login went through the server's login page in the in-app browser, asked with the
    // game's read permissions, the redirect address, a state and the verifier's digest only; its
    // Log in posted back and redirected to the game, which traded the code, with the verifier, in
    // the sign-in's body. The page showed its Log in (its blue-green) where the script tapped.
    const auto pages = mLocal.Server().GetRequests("social/login.html");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].method, "GET");
    EXPECT_EQ(pages[0].Param("permissions"), "public_profile,user_friends,email");
    EXPECT_EQ(pages[0].Param("redirect_uri").rfind("fb", 0), 0u) << pages[0].rawQuery;
    EXPECT_EQ(pages[0].Param("code_challenge").size(), 64u);
    EXPECT_EQ(pages[1].method, "POST");
    const auto loginButton = [](uint32_t c) {
        return (c >> 16 & 0xFF) == 0x0c && (c >> 8 & 0xFF) == 0xa6 && (c & 0xFF) == 0x78;
    };
    EXPECT_GT(TavoProgramTest::CountPixels(At("login.png"), 300, 417, 340, 437, loginButton), 400);
    const auto signIns = mLocal.Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].rawQuery, "");
    EXPECT_FALSE(signIns[0].BodyParam("code").empty());
    EXPECT_EQ(TavoServer::ServerSha256Hex(signIns[0].BodyParam("code_verifier")), pages[0].Param("code_challenge"));
    EXPECT_EQ(account["socialAccount"]["pageSignIns"].asInt(), 1);
    EXPECT_EQ(account["socialAccount"]["permissions"].size(), 3u);
    // The profile is kept as the active user among the user defaults until the log-out.
    const auto activeUser = [this] {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
        Tavo::PrivateValueStore install(folders.GetPreferencesFolder());
        return install.Open("install") ? Tavo::GetUserDefaultString(install, "ActiveFacebookUser") : std::string();
    };
    EXPECT_NE(activeUser().find(userId), std::string::npos) << activeUser();
    const auto profiles = mLocal.Server().GetRequests("social/me.php");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].BodyParam("fields"), "id,name,picture");
    EXPECT_EQ(profiles[0].BodyParam("user_id"), userId);
    EXPECT_EQ(profiles[0].rawQuery, "");
    const auto friends = mLocal.Server().GetRequests("social/friends.php");
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].BodyParam("fields"), "id,name,first_name,last_name,installed,picture");
    // From the login on, the game asks the server as the account: the configuration it fetched
    // after the sign-in names the account's player.
    const auto configs = mLocal.Server().GetRequests("iosStandAlone/getConfig.php");
    ASSERT_FALSE(configs.empty());
    EXPECT_EQ(configs.back().Param("user_id"), userId);

    // The next start is logged in again: the Settings offer LOG OUT, which asks first; LOGOUT
    // (210, 570) ends the session, and the weekly leaderboard is the guest's again, with nothing
    // over it: PLAY opens the load-out.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 20\n" + Texts("member") +
                         "tap 430 650\nwait GenericPopup\nframes 20\n" + Texts("confirm") +
                         "tap 210 570\nwait MainMenu\nidle\nframes 30\n" + Texts("menu") +
                         PlayFromTheMenu("guestloadout")),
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
    ExpectNothingOverTheMenu("menu");
    ExpectTheLoadout("guestloadout");
    // The server's session of that account ended with the log-out; nothing is left to send.
    const Json::Value signedOut = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [&userId](const Json::Value& p) {
        return p["id"].asString() == userId && p["socialAccount"]["signOuts"].asInt() == 1;
    });
    ASSERT_TRUE(signedOut.isObject());
    EXPECT_FALSE(signedOut["socialAccount"].isMember("tokenDigest"));
    EXPECT_EQ(mLocal.Server().CountRequests("social/signOut.php"), 1u);
    // The kept session's restart fetched the profile again.
    EXPECT_EQ(mLocal.Server().CountRequests("social/me.php"), 2u);
    EXPECT_FALSE(std::filesystem::exists(mDir / "data" / "Keychain" / "social-session"));
    EXPECT_EQ(activeUser(), "");
    // Both taps were reported.
    const std::string metrics =
        TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"FacebookLoginClick", "FacebookLogout"});
    EXPECT_NE(metrics.find("FacebookLogout"), std::string::npos) << metrics.substr(0, 2000);
}

}  // namespace
