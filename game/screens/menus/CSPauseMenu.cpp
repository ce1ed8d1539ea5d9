/*
 * Binds the pause popup's widgets by name, then fills them from the profile and wires their
 * listeners each time the screen is attached. A checkbox stores its flag on the tap, while leaving
 * or restarting the round waits for a confirmation whose answer comes back as a button name.
 * Resume and both confirmed answers close the screen through OnBackKey, which also saves the
 * profile. The panel hidden for the how-to-play popup returns through a message subscribed at
 * attach and dropped at detach.
 */
#include "game/screens/menus/CSPauseMenu.h"

#include <cstring>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

// Its payload is read as the closed popup's name, a C string.
constexpr int kMsgPopupClosedUnhandled = 58;

void SetProfileFlagFrom(cocos2d::Ref* sender, const char* key)
{
    MenuSupport::StoreCheckBoxFlag(sender, key);
    ScreenServiceCalls::PostSound("play_click");
}

} // namespace

// Only looks widgets up. Stored values are read in InitializeUI, so a screen attached again shows
// the current ones.
void CSPauseMenu::LoadMembers()
{
    using MenuSupport::Child;
    m_panel = Child<cocos2d::ui::Layout>(this, "Panel_Pause");
    m_mainMenu = Child<cocos2d::ui::Button>(this, "Btn_MainMenu");
    m_restart = Child<cocos2d::ui::Button>(this, "Btn_Restart");
    m_resume = Child<cocos2d::ui::Button>(this, "Btn_Resume");
    m_howToPlay = Child<cocos2d::ui::Button>(this, "Btn_Howtoplay");
    m_autoHints = Child<cocos2d::ui::CheckBox>(this, "Auto_Hints");
    m_renewBoosts = Child<cocos2d::ui::CheckBox>(this, "RenewBoosts");
    m_version = Child<cocos2d::ui::Text>(this, "ProductVersion");
    m_volumes.Load(this, "Slider_Music", "Slider_Sound_FX", "MusicLabel", "SFXLabel");
}

void CSPauseMenu::AttachToScene()
{
    SetBackKeyEnabled(true);
    InitializeUI();
    MenuSupport::SubscribeOnce(this, kMsgPopupClosedUnhandled);
}

void CSPauseMenu::DetachFromScene()
{
    MenuSupport::UnsubscribeIfAny(this, kMsgPopupClosedUnhandled);
}

void CSPauseMenu::InitializeUI()
{
    m_volumes.Attach();
    if (m_autoHints) {
        m_autoHints->setSelected(FeatureCalls::ProfileFlag("autohint"));
        m_autoHints->addEventListener([](cocos2d::Ref* s, cocos2d::ui::CheckBox::EventType) { SetProfileFlagFrom(s, "autohint"); });
    }
    if (m_renewBoosts) {
        m_renewBoosts->setSelected(FeatureCalls::ProfileFlag("boostrenew"));
        m_renewBoosts->addEventListener(
            [](cocos2d::Ref* s, cocos2d::ui::CheckBox::EventType) { SetProfileFlagFrom(s, "boostrenew"); });
    }
    // The returned listener owns its copy of the action, so it outlives this call. The sound is
    // posted first because the action may close the screen.
    auto tapThen = [](std::function<void()> action) {
        return [action = std::move(action)](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            action();
        };
    };
    if (m_mainMenu) m_mainMenu->addClickEventListener(tapThen([this] { ShowMainMenuConfirmation(); }));
    // Restart is never offered in a tournament round: how to play takes its place.
    if (FeatureCalls::InTournamentMode() && m_restart) {
        if (m_howToPlay) m_howToPlay->setPosition(m_restart->getPosition());
        m_restart->setVisible(false);
    }
    if (m_restart) m_restart->addClickEventListener(tapThen([this] { ShowRestartConfirmation(); }));
    if (m_resume) m_resume->addClickEventListener(tapThen([this] { OnBackKey(); }));
    if (m_howToPlay)
        m_howToPlay->addClickEventListener(tapThen([this] {
            // Hidden, not closed: HandleMessage shows the panel again when a popup with this same
            // name reports its closing.
            if (m_panel) m_panel->setVisible(false);
            CocosSceneManager::GetInstance()->ShowPopup("HowToPlay");
        }));
    if (m_version) m_version->setString(MenuSupport::VersionText());
}

std::string CSPauseMenu::ConfirmationMessage() const
{
    const FeatureServices& services = GetFeatureServices();
    if (services.isDailyChallengeActive())
        return "You will lose all of the points and Vidu Vizu earned in this game.";
    return "You will lose all of the points and Coins earned in this game. Any Boosts or Rare Dudu in use will also "
           "be abandoned.";
}

// "GOTO_MAINMENU" and "CANCEL" are the names handed back to OnConfirmPopupResult, so they must
// match its comparisons.
void CSPauseMenu::ShowMainMenuConfirmation()
{
    MenuSupport::ShowConfirmation("RETURN TO THE MAIN MENU?", ConfirmationMessage(), "YES", "GOTO_MAINMENU", "NO",
                                  "CANCEL", [this](std::string name) { OnConfirmPopupResult(name); });
}

void CSPauseMenu::ShowRestartConfirmation()
{
    MenuSupport::ShowConfirmation("RESTART GAME?", ConfirmationMessage(), "YES", "RESTART_GAME", "NO", "CANCEL",
                                  [this](std::string name) { OnConfirmPopupResult(name); });
}

// Any other name, "CANCEL" included, does nothing and leaves the pause menu open.
void CSPauseMenu::OnConfirmPopupResult(const std::string& buttonName)
{
    const FeatureServices& services = GetFeatureServices();
    if (buttonName == "GOTO_MAINMENU") {
        OnBackKey();
        if (FeatureCalls::TutorialFlowRunning()) services.setRegistryFlag("SeenTutorial", true);
        // The round's own end (finishers, characters, rare gem, daily challenge, tournament)
        // is the application's, behind this one call.
        services.quitRound();
        // 6 is the state the settings menu tests for as the main menu; it is set after the round
        // has been quit.
        services.setGameState(6);
    } else if (buttonName == "RESTART_GAME") {
        OnBackKey();
        services.restartRound();
    }
}

bool CSPauseMenu::OnBackKey()
{
    const FeatureServices& services = GetFeatureServices();
    services.setSfxVolume(static_cast<float>(FeatureCalls::ProfileNumber("sfxvolume", 0.75)));
    m_volumes.ApplyPendingSwitch();
    // Closing may unload this screen: keep the node to the end of the frame.
    retain();
    // Balances the retain when the pool drains. With one owner the count goes 1, 2, back to 1 if
    // closing releases the node, then 0. Callers such as OnConfirmPopupResult are still running in
    // this object after the close.
    autorelease();
    CocosSceneManager::GetInstance()->ClosePopup(GetOwnerView() ? GetOwnerView()->name : std::string("PauseMenu"));
    services.saveProfile();
    return true;
}

// Null for any other number, and also when the layout lacks the button.
cocos2d::ui::Button* CSPauseMenu::GetButton(int which) const
{
    return which == 1 ? m_mainMenu : which == 0 ? m_restart : nullptr;
}

bool CSPauseMenu::HandleMessage(int32_t messageId, void* payload)
{
    // The id is tested before the payload is cast, and null before strcmp reads it. Another
    // popup's closing, such as a confirmation's, leaves the panel as it is.
    if (messageId == kMsgPopupClosedUnhandled && payload && std::strcmp(static_cast<const char*>(payload), "HowToPlay") == 0 &&
        m_panel)
        m_panel->setVisible(true);
    return true;
}
