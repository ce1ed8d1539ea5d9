#include "game/screens/menus/CSSettingsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

constexpr int kMsgClosedUnhandled = 58;
// A consent choice changed (the ads wrapper posts it): an open Legal page shows it as it is now.
constexpr int kMsgConsentChoiceChanged = 174;
// The tutorial report of a replay the player asked for in the settings.
constexpr int32_t kTutorialReplayEvent = 1;
constexpr int32_t kTutorialReplayFromSettings = 2;
const char* const kTabNames[3] = {"Btn_Settings", "Btn_Help", "Btn_MainLegal"};
const char* const kPageNames[3] = {"Settings", "Help", "Legal"};
const char* const kConsentEntries[3] = {"Btn_UsageSharing", "Btn_QZInGameTargetedAds", "Btn_ThirdPartyTargetedAds"};

bool SettingsOnline()
{
    return GetFeatureServices().isNetworkReachable();
}

void SettingsNoNetwork(const std::string& message)
{
    MenuSupport::ShowConfirmation("NO NETWORK CONNECTION", message, "OK", "OK", "", "", nullptr);
}

std::string ReversedPiece(const std::string& text, size_t from, size_t to)
{
    return std::string(text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - to),
                       text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - from));
}

} // namespace

std::string CSSettingsMenu::MakeSupportPlayerId(const std::string& identityId, const std::string& timestamp)
{
    if (identityId.empty()) return "";
    const std::string t = timestamp.substr(0, 16);
    const size_t i1 = identityId.size() / 3, i2 = identityId.size() * 2 / 3;
    const size_t t1 = t.size() / 3, t2 = t.size() * 2 / 3;
    return "P" + ReversedPiece(t, 0, t1) + ReversedPiece(identityId, i2, identityId.size()) + ReversedPiece(t, t1, t2) +
           ReversedPiece(identityId, 0, i1) + ReversedPiece(t, t2, t.size()) + ReversedPiece(identityId, i1, i2);
}

// --- binding -----------------------------------------------------------------------------------

void CSSettingsMenu::LoadMembers()
{
    using cocos2d::ui::Button;
    using cocos2d::ui::Text;
    using MenuSupport::Child;
    m_pager = Child<cocos2d::ui::PageView>(this, "PageView_Tabs");
    m_tabBar = Child<cocos2d::ui::Layout>(this, "ButtonPanel");
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = Child<Button>(m_tabBar, kTabNames[i]);
        m_pages[i] = Child<cocos2d::ui::Widget>(this, kPageNames[i]);
        if (m_pages[i]) m_pages[i]->setPropagateTouchEvents(true);
    }
    m_settingsPanel = Child<cocos2d::ui::Layout>(this, "Settings");
    m_autoHints = Child<cocos2d::ui::CheckBox>(this, "CheckBox_Auto_Hints");
    m_renewBoosts = Child<cocos2d::ui::CheckBox>(this, "CheckBox_RenewBoosts");
    m_toasters = Child<cocos2d::ui::CheckBox>(this, "CheckBox_Toasters");
    m_notifications = Child<cocos2d::ui::CheckBox>(this, "CheckBox_Notifications");
    m_volumes.Load(this, "Slider_Music", "Slider_Sound_FX", "Txt_Music", "Txt_Sfx");
    m_version = Child<Text>(this, "Txt_ProductVersion");
    m_playerIdLabel = Child<Text>(m_pages[1], "Text_PlayerID");
    m_footer = Child<Text>(m_pages[1], "Txt_Player_ID_Footer");
    m_footerBase = m_footer ? m_footer->getString() : "";
    for (int i = 0; i < 3; ++i) m_consent[i] = Child<Button>(m_pages[2], kConsentEntries[i]);
    m_impressum = Child<Button>(m_pages[2], "Btn_Impressum");
    m_deleteAccount = Child<Button>(m_pages[2], "Btn_DeleteMyAccount");
    // The consent entries are placed from the layout's positions at every attach, so a view
    // kept loaded does not drift.
    cocos2d::ui::Button* entries[5] = {m_consent[0], m_consent[1], m_consent[2], m_deleteAccount, m_impressum};
    for (int i = 0; i < 5; ++i) m_entryY[i] = entries[i] ? entries[i]->getPositionY() : 0.0f;
    // The social login and log-out; the second pair is another store's copy of the same two
    // buttons, never shown here.
    m_login = Child<Button>(this, "Btn_Login");
    m_logout = Child<Button>(this, "Btn_Logout");
    m_loginCopy = Child<Button>(this, "Btn_Login_Android");
    m_logoutCopy = Child<Button>(this, "Btn_Logout_Android");
    m_appleSignIn = Child<Button>(this, "Btn_Login_Apple");
    m_gameCenter = Child<Button>(this, "Btn_GC");
    for (Button* copy : {m_loginCopy, m_logoutCopy})
        if (copy) copy->setVisible(false);
    if (auto* brightness = Child<Button>(this, "Btn_Game_Brightness"))
        brightness->setVisible(CocosSceneManager::GetInstance()->HasView("GameBrightness"));
    m_currentTab = 0;
}

