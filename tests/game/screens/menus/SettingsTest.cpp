/*
 * Checks the settings menu, the consent mix-in and popups, the account deletion popups and the
 * brightness popup. The fixture replaces the shared feature services with lambdas over its own
 * maps and records in calls what the screens ask of the application. A test prepares those maps,
 * opens a view through the scene manager, taps widgets or calls handlers, and compares texts,
 * stored values and the order of calls. The menu works out parts such as the player ID and the
 * consent entries when it attaches to the scene, so a later change to the maps needs a detach and
 * attach to show. A second fixture, built on the first, opens single popups without the menu.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "engine/ui/ImageView.h"
#include "game/screens/menus/CSGameBrightness.h"
#include "game/screens/menus/CSSettingsMenu.h"
#include "game/screens/menus/ConsentPopups.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace settings_test {

// The maps stand for the profile, the registry and the consents. The hooks read them at the moment
// of the call, so a test can change an answer, for example online, between two taps. Lookups with
// operator[] insert defaults: an unset flag or consent is false and an unset registry key gives an
// empty text.
class SettingsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // copyToClipboard, openLink and the tutorial hooks are not assigned below. Tests that need
        // them wire them, and one test relies on finding some of them unset.
        GetFeatureServices() = FeatureServices();
        FeatureServices& f = GetFeatureServices();
        f.gameState = [this] { return state; };
        f.profileFlag = [this](const std::string& key) { return flags[key]; };
        f.setProfileFlag = [this](const std::string& key, bool value) { flags[key] = value; };
        f.profileNumber = [this](const std::string& key, double fallback) {
            return numbers.count(key) ? numbers[key] : fallback;
        };
        f.setProfileNumber = [this](const std::string& key, double value) { numbers[key] = value; };
        f.isMusicPaused = [this] { return musicPaused; };
        f.setMusicBus = [this](bool on) { calls.push_back(on ? "bus on" : "bus off"); };
        f.saveProfile = [this] { calls.push_back("save"); };
        f.isConsentEnabled = [this](int kind) { return consent[kind]; };
        // Stores the choice as well as recording it, so a popup that asks again sees the new
        // value. The bool prints as a digit: switching kind 0 off gives "consent 0 0".
        f.setConsentEnabled = [this](int kind, bool on) {
            consent[kind] = on;
            calls.push_back("consent " + std::to_string(kind) + " " + std::to_string(on));
        };
        f.isConsentInteractable = [this](int kind) { return interactable[kind]; };
        f.markOptedOutFromTargeting = [this] { calls.push_back("opted out"); };
        f.clearOptedOutFromTargeting = [this] { calls.push_back("opted in"); };
        f.identityId = [] { return std::string("1234567890"); };
        f.registryText = [this](const std::string& key) { return registry[key]; };
        f.isNetworkReachable = [this] { return online; };
        f.startDeleteAccount = [this] { calls.push_back("delete account"); };
    }
    void TearDown() override
    {
        // Drops the lambdas while the fixture they point to still exists; the services object
        // lives on into the next test.
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    // Registers the popups that the menu leads to as well, since the tests go on from the menu to
    // the generic and deletion popups in the same manager.
    CSSettingsMenu* Open()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb"),
            MenuViewJson("SettingsMenu", "Scene_Options/Scene_Options.csb", R"("isPopup":true)"),
            MenuViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("DeleteMyAccountPopup", "Scene_Options/Scene_DeleteMyAccount.csb",
                         R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("PostDeletionPopup", "Scene_Options/Scene_PostDeletion.csb", R"("isPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
        manager->ShowPopup("SettingsMenu");
        Frames(2);
        return dynamic_cast<CSSettingsMenu*>(manager->GetView("SettingsMenu")->root);
    }
    // Gives null for a child that is missing or is not a widget.
    cocos2d::ui::Widget* Find(cocos2d::Node* under, const char* name)
    {
        return dynamic_cast<cocos2d::ui::Widget*>(under->getChildByName(name));
    }

    // Kept out of SetUp so that the test for unset hooks can first run without them. Each hook
    // leaves its own word in calls, which lets the tests check the order of the replay's steps.
    void WireTutorialReplay()
    {
        FeatureServices& f = GetFeatureServices();
        f.reportTutorialEvent = [this](int32_t type, int32_t parameter) {
            calls.push_back("report " + std::to_string(type) + " " + std::to_string(parameter));
        };
        f.clearTutorialCompleted = [this] { calls.push_back("not done"); };
        f.clearEquippedRareGem = [this] { calls.push_back("no gem"); };
        f.startTutorial = [this] { calls.push_back("tutorial"); };
    }

    // 6 is the main menu. 7 and 8, the boost loadout and a round, are set by the test in which the
    // tutorial replay has to ask first.
    int state = 6;
    bool musicPaused = false, online = true;
    std::map<std::string, bool> flags;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> registry;
    std::map<int, bool> consent, interactable;
    std::vector<std::string> calls;
};

TEST_F(SettingsTest, AMusicSwitchHeldBackWhileMusicIsPausedIsMadeOnClose)
{
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    auto* slider = dynamic_cast<cocos2d::ui::Slider*>(menu->getChildByName("Slider_Music"));
    ASSERT_NE(slider, nullptr);
    // Set once the menu is open, since it is the slider handler that decides between switching the
    // bus now and later.
    musicPaused = true;
    slider->setPercent(1);
    menu->OnMusicSliderEvent(slider, cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    EXPECT_TRUE(calls.empty());
    // The 0.01 is stored as it stands; with music playing, the pause menu's slider turns the same
    // 1 percent into 0.
    EXPECT_NEAR(numbers["musicvolume"], 0.01, 1e-6);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(menu->getChildByName("Txt_Music"))->getString(), "Music (off)");
    // 2 stands for a bus that is to go off, which closing then does ahead of the save.
    EXPECT_EQ(menu->GetPendingMusicSwitch(), 2);
    EXPECT_TRUE(menu->OnBackKey());
    EXPECT_EQ(calls, (std::vector<std::string>{"bus off", "save"}));
}

TEST_F(SettingsTest, TheToasterSwitchIsStoredAndAnnounced)
{
    flags["enableToasters"] = true;
    std::vector<std::string> messages;
    // In place before the menu opens, so message 161 sent merely by showing the stored state would
    // count too and break the comparison with a single entry.
    MessageRecorder recorder(messages, {161});
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    auto* box = dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("CheckBox_Toasters"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    TapCentre(box);
    EXPECT_FALSE(flags["enableToasters"]);
    EXPECT_EQ(messages, (std::vector<std::string>{"msg 161"}));
}

TEST_F(SettingsTest, TabsSwitchOnceAndTheDetachGoesBackToTheFirst)
{
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    // Removes the sounds of opening, so the count below belongs to the tab changes.
    sounds.clear();
    menu->UpdateTabs(2);
    EXPECT_EQ(menu->GetCurrentTab(), 2);
    // Asking for the tab already shown does nothing, so the switch sound has still played once.
    menu->UpdateTabs(2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_tabs_switch"), 1);
    // The button of the current tab is disabled and the others can be pressed; tab 2 belongs to
    // Btn_MainLegal.
    EXPECT_FALSE(Find(menu, "Btn_MainLegal")->isEnabled());
    EXPECT_TRUE(Find(menu, "Btn_Settings")->isEnabled());
    menu->DetachFromScene();
    EXPECT_EQ(menu->GetCurrentTab(), 0);
}

TEST_F(SettingsTest, ThePlayerIdComesFromTheIdentityAndTheDeletionTime)
{
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    const std::string first = menu->GetPlayerIdText();
    // The length is 1 for the leading P, 10 for the identity and 10 for the deletion time: 21.
    EXPECT_EQ(first.size(), 21u);
    EXPECT_EQ(first[0], 'P');
    // With nothing stored under deletionTimestamp, the menu falls back to 1270425600.
    EXPECT_EQ(first, CSSettingsMenu::MakeSupportPlayerId("1234567890", "1270425600"));
    registry["deletionTimestamp"] = "1700000000";
    // The ID is made on attaching, so the new deletion time shows after this round trip and not
    // before.
    menu->DetachFromScene();
    menu->AttachToScene();
    EXPECT_NE(menu->GetPlayerIdText(), first);
    // Without an identity there is no ID at all, not even the leading P.
    EXPECT_EQ(CSSettingsMenu::MakeSupportPlayerId("", "1270425600"), "");
    EXPECT_EQ(CSSettingsMenu::MakeSupportPlayerId("ab", "1"), CSSettingsMenu::MakeSupportPlayerId("ab", "1"));
    // The time adds at most 16 characters: 20 are given here, and the result has 1 + 2 + 16 = 19.
    EXPECT_EQ(CSSettingsMenu::MakeSupportPlayerId("ab", "12345678901234567890").size(), 1u + 2u + 16u);
}

TEST_F(SettingsTest, ConsentEntriesNotOfferedMoveTheOthersUpFromTheLayoutsPlaces)
{
    // Kind 0 is usage sharing and kind 2 the third-party ads. Kind 1 is left non-interactable,
    // which is what takes its entry off the list.
    consent[0] = true;
    interactable[2] = true;
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    auto y = [&](const char* name) { return Find(menu, name)->getPositionY(); };
    EXPECT_FALSE(Find(menu, "Btn_QZInGameTargetedAds")->isVisible());
    EXPECT_TRUE(Find(menu, "Btn_ThirdPartyTargetedAds")->isVisible());
    EXPECT_EQ(y("Btn_ThirdPartyTargetedAds"), 280);
    // Each entry not offered lifts those below it by one place of 70: this button stands at 210
    // with one entry gone and at 280 with two.
    EXPECT_EQ(y("Btn_DeleteMyAccount"), 210);
    EXPECT_TRUE(Find(menu, "Btn_UsageSharing")->getChildByName("LABEL_ON")->isVisible());
    EXPECT_FALSE(Find(menu, "Btn_UsageSharing")->getChildByName("LABEL_OFF")->isVisible());
    // Shown again, the entries do not drift; with both kinds not offered, two places up.
    interactable[2] = false;
    // Two round trips, because a shift added to the current position instead of the layout's would
    // grow with each attach, and a single one might not show it.
    menu->DetachFromScene();
    menu->AttachToScene();
    menu->DetachFromScene();
    menu->AttachToScene();
    EXPECT_EQ(y("Btn_DeleteMyAccount"), 280);
    // Nothing above this entry can disappear, so it keeps its place.
    EXPECT_EQ(y("Btn_UsageSharing"), 350);
}

TEST_F(SettingsTest, DeletionPopupsCancelDeleteAndTheNeutralTextOfAStoppedDeletion)
{
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    online = false;
    // The delete button belongs to this tab, so the tab is opened before the button is tapped.
    TapCentre(Find(menu, "Btn_MainLegal"));
    TapCentre(Find(menu, "Btn_DeleteMyAccount"));
    EXPECT_FALSE(manager->IsPopupQueued("DeleteMyAccountPopup")) << "offline: the no-network popup instead";
    EXPECT_TRUE(manager->IsPopupQueued("GenericPopup"));
    manager->ClosePopup("GenericPopup");
    online = true;
    // Shown directly, so that this part tests the popup's own buttons and not the way to it from
    // the menu.
    manager->ShowPopup("DeleteMyAccountPopup");
    Frames(2);
    cocos2d::Node* question = manager->GetView("DeleteMyAccountPopup")->root;
    TapCentre(Find(question, "Button_Cancel"));
    Frames(2);
    EXPECT_FALSE(manager->IsPopupQueued("DeleteMyAccountPopup"));
    EXPECT_TRUE(calls.empty()) << "cancel starts nothing";
    manager->ShowPopup("DeleteMyAccountPopup");
    Frames(2);
    TapCentre(Find(manager->GetView("DeleteMyAccountPopup")->root, "Button_Delete"));
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"delete account"}));
    EXPECT_FALSE(manager->IsPopupQueued("DeleteMyAccountPopup"));

    // After the sequence: the settings have closed by then.
    manager->CloseAllPopups();
    Frames(2);
    // Shown without data, the popup gives the farewell and hides its OK button. The flag passed
    // further down selects the text for a deletion that did not happen.
    manager->ShowPopup("PostDeletionPopup");
    Frames(2);
    cocos2d::Node* after = manager->GetView("PostDeletionPopup")->root;
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(after->getChildByName("TitleText"))->getString(), "We will miss you!");
    EXPECT_FALSE(after->getChildByName("Btn_OK")->isVisible());
    manager->CloseAllPopups();
    Frames(2);
    manager->ShowPopup("PostDeletionPopup", std::make_shared<CocosFlagData>(true));
    Frames(2);
    // Fetched again, because the popup was closed and shown anew, and the earlier root need not be
    // the one on screen.
    after = manager->GetView("PostDeletionPopup")->root;
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(after->getChildByName("DescriptionText"))->getString(),
              "Your account has not been deleted.");
}

// An action whose hook the application left unset leaves its screen as it was and names the hook:
// the switch goes back, no copy is announced, the menu stays for a tutorial that cannot start and
// the deletion popup for a deletion that cannot start. Set, the same taps act.
TEST_F(SettingsTest, AnActionWhoseHookIsUnsetLeavesItsScreenAsItWas)
{
    // Two hooks that SetUp wired are taken away here; copyToClipboard and startTutorial were not
    // wired in the first place.
    FeatureServices& f = GetFeatureServices();
    f.setProfileFlag = nullptr;
    f.startDeleteAccount = nullptr;
    Tavo::ResetUnwiredReports();
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    auto* hints = dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("CheckBox_Auto_Hints"));
    auto* footer = dynamic_cast<cocos2d::ui::Text*>(menu->getChildByName("Txt_Player_ID_Footer"));
    ASSERT_NE(hints, nullptr);
    ASSERT_NE(footer, nullptr);
    // Read before the taps, so the text handed to the clipboard can be compared with the ID as it
    // was shown at first.
    const std::string playerId = menu->GetPlayerIdText();
    // One pass over three actions: the hints switch, the copy of the player ID and the deletion.
    // It ends on the help tab, where the tutorial button is. Running the same taps twice, first
    // without and then with the hooks, leaves the hooks as the one difference.
    auto act = [&] {
        TapCentre(Find(menu, "Btn_Settings"));
        Frames(2);
        TapCentre(hints);
        TapCentre(Find(menu, "Btn_Help"));
        Frames(2);
        TapCentre(Find(menu, "Text_PlayerID"));
        manager->ShowPopup("DeleteMyAccountPopup");
        Frames(2);
        TapCentre(Find(manager->GetView("DeleteMyAccountPopup")->root, "Button_Delete"));
        Frames(2);
    };

    act();
    // The flag was off, so the tap ticked the box and the failed store put it back.
    EXPECT_FALSE(hints->isSelected());
    EXPECT_NE(footer->getString(), "ID copied to Clipboard.");
    EXPECT_TRUE(manager->IsPopupQueued("DeleteMyAccountPopup"));
    // The popup stayed open because the deletion could not start; it is closed so that the next
    // tap reaches the menu.
    manager->ClosePopup("DeleteMyAccountPopup");
    Frames(2);
    TapCentre(Find(menu, "Btn_Tutorial"));
    Frames(2);
    EXPECT_TRUE(manager->IsPopupQueued("SettingsMenu"));
    EXPECT_TRUE(calls.empty());
    const std::vector<std::string> reports = Tavo::UnwiredReports();
    // Looks for the four names without forbidding others, since unrelated hooks may be unset and
    // reported as well.
    for (const char* seam : {"FeatureServices::setProfileFlag", "FeatureServices::copyToClipboard",
                             "FeatureServices::startDeleteAccount", "FeatureServices::startTutorial"})
        EXPECT_NE(std::find(reports.begin(), reports.end(), seam), reports.end()) << seam;

    f.setProfileFlag = [this](const std::string& key, bool value) { flags[key] = value; };
    f.copyToClipboard = [this](const std::string& text) { calls.push_back("copy " + text); };
    f.startDeleteAccount = [this] { calls.push_back("delete account"); };
    f.startTutorial = [this] { calls.push_back("tutorial"); };
    WireTutorialReplay();
    act();
    EXPECT_TRUE(hints->isSelected());
    EXPECT_TRUE(flags["autohint"]);
    EXPECT_EQ(footer->getString(), "ID copied to Clipboard.");
    EXPECT_FALSE(manager->IsPopupQueued("DeleteMyAccountPopup"));
    TapCentre(Find(menu, "Btn_Tutorial"));
    Frames(2);
    EXPECT_FALSE(manager->IsPopupQueued("SettingsMenu"));
    // From the main menu the replay starts at once: reported, no longer counted as done, entered,
    // and then the menu closes (its save); the equipped rare gem stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"copy " + playerId, "delete account", "report 1 2", "not done",
                                               "tutorial", "save"}));
    // The reports are kept outside the fixture, so they are cleared here and do not reach the next
    // test.
    Tavo::ResetUnwiredReports();
}

// From the boost loadout (state 7) or a round (8) the replay asks first; NO leaves everything as it
// was, YES closes the menu and then starts the tutorial without the equipped rare gem.
TEST_F(SettingsTest, TheTutorialReplayFromTheLoadoutOrARoundAsksFirst)
{
    // The two answers are given in turn to the same open menu, which CANCEL has to leave usable
    // for the second question.
    WireTutorialReplay();
    for (const int during : {7, 8}) {
        state = during;
        calls.clear();
        CSSettingsMenu* menu = Open();
        ASSERT_NE(menu, nullptr);
        TapCentre(Find(menu, "Btn_Help"));
        Frames(2);
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        for (const char* answer : {"CANCEL", "TUTORIAL_EXIT"}) {
            TapCentre(Find(menu, "Btn_Tutorial"));
            Frames(2);
            CocosView* view = manager->GetView("GenericPopup");
            // The queue is asked along with the view, so a view that exists but is not being shown
            // does not count as the question.
            ASSERT_TRUE(view && manager->IsPopupQueued("GenericPopup")) << during;
            const CocosGenericPopUpInfo* info = CocosViewDataAs<CocosGenericPopUpInfo>(view->userData);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->title, "START TUTORIAL?");
            EXPECT_EQ(info->message, "Any Rare Dudu and Boosts will be canceled.  Are you sure?");
            EXPECT_EQ(info->buttonInfo->positiveName, "TUTORIAL_EXIT");
            EXPECT_EQ(info->buttonInfo->negativeName, "CANCEL");
            // On the second round this also proves that CANCEL, pressed in the round before,
            // called no hook.
            EXPECT_TRUE(calls.empty()) << answer;
            // Copied out before the popup closes, so the call below does not depend on the popup's
            // data still being there.
            const auto press = info->clickCallback;
            manager->ClosePopup("GenericPopup");
            Frames(2);
            press(answer);
            Frames(2);
        }
        EXPECT_FALSE(manager->IsPopupQueued("SettingsMenu"));
        // Here the save comes before the tutorial starts, since the menu closes first. The replay
        // from the main menu goes the other way round: it starts the tutorial, then closes and
        // saves.
        EXPECT_EQ(calls, (std::vector<std::string>{"report 1 2", "save", "not done", "no gem", "tutorial"})) << during;
    }
}

// Each link entry hands its own page's name to the application (offline: nothing, and the reason
// on screen); the notifications' switch shows only where the device has notifications.
TEST_F(SettingsTest, LinksNameTheirPagesAndTheNotificationsSwitchNeedsNotifications)
{
    std::vector<std::string> links;
    GetFeatureServices().openLink = [&links](const std::string& link) { links.push_back(link); };
    CSSettingsMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    auto* notifications = dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("CheckBox_Notifications"));
    auto* row = dynamic_cast<cocos2d::ui::Text*>(menu->getChildByName("Text_CheckBox_Notifications"));
    ASSERT_TRUE(notifications && row);
    // Neither notification hook is set at this point, which the menu takes as a device without
    // notifications: the box is hidden and its label explains why.
    EXPECT_FALSE(notifications->isVisible());
    EXPECT_EQ(row->getString(), "No notifications on this computer");
    const struct {
        const char* tab;
        const char* button;
        const char* link;
    } entries[] = {{"Btn_Help", "Btn_Support", "support"},   {"Btn_Help", "Btn_Review", "review"},
                   {"Btn_Help", "Btn_Fanpage", "fanpage"},   {"Btn_MainLegal", "Btn_Legal", "legal"},
                   {"Btn_MainLegal", "Btn_EULA", "terms"},   {"Btn_MainLegal", "Btn_Privacy", "privacy"}};
    for (const auto& entry : entries) {
        // Each entry opens its tab first. For an entry on the tab already open, this tap falls on
        // a disabled button and changes nothing.
        TapCentre(Find(menu, entry.tab));
        Frames(2);
        cocos2d::ui::Widget* button = Find(menu, entry.button);
        ASSERT_NE(button, nullptr) << entry.button;
        EXPECT_TRUE(button->isVisible()) << entry.button;
        TapCentre(button);
        EXPECT_EQ(links.back(), entry.link) << entry.button;
    }
    // One link for each of the six entries, so no tap opened a second page.
    EXPECT_EQ(links.size(), 6u);
    online = false;
    TapCentre(Find(menu, "Btn_Privacy"));
    Frames(2);
    // Still six: without a network the tap opens the generic popup and the application is not
    // asked.
    EXPECT_EQ(links.size(), 6u);
    EXPECT_TRUE(CocosSceneManager::GetInstance()->IsPopupQueued("GenericPopup"));
    CocosSceneManager::GetInstance()->CloseAllPopups();
    Frames(2);

    bool on = true;
    GetFeatureServices().areNotificationsOn = [&on] { return on; };
    GetFeatureServices().setNotificationsOn = [&on](bool value) { on = value; };
    // Opened again, because the row is set up when the menu opens and does not follow hooks
    // assigned later.
    menu = Open();
    notifications = dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("CheckBox_Notifications"));
    row = dynamic_cast<cocos2d::ui::Text*>(menu->getChildByName("Text_CheckBox_Notifications"));
    ASSERT_TRUE(notifications && row);
    EXPECT_TRUE(notifications->isVisible());
    EXPECT_TRUE(notifications->isSelected());
    EXPECT_EQ(row->getString(), "Notifications");
}

// --- the consent mix-in ------------------------------------------------------------------------

// A consent popup as the meta-game popups make it: two buttons and a kind.
class ConsentDouble : public IGDPRConsentPopup {
public:
    // Sets the mix-in's fields directly, so its steps can be tested without a layout. The inverted
    // flag makes it store the opposite of the button chosen.
    ConsentDouble(int kind, bool inverted)
    {
        on = cocos2d::ui::Button::create();
        off = cocos2d::ui::Button::create();
        // create() returns an autoreleased object in cocos2d-x, so without retain the buttons
        // would go when the pool is drained and leave on, off and the mix-in's pointers dangling.
        // The destructor gives both references back.
        on->retain();
        off->retain();
        m_onButton = on;
        m_offButton = off;
        m_kind = kind;
        m_inverted = inverted;
        m_viewName = "UsageSharingConsentPopup";
    }
    ~ConsentDouble() override
    {
        on->release();
        off->release();
    }
    // Counts the choices, which lets a test tell a step that stores something from one that merely
    // shows the current state.
    bool OnConsentChanged() override
    {
        ++changes;
        return true;
    }
    cocos2d::ui::Button* on;
    cocos2d::ui::Button* off;
    int changes = 0;
};

TEST_F(SettingsTest, ConsentStepsStoreTheChoiceAndTheInvertedOneStoresTheOpposite)
{
    StartManager(RegistryJson({MenuViewJson("Home", "Common/Scene_Blank.csb")}));
    consent[0] = true;
    ConsentDouble popup(0, false);
    // Step 0 shows the stored consent and stores nothing. Steps 1 and 2 stand for the On and Off
    // buttons.
    popup.ShowStep(0);
    EXPECT_TRUE(popup.on->isHighlighted());
    EXPECT_FALSE(popup.off->isHighlighted());
    popup.ShowStep(2);
    // The opt-out mark is set before the consent is stored.
    EXPECT_EQ(calls, (std::vector<std::string>{"opted out", "consent 0 0"}));
    EXPECT_TRUE(popup.off->isHighlighted());
    EXPECT_FALSE(popup.GetConsentState());
    calls.clear();
    popup.ShowStep(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"opted in", "consent 0 1"})) << "On clears the opt-out mark";
    // Two changes for three steps: step 0 did not count as one.
    EXPECT_EQ(popup.changes, 2);

    ConsentDouble inverted(1, true);
    calls.clear();
    inverted.ShowStep(1);
    // The mark follows the button while the stored value is flipped: On clears the opt-out and
    // stores 0, Off below sets it and stores 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"opted in", "consent 1 0"}));
    calls.clear();
    inverted.ShowStep(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"opted out", "consent 1 1"}));
    // A disabled On button keeps its look; other steps are only remembered.
    inverted.on->setEnabled(false);
    inverted.on->setHighlighted(false);
    inverted.ShowStep(0);
    EXPECT_FALSE(inverted.on->isHighlighted());
    calls.clear();
    inverted.ShowStep(7);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsTest, AConsentPopupWithoutItsButtonsOrNameOnlyTraces)
{
    // Leaves the buttons and the view name unset. Both calls below then return with a trace that
    // names what is missing, and no hook is called.
    class Bare : public IGDPRConsentPopup {
    public:
        bool OnConsentChanged() override { return true; }
    } bare;
    bare.ShowStep(1);
    EXPECT_EQ(bare.GetLastTrace(), "IGDPRConsentPopup OnButtonSelected On or Off button is not set");
    bare.OnCloseClicked();
    EXPECT_EQ(bare.GetLastTrace(), "IGDPRConsentPopup OnCloseClicked viewName is not set");
    EXPECT_TRUE(calls.empty());
}

// --- the consent popups and the brightness popup ---------------------------------------------

class SettingsPopupsTest : public SettingsTest {
protected:
    // Opens a popup straight over Home. SettingsMenu is not registered here, so what these tests
    // see comes from the popup alone; GenericPopup is, because the offline policy link needs it.
    template <class T>
    T* Show(const std::string& view)
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb"),
            MenuViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("UsageSharingConsentPopup", "Scene_Options/Scene_UsageSharingConsent.csb",
                         R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("QZTargetedAdsConsentPopup", "Scene_Options/Scene_TargetedAdsConsent.csb",
                         R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("GameBrightness", "Scene_Options/Scene_GameBrightness.csb",
                         R"("isPopup":true,"isPriorityPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
        manager->ShowPopup(view);
        Frames(2);
        return Root<T>(view);
    }
    // Hides the base fixture's Open() in this class, so the tests below open views with Show() and
    // use this name to ask whether one is queued.
    bool Open(const std::string& view) const { return CocosSceneManager::GetInstance()->IsPopupQueued(view); }
};

TEST_F(SettingsPopupsTest, TargetedAdsOffIsStoredAndMarksThePlayerWhileThePopupStays)
{
    consent[1] = true;
    interactable[1] = true;
    auto* popup = Show<CSQZTargetedAdConsentPopup>("QZTargetedAdsConsentPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetOnButton()->isHighlighted());
    EXPECT_FALSE(popup->GetOffButton()->isHighlighted());
    TapCentre(popup->GetOffButton());
    // A plain, non-inverted consent: Off stores 0 for kind 1, after the opt-out mark.
    EXPECT_EQ(calls, (std::vector<std::string>{"opted out", "consent 1 0"}));
    EXPECT_FALSE(consent[1]);
    EXPECT_TRUE(Open("QZTargetedAdsConsentPopup"));
    // The back key does nothing; Close closes.
    EXPECT_TRUE(popup->OnBackKey());
    // OnBackKey() returned true, so the key counts as handled and yet the popup is still queued.
    EXPECT_TRUE(Open("QZTargetedAdsConsentPopup"));
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(popup->getChildByName("Button_Close")));
    Frames(2);
    EXPECT_FALSE(Open("QZTargetedAdsConsentPopup"));
}

TEST_F(SettingsPopupsTest, ANonInteractableTargetedAdsConsentDisablesOnButOffWorks)
{
    consent[1] = false;
    interactable[1] = false;
    auto* popup = Show<CSQZTargetedAdConsentPopup>("QZTargetedAdsConsentPopup");
    ASSERT_NE(popup, nullptr);
    // A consent that can't be changed blocks just the way to On.
    EXPECT_FALSE(popup->GetOnButton()->isEnabled());
    TapCentre(popup->GetOffButton());
    // The consent was off already, but the choice is marked and stored again all the same.
    EXPECT_EQ(calls, (std::vector<std::string>{"opted out", "consent 1 0"}));
}

TEST_F(SettingsPopupsTest, UsageSharingOffThenOnEndsOnAndItsPolicyLinkNeedsTheNetwork)
{
    std::vector<std::string> links;
    GetFeatureServices().openLink = [&links](const std::string& url) { links.push_back(url); };
    // Set to false on purpose: the On button still has to be enabled, which shows that this popup
    // does not go by the hook's answer.
    interactable[0] = false;  // usage sharing is always interactable
    auto* popup = Show<CSUsageSharingConsentPopup>("UsageSharingConsentPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetOnButton()->isEnabled());
    TapCentre(popup->GetOffButton());
    TapCentre(popup->GetOnButton());
    EXPECT_TRUE(consent[0]);
    // Both choices reach the application in order, not just the last one.
    EXPECT_EQ(calls, (std::vector<std::string>{"opted out", "consent 0 0", "opted in", "consent 0 1"}));
    auto* policy = dynamic_cast<cocos2d::ui::Widget*>(popup->getChildByName("Button_PrivacyCookiePolicy"));
    ASSERT_NE(policy, nullptr);
    online = false;
    TapCentre(policy);
    EXPECT_TRUE(links.empty());
    Frames(2);
    EXPECT_TRUE(Open("GenericPopup"));
    online = true;
    sounds.clear();
    // Called directly, since the generic popup from the offline attempt is still open. Going
    // online is enough for the link to open, and the one sound expected is that of opening.
    popup->OpenPolicy();
    EXPECT_EQ(links, (std::vector<std::string>{CSUsageSharingConsentPopup::kPolicyPath}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_open"}));
}

TEST_F(SettingsPopupsTest, BrightnessShowsTheStoredOpacityAndSaveStoresTheSlider)
{
    numbers["opacity"] = 0.75;
    auto* popup = Show<CSGameBrightness>("GameBrightness");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSlider()->getPercent(), 75);
    // The preview shows the slider's share of 255: 0.75 x 255 = 191.25, which gives 191. At 33
    // percent it is 84.15, so 84.
    EXPECT_EQ(popup->GetPreview()->getOpacity(), 191);
    popup->GetSlider()->setPercent(33);
    popup->OnSliderEvent(popup->GetSlider(), cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    EXPECT_EQ(popup->GetPreview()->getOpacity(), 84);
    EXPECT_DOUBLE_EQ(numbers["opacity"], 0.75) << "moving the slider stores nothing";
    // 0 is a valid setting, so it must be stored as 0 and not be taken for a missing value.
    popup->GetSlider()->setPercent(0);
    popup->OnSliderEvent(popup->GetSlider(), cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    EXPECT_EQ(popup->GetPreview()->getOpacity(), 0);
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(popup->getChildByName("Btn_Save")));
    Frames(2);
    EXPECT_DOUBLE_EQ(numbers["opacity"], 0.0);
    EXPECT_FALSE(Open("GameBrightness"));
}

TEST_F(SettingsPopupsTest, BrightnessBackKeyClosesWithoutStoringAndSavesTheData)
{
    numbers["opacity"] = 0.5;
    auto* popup = Show<CSGameBrightness>("GameBrightness");
    ASSERT_NE(popup, nullptr);
    // Moved without its event, as the position alone must not reach the profile when the back key
    // is used.
    popup->GetSlider()->setPercent(40);
    EXPECT_TRUE(popup->OnBackKey());
    Frames(2);
    EXPECT_DOUBLE_EQ(numbers["opacity"], 0.5);
    // The profile is saved even though the opacity in it is unchanged; storing the slider is left
    // to the Save button.
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    EXPECT_FALSE(Open("GameBrightness"));
}

} // namespace settings_test
