/*
 * Runs the pause menu and the credits popup under a scene manager and compares what they show with
 * what they ask of the application. The fixture swaps the shared feature services for lambdas that
 * read and write its own maps and append to one ordered list of calls. A test fills the maps or
 * changes a hook, opens the menu, acts on it, and then checks widgets, stored values and that
 * list. What the menu reads while opening has to be in place before Open(). The credits test
 * registers its own views and measures time in frames of a fixed length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/CSPauseMenu.h"
#include "game/screens/menus/MenuPages.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace pause_menu_test {

// The hooks capture the fixture itself, so a test can change a member such as musicPaused while
// the menu is open and the next hook call sees it. Comparisons take the whole calls list, so an
// extra or misplaced call fails just as a missing one does.
class PauseMenuTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Begins with no hooks at all. One that is not assigned below, such as isInTournamentMode,
        // stays unset until a test assigns it.
        GetFeatureServices() = FeatureServices();
        FeatureServices& f = GetFeatureServices();
        // A key that was not set reads as false, because the map inserts a false entry on its
        // first lookup.
        f.profileFlag = [this](const std::string& key) { return flags[key]; };
        f.setProfileFlag = [this](const std::string& key, bool value) { flags[key] = value; };
        // The count check keeps the caller's fallback for a missing key; numbers[key] alone would
        // insert 0 and hand that back as if it had been stored.
        f.profileNumber = [this](const std::string& key, double fallback) {
            return numbers.count(key) ? numbers[key] : fallback;
        };
        f.setProfileNumber = [this](const std::string& key, double value) { numbers[key] = value; };
        f.isMusicPaused = [this] { return musicPaused; };
        f.setMusicBus = [this](bool on) { calls.push_back(on ? "bus on" : "bus off"); };
        f.setMusicVolume = [this](float v) { musicVolume = v; };
        f.setSfxVolume = [this](float v) { sfxVolume = v; };
        f.saveProfile = [this] { calls.push_back("save"); };
        f.setGameState = [this](int state) { calls.push_back("state " + std::to_string(state)); };
        f.quitRound = [this] { calls.push_back("quit round"); };
        f.proceedToPreGame = [this](int mode) { calls.push_back("pre-game " + std::to_string(mode)); };
        f.restartRound = [this] { calls.push_back("restart"); };
        f.displayVersion = [] { return std::string("3.4.1"); };
        f.buildNumber = [] { return 512; };
    }
    void TearDown() override
    {
        // The hooks hold this fixture's address and the services outlive the fixture, so they are
        // dropped before GoogleTest destroys it.
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    // Gives null when the root is of another type, which is why the tests assert the result before
    // using it. It may be called again within a test, as the restart test does to get a menu for
    // its second half.
    CSPauseMenu* Open()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb"),
            MenuViewJson("PauseMenu", "Scene_Pause/Scene_Pause.csb", R"("isPopup":true)"),
            MenuViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", R"("isPopup":true,"isPriorityPopup":true)"),
            MenuViewJson("HowToPlay", "Scene_HowToPlay/Scene_HowToPlay.csb", R"("isPopup":true,"isPriorityPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
        manager->ShowPopup("PauseMenu");
        Frames(2);
        return dynamic_cast<CSPauseMenu*>(manager->GetView("PauseMenu")->root);
    }
    std::string Label(CSPauseMenu* menu, const char* name)
    {
        auto* text = dynamic_cast<cocos2d::ui::Text*>(menu->getChildByName(name));
        return text ? text->getString() : "<none>";
    }
    // Stands in for a drag. A failed ASSERT_NE leaves this helper but not the test that called it,
    // and a name other than Slider_Music goes to the sound effects handler.
    void Slide(CSPauseMenu* menu, const char* name, int percent)
    {
        auto* slider = dynamic_cast<cocos2d::ui::Slider*>(menu->getChildByName(name));
        ASSERT_NE(slider, nullptr);
        // Has to come before the handler call, because the handler receives no value, just the
        // slider and the kind of event.
        slider->setPercent(percent);
        if (std::string(name) == "Slider_Music")
            menu->OnMusicSliderEvent(slider, cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
        else
            menu->OnSfxSliderEvent(slider, cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    }
    // The generic popup's info as the confirmation left it.
    const CocosGenericPopUpInfo* Confirmation()
    {
        CocosView* view = CocosSceneManager::GetInstance()->GetView("GenericPopup");
        return view ? CocosViewDataAs<CocosGenericPopUpInfo>(view->userData) : nullptr;
    }

    std::map<std::string, bool> flags;
    std::map<std::string, double> numbers;
    bool musicPaused = false;
    // A volume runs from 0 to 1, so -1 shows that the hook was not called and can't be mistaken
    // for silence.
    float musicVolume = -1.0f, sfxVolume = -1.0f;
    std::vector<std::string> calls;
};

TEST_F(PauseMenuTest, StartsFromTheSavedProfileAndShowsTheVersion)
{
    // Stored before Open() because the menu reads them while opening: 0.5 puts the slider at 50,
    // while 0.01 for the effects is already low enough for the "(off)" label.
    numbers["musicvolume"] = 0.5;
    numbers["sfxvolume"] = 0.01;
    flags["autohint"] = true;
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Slider*>(menu->getChildByName("Slider_Music"))->getPercent(), 50);
    EXPECT_TRUE(dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("Auto_Hints"))->isSelected());
    EXPECT_FALSE(dynamic_cast<cocos2d::ui::CheckBox*>(menu->getChildByName("RenewBoosts"))->isSelected());
    EXPECT_EQ(Label(menu, "ProductVersion"), "v3.4.1 (512)");
    EXPECT_EQ(Label(menu, "MusicLabel"), "Music");
    EXPECT_EQ(Label(menu, "SFXLabel"), "Sound FX (off)");
}

// The volume is the percentage divided by 100. While music plays, a value under 0.01 becomes 0 and
// turns the bus off: 1 percent does so, 2 percent stores 0.02 and turns it on. While music is
// paused the bus is left alone, the value is stored unchanged, and the switch waits.
TEST_F(PauseMenuTest, MusicSliderTable)
{
    struct Case {
        int percent;
        bool paused;
        const char* bus;       // switched at once ("" none)
        double stored;
        const char* label;
        // 0 means that no switch waits, 1 that the bus is to go on at closing, 2 that it is to go
        // off.
        int pending;
    };
    const Case cases[] = {
        {0, false, "bus off", 0.0, "Music (off)", 0},
        {1, false, "bus off", 0.0, "Music (off)", 0},   // 0.01f lies below 0.01
        {2, false, "bus on", 0.02, "Music", 0},
        {75, false, "bus on", 0.75, "Music", 0},
        {1, true, "", 0.01, "Music (off)", 2},          // deferred: the volume stays as given
        {40, true, "", 0.40, "Music", 1},
    };
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.paused ? " paused" : ""));
        musicPaused = c.paused;
        calls.clear();
        Slide(menu, "Slider_Music", c.percent);
        EXPECT_EQ(calls, c.bus[0] ? std::vector<std::string>{c.bus} : std::vector<std::string>{});
        // The volume passes through a float, so 0.02 does not come back as the exact double; hence
        // the tolerance.
        EXPECT_NEAR(numbers["musicvolume"], c.stored, 1e-6);
        EXPECT_NEAR(musicVolume, c.stored, 1e-6);
        EXPECT_EQ(Label(menu, "MusicLabel"), c.label);
        EXPECT_EQ(menu->GetPendingMusicSwitch(), c.pending);
    }
    // The pending switch is made when the screen closes.
    calls.clear();
    // The last row, 40 percent while paused, left 1 waiting. Closing turns the bus on although
    // musicPaused is still true, and does it before the profile is saved.
    EXPECT_TRUE(menu->OnBackKey());
    EXPECT_EQ(calls, (std::vector<std::string>{"bus on", "save"}));
}

TEST_F(PauseMenuTest, SoundEffectsAtOnePercentPlayButReadOff)
{
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    calls.clear();
    // Unlike the music slider, this one does not turn 1 percent into 0: hook and profile both get
    // 0.01, and the label alone says off.
    Slide(menu, "Slider_Sound_FX", 1);
    EXPECT_NEAR(sfxVolume, 0.01f, 1e-6);
    EXPECT_NEAR(numbers["sfxvolume"], 0.01, 1e-6);
    EXPECT_EQ(Label(menu, "SFXLabel"), "Sound FX (off)");
    EXPECT_TRUE(calls.empty()) << "nothing is muted";
}

TEST_F(PauseMenuTest, MainMenuConfirmationLeavesTheRoundOnlyOnYes)
{
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(menu->getChildByName("Btn_MainMenu")));
    Frames(2);
    const CocosGenericPopUpInfo* info = Confirmation();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, "RETURN TO THE MAIN MENU?");
    EXPECT_EQ(info->message, "You will lose all of the points and Coins earned in this game. Any Boosts or Rare Dudu "
                             "in use will also be abandoned.");
    EXPECT_EQ(info->buttonInfo->positiveName, "GOTO_MAINMENU");
    EXPECT_EQ(info->buttonInfo->negativeName, "CANCEL");
    // "NO": the confirmation closes, the pause screen stays.
    calls.clear();
    // Calls the stored callback instead of tapping the button, so the answer's effect on the pause
    // menu is checked by itself.
    info->clickCallback("CANCEL");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(CocosSceneManager::GetInstance()->IsPopupQueued("PauseMenu"));
    calls.clear();
    // The order matters here: the profile is saved, then the round is quit, and the game state
    // changes last.
    menu->OnConfirmPopupResult("GOTO_MAINMENU");
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "quit round", "state 6"}));
    Frames(2);
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsPopupQueued("PauseMenu"));
}

// The restart itself is the application's (which round, which way in): the pause screen closes
// and hands it over.
TEST_F(PauseMenuTest, RestartConfirmationHandsTheRestartToTheApplication)
{
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    // Set before the tap, since the confirmation's text is put together when the button is
    // pressed.
    GetFeatureServices().isDailyChallengeActive = [] { return true; };
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(menu->getChildByName("Btn_Restart")));
    const CocosGenericPopUpInfo* info = Confirmation();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, "RESTART GAME?");
    EXPECT_EQ(info->message, "You will lose all of the points and Vidu Vizu earned in this game.");
    EXPECT_EQ(info->buttonInfo->positiveName, "RESTART_GAME");
    GetFeatureServices().isDailyChallengeActive = nullptr;
    calls.clear();
    menu->OnConfirmPopupResult("RESTART_GAME");
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "restart"}));
    // Left unset, the restart reports its hook and starts no round of its own.
    GetFeatureServices().restartRound = nullptr;
    // proceedToPreGame is still wired, so a way into a round chosen by the menu itself would
    // appear in calls as a "pre-game" entry.
    flags["harvestAndInventoryUnlocked"] = true;
    CSPauseMenu* again = Open();
    ASSERT_NE(again, nullptr);
    calls.clear();
    // Reset after opening, so the list holds what the confirmed restart reports and nothing from
    // the opening.
    Tavo::ResetUnwiredReports();
    again->OnConfirmPopupResult("RESTART_GAME");
    EXPECT_EQ(calls, (std::vector<std::string>{"save"}));
    const std::vector<std::string> unwired = Tavo::UnwiredReports();
    EXPECT_NE(std::find(unwired.begin(), unwired.end(), "FeatureServices::restartRound"), unwired.end());
}

TEST_F(PauseMenuTest, InATournamentHowToPlayTakesTheRestartButtonsPlace)
{
    GetFeatureServices().isInTournamentMode = [] { return true; };
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->GetButton(0)->isVisible());
    // The hidden restart button keeps its position, which makes it the reference for where the
    // other button has to stand.
    EXPECT_EQ(menu->getChildByName("Btn_Howtoplay")->getPosition().x, menu->GetButton(0)->getPosition().x);
}

TEST_F(PauseMenuTest, HowToPlayHidesThePanelUntilItCloses)
{
    CSPauseMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(menu->getChildByName("Btn_Howtoplay")));
    Frames(2);
    EXPECT_FALSE(menu->getChildByName("Panel_Pause")->isVisible());
    auto* screen = dynamic_cast<CSHowToPlay*>(CocosSceneManager::GetInstance()->GetView("HowToPlay")->root);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetLayer(), nullptr);
    screen->GetLayer()->Close();
    Frames(30);  // the outro plays first
    EXPECT_TRUE(menu->getChildByName("Panel_Pause")->isVisible());
}

// --- credits ---------------------------------------------------------------------------------------

TEST_F(PauseMenuTest, CreditsScrollInTwentyFiveSecondsHoldThreeAndResumeOneAfterATouch)
{
    CocosSceneManager* manager = StartManager(RegistryJson({
        MenuViewJson("Home", "Common/Scene_Blank.csb"),
        MenuViewJson("Credits", "Scene_Options/Scene_Credits.csb", R"("isPopup":true)"),
    }));
    manager->GoToScene("Home", false);
    manager->ShowPopup("Credits");
    // A frame of zero length brings the popup up without using scroll time, so the frame counts
    // below start from 0.
    Frame(0.0f);
    auto* credits = dynamic_cast<CSCredits*>(manager->GetView("Credits")->root);
    ASSERT_NE(credits, nullptr);
    const float dt = 0.05f;
    // 24.9 s: still scrolling; by 25.05 s holding at the end.
    Frames(498, dt);
    EXPECT_EQ(credits->GetState(), CSCredits::kScrolling);
    // 498 frames of 0.05 s make 24.9 s, and 24.9 / 25 is 99.6 percent.
    EXPECT_NEAR(credits->GetPercent(), 99.6f, 0.3f);
    Frames(3, dt);
    EXPECT_EQ(credits->GetState(), CSCredits::kHoldingAtEnd);
    // The hold of 3 s, then from the top.
    Frames(58, dt);
    // 58 more frames bring the clock to 27.95 s, just short of the 28 s at which the hold ends.
    EXPECT_EQ(credits->GetState(), CSCredits::kHoldingAtEnd);
    Frames(3, dt);
    EXPECT_EQ(credits->GetState(), CSCredits::kScrolling);
    // At 28.1 s the new pass has run for about 0.1 s, or 0.4 percent of the text.
    EXPECT_LT(credits->GetPercent(), 1.0f);
    // A touch holds it; letting go resumes 1 s later.
    Frames(40, dt);
    // The 2 s before the touch move the text about 8 percent, far enough from the top that a
    // restart would not pass for a resume.
    credits->OnCreditsTouch(static_cast<int>(cocos2d::ui::Widget::TouchEventType::BEGAN));
    const float held = credits->GetPercent();
    Frames(40, dt);
    EXPECT_EQ(credits->GetPercent(), held);
    credits->OnCreditsTouch(static_cast<int>(cocos2d::ui::Widget::TouchEventType::ENDED));
    // 19 frames are 0.95 s, still inside the 1 s wait; the next two reach 1.05 s.
    Frames(19, dt);
    EXPECT_EQ(credits->GetState(), CSCredits::kResuming);
    Frames(2, dt);
    EXPECT_EQ(credits->GetState(), CSCredits::kScrolling);
    EXPECT_NEAR(credits->GetPercent(), held, 1.0f) << "resumes from where the text stands";
}

} // namespace pause_menu_test