void CSSettingsMenu::AttachToScene()
{
    InitializeSettings();
    InitializeButtonActions();
    SetBackKeyEnabled(true);
    if (m_pager) {
        m_pageWidth = m_pager->getContentSize().width;
        m_pagePositions[0] = m_pager->getInnerContainerPosition().x;
        m_pagePositions[1] = m_pagePositions[0] + m_pageWidth;
        m_pagePositions[2] = m_pagePositions[1] + m_pageWidth;
    }
    ScrollToPage(0);
    UpdateTabs(0);
    MenuSupport::SubscribeOnce(this, kMsgClosedUnhandled);
    MenuSupport::SubscribeOnce(this, kMsgConsentChoiceChanged);
    const FeatureServices& services = GetFeatureServices();
    if (m_impressum)
        m_impressum->setVisible(services.deviceCountry() == "DE" && services.openLink.Wired());
    if (m_deleteAccount) m_deleteAccount->setVisible(true);
}

void CSSettingsMenu::DetachFromScene()
{
    ScrollToPage(0);
    UpdateTabs(0);
    MenuSupport::UnsubscribeIfAny(this, kMsgClosedUnhandled);
    MenuSupport::UnsubscribeIfAny(this, kMsgConsentChoiceChanged);
}

void CSSettingsMenu::ScrollToPage(int page)
{
    if (m_pager) m_pager->setCurrentPageIndex(page);
}

void CSSettingsMenu::InitializeSettings()
{
    const FeatureServices& services = GetFeatureServices();
    if (m_footer) m_footer->setString(m_footerBase);
    // An effects move is heard at once.
    m_volumes.Attach([] { ScreenServiceCalls::PostSound("play_combo_3"); });
    if (m_autoHints) m_autoHints->setSelected(FeatureCalls::ProfileFlag("autohint"));
    if (m_renewBoosts) m_renewBoosts->setSelected(FeatureCalls::ProfileFlag("boostrenew"));
    if (m_toasters) m_toasters->setSelected(FeatureCalls::ProfileFlag("enableToasters"));
    auto click = [](cocos2d::ui::CheckBox* box, std::function<void(cocos2d::Ref*)> action) {
        if (box) box->addEventListener([action = std::move(action)](cocos2d::Ref* s, cocos2d::ui::CheckBox::EventType) { action(s); });
    };
    click(m_autoHints, [](cocos2d::Ref* s) {
        MenuSupport::StoreCheckBoxFlag(s, "autohint");
        ScreenServiceCalls::PostSound("play_click");
    });
    click(m_renewBoosts, [](cocos2d::Ref* s) {
        MenuSupport::StoreCheckBoxFlag(s, "boostrenew");
        ScreenServiceCalls::PostSound("play_click");
    });
    click(m_notifications, [](cocos2d::Ref* s) {
        ScreenServiceCalls::PostSound("play_click");
        MenuSupport::StoreCheckBox(s, [](bool on) { return GetFeatureServices().setNotificationsOn(on); });
    });
    click(m_toasters, [](cocos2d::Ref* s) {
        MenuSupport::StoreCheckBoxFlag(s, "enableToasters");
        MenuSupport::SendMessage(kMsgToastersSwitched);
        ScreenServiceCalls::PostSound("play_click");
    });
    if (m_version) m_version->setString(MenuSupport::VersionText());
    // The player ID: a player without an account gets one made of the identity id and the
    // time the last account was deleted.
    if (services.isDefaultUser()) {
        std::string stamp = services.registryText("deletionTimestamp");
        if (stamp.empty()) stamp = kDefaultDeletionTime;
        m_playerId = MakeSupportPlayerId(services.identityId(), stamp);
    } else {
        m_playerId = FeatureCalls::UserId();
    }
    if (m_playerIdLabel) m_playerIdLabel->setString(m_playerId);
    UpdateLoginAnimation();
    // A device without notifications has no switch for them; its row says why.
    if (m_notifications) {
        const bool offered = services.setNotificationsOn.Wired();
        m_notifications->setVisible(offered);
        if (offered) m_notifications->setSelected(services.areNotificationsOn());
        cocos2d::Node* row = m_notifications->getParent();
        if (auto* label = row ? dynamic_cast<cocos2d::ui::Text*>(row->getChildByName("Text_CheckBox_Notifications")) : nullptr)
            label->setString(offered ? "Notifications" : "No notifications on this computer");
    }
    PlaceConsentEntries();
}

