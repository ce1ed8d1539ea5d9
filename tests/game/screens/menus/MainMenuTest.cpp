/*
 * Runs the main menu with its background and currency panel while the service hooks write what
 * they are asked into one log. Start registers the views, enters the menu and lets its opening
 * animation finish; Tick runs a single periodic update and returns just that update's log. Because
 * messages can be recorded into the same list, the order between messages and service calls can be
 * checked too. The members behind the hooks are read at call time, so tests steer the menu by
 * assigning to them. Later tests cover the background, the top bar and, in builds with debug
 * tools, the cheats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/CSMainMenu.h"
#include "game/screens/menus/MainMenuServices.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/net/UsageConsent.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif

namespace main_menu_test {

// The main menu over its background and currency panel, every service a recorder.
class MainMenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The menu keeps state for the whole process, such as the saved page and its first
        // activation. Without the reset, the messages sent once per process would depend on which
        // test ran before.
        CSMainMenu::ResetProcessState();
        GetFeatureServices() = FeatureServices();
        GetMainMenuServices() = MainMenuServices();
        FeatureServices& f = GetFeatureServices();
        f.gameState = [this] { return state; };
        // Looking up a missing key adds it as false, so a flag no test has set reads as off. The
        // registry and player hooks work the same way, with false and 0.
        f.profileFlag = [this](const std::string& key) { return flags[key]; };
        f.profileNumber = [this](const std::string& key, double fallback) {
            // Unlike the flags, a number that was not set gives the caller's own fallback.
            return numbers.count(key) ? numbers[key] : fallback;
        };
        f.setMusic = [this](int music) { calls.push_back("music " + std::to_string(music)); };
        f.registryFlag = [this](const std::string& key) { return registry[key]; };
        f.setRegistryFlag = [this](const std::string& key, bool value) {
            registry[key] = value;
            calls.push_back("registry " + key + " " + std::to_string(value));
        };
        f.trackCustomEvent = [this](int type, const std::vector<std::pair<int, std::string>>& slots) {
            calls.push_back("track " + std::to_string(type));
            // Keeps the slots of the latest event only, while the log above keeps the type of
            // every event.
            tracked = slots;
        };
        f.isTutorialFlowRunning = [this] { return tutorial; };
        f.playerValue = [this](const std::string& key) { return players[key]; };
        f.setPlayerValue = [this](const std::string& key, int64_t value) { players[key] = value; };
        MainMenuServices& m = GetMainMenuServices();
        m.setFeaturePromoAllowed = [this](bool allowed) { calls.push_back("promo allowed " + std::to_string(allowed)); };
        m.setInterstitialPlacement = [this](const std::string& p) { calls.push_back("placement " + p); };
        // Answers true the first time and false from then on, which is why message 30 appears on
        // the first visit and not on the second.
        m.releaseDeferredConfigRequests = [this] {
            const bool release = !released;
            released = true;
            return release;
        };
        m.clearCurrentTournament = [this] { calls.push_back("clear tournament"); };
        m.setDownloaderMenuOnTop = [this](bool onTop) { downloaderOnTop = onTop; };
    }
    void TearDown() override
    {
        // The consent answer is shared by the process as well; left accepted, it would make the
        // next test's menu send its privacy report.
        Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kNone);
        GetFeatureServices() = FeatureServices();
        GetMainMenuServices() = MainMenuServices();
        ScreenTest::TearDown();
    }
    CSMainMenu* Start()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("MainMenu", "Scene_Mainmenu/Scene_Mainmenu.csb",
                         R"("animIN":"animation_in","animOUT":"animation_out","hasBG":true,"showCurrencyPanel":true)"),
            MenuViewJson("BG", "Common/Scene_BG.csb", R"("zDepth":"Farthest")"),
            MenuViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", R"("zDepth":"Near")"),
            MenuViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", R"("isPopup":true)"),
        }));
        manager->GoToScene("MainMenu", false);
        // Long enough for the opening animation to end, since message 99 and the clearing of the
        // tournament come after it.
        Frames(30);
        // Null when the view's root is not a main menu, so tests assert the result before using
        // it.
        return dynamic_cast<CSMainMenu*>(manager->GetView("MainMenu")->root);
    }
    // The periodic update once, by hand, with the log cleared.
    std::vector<std::string> Tick(CSMainMenu* menu)
    {
        // Start and earlier updates have already written to the log; without this the comparison
        // would include their entries.
        calls.clear();
        menu->PeriodicUpdate(0.2f);
        return calls;
    }
    // Every step of the periodic update records itself.
    void RecordSteps()
    {
        MainMenuServices& m = GetMainMenuServices();
        // Builds a hook that logs its name and gives a fixed answer, false unless told otherwise.
        // The name and answer are captured by value because the parameters are gone by the time
        // the hook runs.
        auto step = [this](const std::string& name, bool answer = false) {
            return [this, name, answer] {
                calls.push_back(name);
                return answer;
            };
        };
        // Written out instead of using the helper, since its answer has to follow a member that
        // the test changes between updates. The events page and the awaited quest board do the
        // same.
        m.showPendingRatePrompt = [this] {
            calls.push_back("1 rate prompt");
            return ratePrompt;
        };
        // The leading digit in a logged name is the step's number. No hook here carries 2 or 4, so
        // the expected lists go from 1 to 3 to 5.
        GetFeatureServices().isDailyChallengeEnabled = step("3 buttons");
        m.isEventsPageOpen = [this] {
            calls.push_back("5 events page");
            return eventsPage;
        };
        m.isForcedUpdatePending = step("6 forced update");
        m.updateInterstitial = [this] { calls.push_back("6 interstitial"); };
        m.handlePendingDeepLink = [this] { calls.push_back("7 deep link"); };
        m.takeDownloadCompleted = step("8 download");
        m.startOfferwallFetch = [this] { calls.push_back("9 offerwall"); };
        m.tryOpenQuestBoard = step("9 quest board");
        m.isQuestBoardAwaited = [this] {
            calls.push_back("9 quest board awaited");
            return boardAwaited;
        };
        m.tryShowFeaturePromo = step("9 promotion");
        m.isPurchaseInProgress = step("10 purchase running");
        m.processNextCompletedPurchase = [this] { calls.push_back("10 purchase"); };
        flags["dailychallengeunlocked"] = true;
    }

    // The game state handed to the menu: 6 is the main menu itself. Tests use 8 for a running
    // round and 10 for some state outside the menu.
    int state = 6;
    bool tutorial = false, released = false, boardAwaited = false, downloaderOnTop = false, ratePrompt = false,
         eventsPage = false;
    std::map<std::string, bool> flags, registry;
    std::map<std::string, double> numbers;
    std::map<std::string, int64_t> players;
    std::vector<std::string> calls;
    std::vector<std::pair<int, std::string>> tracked;
};

TEST_F(MainMenuTest, AttachSendsItsMessagesInOrder)
{
    // Writes into the same log as the service hooks, so the list below checks how messages and
    // calls interleave.
    MessageRecorder recorder(calls, {30, 34, 35, 70, 79, 84, 99, 100, 130, 132});
    // Has to be set before the menu starts, because the privacy report, logged as "track 4300",
    // goes out during the attach.
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kAccepted);
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsAttached());
    const std::vector<std::string> expected = {
        "msg 35",                     // first activation in the process, no app update
        "promo allowed 1", "music 1", "msg 84", "placement MainMenu", "msg 70",
        "msg 130 1",                  // the leaderboard look put in place without animation
        "msg 30",                     // the deferred configuration requests, once
        "registry IsATTDenied 1", "track 4300",
        "msg 79",                     // posted: delivered after the attach
        "msg 99", "clear tournament",  // after the in-animation
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(CSMainMenu::GetSavedPlayModePage(), 0);
    EXPECT_TRUE(downloaderOnTop);
    ASSERT_EQ(tracked.size(), 10u);
    // A slot's text is a label and its answer joined by " - "; the tests compare the whole text at
    // a fixed position.
    EXPECT_EQ(tracked[0].second, "COPPA - N");
    EXPECT_EQ(tracked[6].second, "ATT - notApplicable");

    // Leaving sends 100; a second visit sends no first-activation message and no 30.
    calls.clear();
    menu->DetachFromScene();
    // Leaving clears the advertising placement by setting an empty name, so the logged entry ends
    // in a blank.
    EXPECT_EQ(calls, (std::vector<std::string>{"placement ", "msg 100"}));
    calls.clear();
    menu->AttachToScene();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "msg 30"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "msg 35"), 0);
}

// A link's jump to a page (no scroll, so no page event) settles it as a scroll's end does: the page
// is remembered and announced once (132 the tournaments, 130 the leaderboard).
TEST_F(MainMenuTest, AJumpToAPageSettlesItAsAScrollDoes)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    MessageRecorder recorder(calls, {130, 132});
    calls.clear();
    menu->ScrollToPage(2);
    // The saved value is not the page number passed in: page 2 is remembered as 1 for the
    // tournaments, and the leaderboard is remembered as 0.
    EXPECT_EQ(CSMainMenu::GetSavedPlayModePage(), 1);
    menu->ScrollToPage(2);
    // The second jump goes to the page already settled, so it adds no announcement. The payload is
    // 0 here, whereas the attach sends message 130 with 1 to skip the animation.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "msg 132 0"), 1) << "announced once";
    menu->ScrollToLeaderboardPage(2);
    EXPECT_EQ(CSMainMenu::GetSavedPlayModePage(), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "msg 130 0"), 1);
}

TEST_F(MainMenuTest, ThePrivacyReportNeedsTheUsageConsentAndCoppaForcesItsAnswers)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    // The menu has been attached once by now and has sent nothing, since TearDown and the default
    // leave the consent unanswered.
    EXPECT_TRUE(tracked.empty()) << "no report without consent to usage sharing";
    Tavo::UsageConsent::SetAnswer(Tavo::UsageAnswer::kAccepted);
    // The hooks change after the menu has started, so the menu is attached again below to build
    // the report from the new answers.
    GetMainMenuServices().isCoppaRestricted = [] { return true; };
    GetMainMenuServices().isConsentEnabled = [](int) { return true; };
    GetMainMenuServices().isTrackingTransparencyApplicable = [] { return true; };
    GetMainMenuServices().trackingStatusName = [] { return std::string("ATTrackingManagerAuthorizationStatusAuthorized"); };
    registry["IsATTDenied"] = true;
    calls.clear();
    menu->AttachToScene();
    std::vector<std::string> values;
    for (const auto& slot : tracked) values.push_back(slot.second);
    EXPECT_EQ(values[0], "COPPA - Y");
    EXPECT_EQ(values[2], "3rd party Ads Opt-Out - Y");
    EXPECT_EQ(values[3], "GDPR Consent - Y");
    EXPECT_EQ(values[4], "CCPA Consent - Y");
    // The status hook says authorized, yet the report says not determined: under the COPPA
    // restriction the real status is not passed on.
    EXPECT_EQ(values[6], "ATT - notDetermined");
    // Denied before, authorized now: settings are to be opened for third-party ads.
    EXPECT_TRUE(registry["OpenSettingsToEnable3rdPartyAds"]);
    // The stored flags do follow the real status: the earlier denial is cleared in the same attach
    // that asks for the settings to be opened.
    EXPECT_FALSE(registry["IsATTDenied"]);
}

TEST_F(MainMenuTest, ThePeriodicUpdateRunsItsTenStepsInOrder)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    RecordSteps();
    // Attached anew: the offerwall check is pending again.
    menu->PostAttachToScene();
    const std::vector<std::string> first = {"1 rate prompt", "3 buttons", "5 events page", "6 forced update",
                                            "6 interstitial", "7 deep link", "8 download", "9 offerwall",
                                            "10 purchase running", "10 purchase"};
    // While the offerwall check is pending it takes up step 9 alone, so the quest board and the
    // promotion are not asked in this update.
    EXPECT_EQ(Tick(menu), first);
    // The offerwall fetch goes once per visit; later ticks consider the quest board, the free
    // spin and a promotion.
    const std::vector<std::string> later = {"1 rate prompt",   "3 buttons",           "5 events page",
                                            "6 forced update", "6 interstitial",      "7 deep link",
                                            "8 download",      "9 quest board",       "9 quest board awaited",
                                            "9 promotion",     "10 purchase running", "10 purchase"};
    // The quest board did not open and is not awaited, so step 9 goes on to the promotion. The
    // free spin has no recording hook and leaves no entry.
    EXPECT_EQ(Tick(menu), later);
    // A board whose data is still on its way keeps the free spin and the promotion back.
    boardAwaited = true;
    const std::vector<std::string> awaited = {"1 rate prompt",       "3 buttons",      "5 events page",
                                              "6 forced update",     "6 interstitial", "7 deep link",
                                              "8 download",          "9 quest board",  "9 quest board awaited",
                                              "10 purchase running", "10 purchase"};
    // Just the promotion drops out of the list; the purchases in step 10 still run.
    EXPECT_EQ(Tick(menu), awaited);
}

TEST_F(MainMenuTest, ThePeriodicUpdateStopsWhereItShould)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    RecordSteps();
    ratePrompt = true;
    // A rate prompt that was shown ends the update at once, so not even the buttons are refreshed.
    EXPECT_EQ(Tick(menu), (std::vector<std::string>{"1 rate prompt"}));
    ratePrompt = false;
    // A tutorial flow: the buttons are refreshed, nothing else is processed.
    tutorial = true;
    // During a tutorial the rate prompt is not even asked, which is why the list starts at step 3.
    EXPECT_EQ(Tick(menu), (std::vector<std::string>{"3 buttons"}));
    tutorial = false;
    eventsPage = true;
    // An open events page stops everything after step 5, purchases included.
    EXPECT_EQ(Tick(menu), (std::vector<std::string>{"1 rate prompt", "3 buttons", "5 events page"}));
    eventsPage = false;
    // Outside the main menu's state the offers wait; the purchases do not.
    state = 10;
    // Step 9 is missing as a whole, the offerwall as well as the quest board and the promotion.
    EXPECT_EQ(Tick(menu), (std::vector<std::string>{"1 rate prompt", "3 buttons", "5 events page", "6 forced update",
                                                    "6 interstitial", "7 deep link", "8 download",
                                                    "10 purchase running", "10 purchase"}));
}

TEST_F(MainMenuTest, TheSocialConnectPromptShowsOncePerThreshold)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    int prompts = 0;
    GetMainMenuServices().showSocialConnect = [&prompts] { ++prompts; };
    // Prompts come at the first 3, the first 20 and at 50. The repeated 3 and the return to 20
    // after 21 bring none, so a threshold once used stays used.
    for (int64_t games : {3, 3, 19, 20, 21, 20, 50}) {
        players[".mGamesPlayed"] = games;
        menu->CheckSocialConnectPrompt();
    }
    EXPECT_EQ(prompts, 3) << "at 3, 20 and 50";
    // With a login on record, 150 games bring no further prompt and the count stays at 3.
    players[".mHasLoggedIn"] = 1;
    players[".mGamesPlayed"] = 150;
    menu->CheckSocialConnectPrompt();
    EXPECT_EQ(prompts, 3);
}

TEST_F(MainMenuTest, UnlitFeatureButtonsExplainInsteadOfActing)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    auto* itemBox = dynamic_cast<cocos2d::ui::Widget*>(menu->getChildByName("Btn_Inventory"));
    ASSERT_NE(itemBox, nullptr);
    // Unlit is a look, not a lock: the button can still be tapped, and the tap must not queue the
    // inventory popup.
    EXPECT_FALSE(itemBox->isBright());
    TapCentre(itemBox);
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsPopupQueued("Inventory"));
    EXPECT_EQ(CSMainMenu::GetTutorialElementName(5), "Layer_Leaderboard");
    // An element number without a name gives an empty string.
    EXPECT_EQ(CSMainMenu::GetTutorialElementName(6), "");
    EXPECT_TRUE(menu->OnBackKey());
}

TEST_F(MainMenuTest, PlayGoesToTheRound)
{
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    // Starts at -1 because the expected mode is 0; a 0 at the end proves that the hook was called.
    int mode = -1;
    GetFeatureServices().proceedToPreGame = [&mode](int m) { mode = m; };
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(menu->getChildByName("Btn_Play")));
    EXPECT_EQ(mode, 0);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "play_button_press"), sounds.end());
}

// --- the background ------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheOverlayDarkensByTheOpacitySettingOnlyDuringARound)
{
    numbers["opacity"] = 0.25;
    state = 8;
    // (1 - 0.25) x 255 = 191.25, cut to 191. A lower setting therefore means a darker overlay.
    EXPECT_EQ(CSSceneBackground::OverlayOpacity(), 191);
    state = 6;
    // The same setting gives no overlay outside a round.
    EXPECT_EQ(CSSceneBackground::OverlayOpacity(), 0);
    state = 8;
    numbers["opacity"] = 1.0;
    EXPECT_EQ(CSSceneBackground::OverlayOpacity(), 0);
    // Out of range: the formula would give a negative opacity, so the result is held at 0.
    numbers["opacity"] = 1.5;
    EXPECT_EQ(CSSceneBackground::OverlayOpacity(), 0);

    Start();
    auto* background = dynamic_cast<CSSceneBackground*>(CocosSceneManager::GetInstance()->GetView("BG")->root);
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->GetOverlay(), nullptr);
    numbers["opacity"] = 0.25;
    // The setting changed after the background was built. Message 16 makes it work out the overlay
    // again; the state is still 8, so the darkening applies.
    QZ::Messaging::GetDispatcher()->Send(16);
    EXPECT_EQ(background->GetOverlay()->getOpacity(), 191);
}

TEST_F(MainMenuTest, ThePageMessagesSwitchTheBackgroundLookOnce)
{
    Start();
    auto* background = dynamic_cast<CSSceneBackground*>(CocosSceneManager::GetInstance()->GetView("BG")->root);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetTournamentLook(), 0);
    QZ::Messaging::GetDispatcher()->Send(132, nullptr);
    EXPECT_EQ(background->GetTournamentLook(), 1);
    QZ::Messaging::GetDispatcher()->Send(132, nullptr);
    // A repeated tournament message leaves the look at 1 instead of toggling it back.
    EXPECT_EQ(background->GetTournamentLook(), 1);
    // The 1 travels in the pointer value itself and is not an address, so a receiver must not
    // follow it. It is the same payload the menu sends when it attaches.
    QZ::Messaging::GetDispatcher()->Send(130, reinterpret_cast<void*>(intptr_t{1}));
    EXPECT_EQ(background->GetTournamentLook(), 0);
}

TEST_F(MainMenuTest, TheTopBarHandsAnAdResultOnAsAFreeCoinsAd)
{
    Start();
    std::vector<std::pair<int, void*>> watched;
    GetFeatureServices().adWatched = [&watched](int type, void* result) { watched.emplace_back(type, result); };
    int result = 0;
    QZ::Messaging::GetDispatcher()->Send(15, &result);
    // The type is 0, and the result is the very pointer that came with message 15, compared by
    // address.
    EXPECT_EQ(watched, (std::vector<std::pair<int, void*>>{{0, &result}}));
}

// The top bar tells the watch tracker whether its free-coins offer is there each time it looks.
TEST_F(MainMenuTest, TheTopBarReportsItsFreeCoinsOfferToTheWatchTracker)
{
    Start();
    bool ready = true;
    std::vector<std::pair<int, bool>> pending;
    GetFeatureServices().isFreeCoinsOfferReady = [&ready] { return ready; };
    GetFeatureServices().setAdOfferPending = [&pending](int type, bool offered) { pending.emplace_back(type, offered); };
    // Sent by hand to make the top bar look again. The hooks went in after Start, so the looks
    // taken while the menu opened are not in the list.
    QZ::Messaging::GetDispatcher()->Send(CSMainMenu::kMsgMenuAttached, nullptr);
    ready = false;
    QZ::Messaging::GetDispatcher()->Send(CSMainMenu::kMsgMenuAttached, nullptr);
    // The absent offer is reported as well, with false, so the tracker also learns when an offer
    // has gone.
    EXPECT_EQ(pending, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// While it is on the scene the menu's cheats are listed, on the hooks the application gave it:
// the tie-breaker test-users switch shows its state and flips, "Reset TieBreaker Flag" runs.
TEST_F(MainMenuTest, TheCheatsAreListedWhileTheMenuIsOnTheScene)
{
    // Created before the menu starts, so that the manager is there when the attach registers the
    // menu's cheats.
    Tavo::CheatManager* cheats = Tavo::CheatManager::CreateInstance();
    // Destroys the manager at the end of the test even when an ASSERT leaves the function early.
    struct Registry {
        ~Registry() { Tavo::CheatManager::DestroyInstance(); }
    } registry;
    bool testUsers = false;
    std::vector<std::string> actions;
    // A reference into the shared services: the hooks below capture locals of this test, and
    // TearDown drops them by resetting the services.
    Tavo::MainMenuCheatServices& hooks = GetMainMenuServices().cheats;
    hooks.tieBreakerTestUsers = [&] { return testUsers; };
    hooks.setTieBreakerTestUsers = [&](bool on) { testUsers = on; };
    hooks.runAction = [&](const std::string& button) { actions.push_back(button); };
    hooks.actionAvailable = [](const std::string& button) { return button == "Reset TieBreaker Flag"; };
    CSMainMenu* menu = Start();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCheater(), nullptr);
    ASSERT_EQ(cheats->mCheaters.size(), 1u);

    // Opens the cheat screen, marks the button of that name as pressed and closes the screen
    // again; the effect is expected by the time it returns. The entries are looked up anew on each
    // call, as the labels change with the state.
    auto press = [&](const std::string& button) {
        cheats->OpenScreen();
        bool listed = false;
        for (Tavo::CheatEntry& entry : cheats->mEntries)
            if (entry.name == button && entry.kind == Tavo::CheatKind::Button) entry.pressed = listed = true;
        EXPECT_TRUE(listed) << button;
        cheats->CloseScreen(false);
    };
    // The label names what the press will do: "Enable" is listed while the switch is off and
    // "Disable" while it is on, so both presses also check the listing.
    press("Enable TieBreaker Test Users");
    EXPECT_TRUE(testUsers);
    press("Disable TieBreaker Test Users");
    EXPECT_FALSE(testUsers);
    press("Reset TieBreaker Flag");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "Reset TieBreaker Flag"), 1);
    // An action the program cannot do is not run.
    press("Send Logs");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "Send Logs"), 0);

    menu->DetachFromScene();
    EXPECT_EQ(menu->GetCheater(), nullptr);
    EXPECT_TRUE(cheats->mCheaters.empty());
    menu->AttachToScene();
    // Attaching again registers the menu once; a registration left over from the first visit would
    // make it two.
    EXPECT_EQ(cheats->mCheaters.size(), 1u);
}
#endif

} // namespace main_menu_test