void CSSettingsMenu::UpdateLoginAnimation()
{
    // The layout has no timeline: the buttons that apply are shown instead of played in. A
    // logged-in player is offered the log-out, anyone else the login.
    const FeatureServices& services = GetFeatureServices();
    // Logging in or out is for the main menu only (a log-out mid-round would take the round's
    // points). The view stays loaded between showings, so the state is read at every showing,
    // not once when the view is first loaded.
    const bool inMenu = FeatureCalls::GameState() == 6;
    for (cocos2d::ui::Button* button : {m_login, m_logout, m_loginCopy, m_logoutCopy, m_appleSignIn})
        if (button) button->setEnabled(inMenu);
    const bool loggedIn = services.isSocialLoggedIn();
    if (m_login) m_login->setVisible(!loggedIn && services.showSocialConnect.Wired());
    if (m_logout) m_logout->setVisible(loggedIn && services.socialLogout.Wired());
    if (m_appleSignIn) m_appleSignIn->setVisible(static_cast<bool>(services.startAppleSignIn));
    if (m_gameCenter) m_gameCenter->setVisible(static_cast<bool>(services.openGameCenter));
}

void CSSettingsMenu::ShowLogoutConfirmation()
{
    const std::string message = FeatureCalls::GameState() == 8 ? "Any points or coins earned in this game will be lost."
                                                                : "Logging out will make some features unavailable.";
    MenuSupport::ShowConfirmation("LOGOUT?", message, "LOGOUT", "LOGOUT", "CANCEL", "CANCEL",
                                  [this](std::string name) { OnConfirmPopupResult(name); });
}

void CSSettingsMenu::PlaceConsentEntries()
{
    const FeatureServices& services = GetFeatureServices();
    auto interactable = [&services](int kind) { return services.isConsentInteractable(kind); };
    // From the layout's places: each entry not offered moves the ones below it up one place.
    cocos2d::ui::Button* order[5] = {m_consent[0], m_consent[1], m_consent[2], m_deleteAccount, m_impressum};
    int place = 0;
    for (int i = 0; i < 5; ++i) {
        cocos2d::ui::Button* entry = order[i];
        const bool shown = !(i == 1 || i == 2) || interactable(i);
        if (!entry) continue;
        entry->setVisible(shown);
        if (!shown) continue;
        entry->setPositionY(m_entryY[place++]);
    }
    for (int kind = 0; kind < 3; ++kind) RefreshConsentMarks(kind);
}

void CSSettingsMenu::RefreshConsentMarks(int kind)
{
    if (kind < 0 || kind > 2 || !m_consent[kind]) return;
    const FeatureServices& services = GetFeatureServices();
    const bool on = services.isConsentEnabled(kind);
    if (cocos2d::Node* mark = m_consent[kind]->getChildByName("LABEL_ON")) mark->setVisible(on);
    if (cocos2d::Node* mark = m_consent[kind]->getChildByName("LABEL_OFF")) mark->setVisible(!on);
}

void CSSettingsMenu::SetPagesVisible(bool visible)
{
    if (m_settingsPanel) m_settingsPanel->setVisible(visible);
    if (m_tabBar) m_tabBar->setVisible(visible);
}

void CSSettingsMenu::InitializeButtonActions()
{
    using cocos2d::ui::Button;
    using MenuSupport::Child;
    if (m_pager)
        m_pager->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) {
            UpdateTabs(static_cast<int>(m_pager->getCurrentPageIndex()));
        });
    auto bind = [](Button* button, std::function<void()> action) {
        if (button) button->addClickEventListener([action = std::move(action)](cocos2d::Ref*) { action(); });
    };
    auto tap = [](std::function<void()> action) {
        return [action = std::move(action)] {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            action();
        };
    };
    for (int i = 0; i < 3; ++i)
        bind(m_tabs[i], [this, i] {
            ScrollToPage(i);
            UpdateTabs(i);
            if (i != 1 && m_footer) m_footer->setString(m_footerBase);
            ScreenServiceCalls::PostSound("Play_generic_tap");
        });
    bind(Child<Button>(this, "Btn_Close"), [this] { OnBackKey(); });
    bind(Child<Button>(m_pages[1], "Btn_Close"), [this] { OnBackKey(); });
    bind(Child<Button>(m_pages[2], "Btn_Close"), [this] { OnBackKey(); });
    auto login = tap([this] {
        FeatureServices& services = GetFeatureServices();
        services.reportUiBehavior("FacebookLoginClick", "", "");
        services.showSocialConnect();
        OnBackKey();
    });
    auto logout = tap([this] {
        FeatureServices& services = GetFeatureServices();
        if (!services.isSocialLoggedIn()) return;
        services.reportUiBehavior("FacebookLogout", "", "");
        ShowLogoutConfirmation();
    });
    bind(m_login, login);
    bind(m_loginCopy, login);
    bind(m_logout, logout);
    bind(m_logoutCopy, logout);
    bind(m_appleSignIn, tap([this] {
        GetFeatureServices().reportUiBehavior("AppleSigninClick", "", "");
        GetFeatureServices().startAppleSignIn();
        OnBackKey();
    }));
    bind(m_gameCenter, tap([] {
        GetFeatureServices().reportUiBehavior("GameCenter", "", "");
        GetFeatureServices().openGameCenter();
    }));
    bind(Child<Button>(this, "Btn_Howtoplay"), tap([this] {
        SetPagesVisible(false);
        CocosSceneManager::GetInstance()->ShowPopup("HowToPlay");
    }));
    bind(Child<Button>(m_pages[1], "Btn_Credits"), tap([this] {
        SetPagesVisible(false);
        if (m_pages[1]) m_pages[1]->setVisible(false);
        CocosSceneManager::GetInstance()->ShowPopup("Credits");
    }));
    bind(Child<Button>(m_pages[1], "Btn_Tutorial"), [replay = tap([this] {
        const int state = FeatureCalls::GameState();
        if (state == 7 || state == 8) {
            MenuSupport::ShowConfirmation("START TUTORIAL?", "Any Rare Dudu and Boosts will be canceled.  Are you sure?",
                                          "YES", "TUTORIAL_EXIT", "NO", "CANCEL",
                                          [this](std::string name) { OnConfirmPopupResult(name); });
            return;
        }
        // The menu closes only for a tutorial that starts: it is reported, the launch goes to the
        // tutorial again, the game enters it and then the menu closes over it.
        FeatureServices& f = GetFeatureServices();
        if (!f.startTutorial.Wired()) return;
        // Entering the tutorial may take the menu off the screen: it is held until it has closed.
        retain();
        f.reportTutorialEvent(kTutorialReplayEvent, kTutorialReplayFromSettings);
        f.clearTutorialCompleted();
        f.startTutorial();
        OnBackKey();
        release();
    })] {
        GetFeatureServices().reportUiBehavior("Tutorial", "", "");
        replay();
    });
    if (m_playerIdLabel) {
        m_playerIdLabel->setTouchEnabled(true);
        m_playerIdLabel->addClickEventListener([this](cocos2d::Ref*) {
            if (m_playerId.empty()) return;
            ScreenServiceCalls::PostSound("Play_generic_tap");
            if (GetFeatureServices().copyToClipboard(m_playerId) && m_footer) m_footer->setString("ID copied to Clipboard.");
        });
    }
    // Web links leave the game; without a way to open them their entries are hidden. Each entry
    // names its page; the application keeps the pages' addresses.
    const bool links = GetFeatureServices().openLink.Wired();
    struct Link {
        cocos2d::ui::Widget* page;
        const char* button;
        const char* link;
        const char* offline;
    };
    const Link entries[] = {
        {m_pages[1], "Btn_Support", "support", "Please connect to a network in order to access Support."},
        {m_pages[1], "Btn_Review", "review", "Please connect to a network in order to review this Awesome Game!"},
        {m_pages[1], "Btn_Fanpage", "fanpage", "Please connect to a network in order to access Support."},
        {m_pages[2], "Btn_Legal", "legal", "Please connect to a network in order to access Legal."},
        {m_pages[2], "Btn_EULA", "terms", "Please connect to a network in order to access Legal."},
        {m_pages[2], "Btn_Privacy", "privacy", "Please connect to a network in order to access Legal."},
        {m_pages[2], "Btn_Impressum", "impressum", "Please connect to a network in order to access Support."},
    };
    for (const Link& link : entries) {
        Button* button = Child<Button>(link.page, link.button);
        if (!button) continue;
        if (!links && button != m_impressum) button->setVisible(false);
        const std::string name = link.link;
        // The fan page's tap is reported before its sound; the legal pages sound their opening.
        const bool legal = name == "legal" || name == "terms" || name == "privacy";
        auto open = tap([this, name, legal, offline = std::string(link.offline)] {
            if (legal && SettingsOnline()) ScreenServiceCalls::PostSound("Play_generic_open");
            OpenLink(name, offline);
        });
        if (name == "fanpage")
            bind(button, [open] {
                GetFeatureServices().reportUiBehavior("FacebookFanPageClick", "", "");
                open();
            });
        else
            bind(button, open);
    }
    bind(Child<Button>(this, "Btn_Game_Brightness"),
         tap([] { CocosSceneManager::GetInstance()->ShowPopup("GameBrightness"); }));
    bind(m_consent[0], tap([] { CocosSceneManager::GetInstance()->ShowPopup("UsageSharingConsentPopup"); }));
    bind(m_consent[1], tap([] { CocosSceneManager::GetInstance()->ShowPopup("QZTargetedAdsConsentPopup"); }));
    bind(m_consent[2], tap([this] {
        GetFeatureServices().showAdConsent([this] { RefreshConsentMarks(2); });
    }));
    bind(m_deleteAccount, tap([] {
        if (SettingsOnline()) CocosSceneManager::GetInstance()->ShowPopup("DeleteMyAccountPopup");
        else SettingsNoNetwork("Please connect to a network in order to access Support.");
    }));
}

void CSSettingsMenu::OpenLink(const std::string& link, const std::string& offlineMessage)
{
    if (!SettingsOnline()) {
        SettingsNoNetwork(offlineMessage);
        return;
    }
    GetFeatureServices().openLink(link);
}

void CSSettingsMenu::UpdateTabs(int page)
{
    if (m_pager && m_pageWidth > 0.0f) {
        const float x = std::fabs(m_pager->getInnerContainerPosition().x);
        for (int i = 0; i < 3; ++i) {
            const float d = std::fabs(x - m_pagePositions[i]);
            const float s = d > m_pageWidth ? 0.2f : d * 0.2f / m_pageWidth;
            if (m_tabs[i]) m_tabs[i]->setScale(1.2f - s);
        }
    }
    if (page == m_currentTab) return;
    m_currentTab = page;
    ScreenServiceCalls::PostSound("Play_tabs_switch");
    if (page < 0 || page > 2) return;
    for (int i = 0; i < 3; ++i)
        if (m_tabs[i]) m_tabs[i]->setEnabled(i != page);
}

void CSSettingsMenu::OnConfirmPopupResult(const std::string& buttonName)
{
    if (buttonName == "LOGOUT") {
        // The log-out puts the equipped rare gem back and ends the session here and on the
        // server.
        GetFeatureServices().socialLogout();
        OnBackKey();
        return;
    }
    FeatureServices& f = GetFeatureServices();
    if (buttonName != "TUTORIAL_EXIT" || !f.startTutorial.Wired()) return;
    // Asked from the loadout or a round: the menu closes first, and the rare gem chosen for the
    // round that is given up goes back before the tutorial starts.
    f.reportTutorialEvent(kTutorialReplayEvent, kTutorialReplayFromSettings);
    OnBackKey();
    f.clearTutorialCompleted();
    f.clearEquippedRareGem();
    f.startTutorial();
}

bool CSSettingsMenu::OnBackKey()
{
    // A music switch held back while the music was paused is made now.
    m_volumes.ApplyPendingSwitch();
    retain();
    autorelease();
    CocosSceneManager::GetInstance()->ClosePopup("SettingsMenu");
    GetFeatureServices().saveProfile();
    return true;
}

bool CSSettingsMenu::HandleMessage(int32_t messageId, void* payload)
{
    // The consent state can settle after the page was placed (the consent service reports when its
    // reply comes, on a slow device well after the first start's questions): the entries offered
    // and their marks follow it.
    if (messageId == kMsgConsentChoiceChanged) {
        PlaceConsentEntries();
        return true;
    }
    if (messageId != kMsgClosedUnhandled || !payload) return true;
    const char* name = static_cast<const char*>(payload);
    if (std::strcmp(name, "HowToPlay") == 0) {
        SetPagesVisible(true);
    } else if (std::strcmp(name, "Credits") == 0) {
        if (m_pages[1]) m_pages[1]->setVisible(true);
        SetPagesVisible(true);
    } else if (std::strcmp(name, "UsageSharingConsentPopup") == 0) {
        RefreshConsentMarks(0);
    } else if (std::strcmp(name, "QZTargetedAdsConsentPopup") == 0) {
        RefreshConsentMarks(1);
    }
    return true;
}
