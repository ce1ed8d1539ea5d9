/*
 * Runs the hub menu through the stages of a screen's life. LoadMembers finds the widgets, wires
 * the taps and puts every feature button in its locked look. AttachToScene subscribes to messages
 * and restores the remembered page, and PostAttachToScene starts the timer and the page listener;
 * DetachFromScene undoes these. Between the two, PeriodicUpdate copies profile flags and service
 * answers into the buttons, then lets waiting prompts and offers through while IsMenuFree holds.
 * Button brightness is shared state: the refresh methods write it and the tap handlers read it as
 * the unlock state. The remembered page lives in a file-level variable and so carries over from
 * one screen object to the next.
 */
#include "game/screens/menus/CSMainMenu.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/InventoryOpenMode.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MainMenuServices.h"
#include "game/screens/menus/MenuSupport.h"
#include "game/net/UsageConsent.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif

// Hands out the one process-wide instance by mutable reference, so a hook changed through it is
// seen by every later call here; MenuHooks gives the same object as a const view.
MainMenuServices& GetMainMenuServices()
{
    // Built on the first call, so it does not depend on the order in which other files' globals
    // are initialized.
    static MainMenuServices services;
    return services;
}

namespace {

// Kept outside the screen, so that they outlive its unloading.
int gSavedPlayModePage = -1;
// Set by the first LoadMembers in the process, so message 34 or 35 goes out once even if the
// screen is unloaded and loaded again.
bool gFirstActivationDone = false;

const char* const kAuthorized = "ATTrackingManagerAuthorizationStatusAuthorized";
// The grey a locked feature's button is drawn in.
constexpr cocos2d::Color3B kLockedFeatureTint{110, 110, 120};
// The messages the menu handles while it is in the scene (HandleMessage).
constexpr int kMenuMessages[] = {CSMainMenu::kMsgUpdatePackage,
                                 58,
                                 60,
                                 CSMainMenu::kMsgDownloadState,
                                 CSMainMenu::kMsgTutorialFlowDone,
                                 CSMainMenu::kMsgTournamentsUnlocked,
                                 CSMainMenu::kMsgCurrencyPanelState};

const MainMenuServices& MenuHooks()
{
    return GetMainMenuServices();
}

// Takes null, so the refresh methods can pass a badge without checking that the layout contained
// one.
void ShowMenuAlert(CLNotificationAlert* alert, bool visible)
{
    if (alert) alert->setVisible(visible);
}

void ShowMenuNode(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// The download indicator's node holds the arrow's own layout: the arrow is shown with it, which
// starts its animation.
void ShowDownloadIndicator(cocos2d::Node* node, bool visible)
{
    ShowMenuNode(node, visible);
    // Reaches direct children only; anything deeper keeps its own visibility flag. The null test
    // is repeated because ShowMenuNode guards just its own access.
    if (node)
        for (cocos2d::Node* child : node->getChildren()) child->setVisible(visible);
}

} // namespace

// Gives -1 until a page has been chosen in this process; AttachToScene treats that value as
// nothing to restore.
int CSMainMenu::GetSavedPlayModePage()
{
    return gSavedPlayModePage;
}

// Any value but 1 becomes 0, so 7 or -1 means the leaderboard. This stores the page without
// turning the page view or sending a message; the next AttachToScene acts on it.
void CSMainMenu::SetSavedPlayModePage(int page)
{
    gSavedPlayModePage = page == 1 ? 1 : 0;
}

// Clears the two file-level variables alone; the members of a live screen, such as m_lastPage,
// stay as they are.
void CSMainMenu::ResetProcessState()
{
    gSavedPlayModePage = -1;
    gFirstActivationDone = false;
}

// Indexes 1 to 5 agree with the ids of GetTutorialElement and GetTutorialLayer, so the tables must
// change together. Index 0 gives "Btn_Play", 5 gives "Layer_Leaderboard", and -1 or 6 gives an
// empty string.
std::string CSMainMenu::GetTutorialElementName(int index)
{
    static const char* const names[] = {"Btn_Play", "Btn_Inventory", "Btn_DS", "Btn_DC", "Btn_Events", "Layer_Leaderboard"};
    return index >= 0 && index < 6 ? names[index] : "";
}

// Ids 5 and 6 are answered by GetTutorialLayer, because those members are held as plain nodes, not
// widgets. The result is null for an unknown id and also before LoadMembers has run.
cocos2d::ui::Widget* CSMainMenu::GetTutorialElement(int id) const
{
    switch (id) {
    case 1: return m_itemBox;
    case 2: return m_dailySpin;
    case 3: return m_dailyChallenge;
    case 4: return m_events;
    case 7: return m_dailySpinPanel;
    case 8: return m_dailySpinAlert;
    default: return nullptr;
    }
}

cocos2d::Node* CSMainMenu::GetTutorialLayer(int id) const
{
    if (id == 6) return m_playMode;
    return id == 5 ? m_leaderboardNode : nullptr;
}

// A jump at once raises no page event: the page it lands on is settled here, as a scroll's end
// settles it.
void CSMainMenu::ScrollToPage(int mode)
{
    if (!m_pages) return;
    // Mode 1 scrolls and leaves the settling to the page listener that PostAttachToScene installs.
    // A mode other than 1 or 2 does nothing.
    if (mode == 1) m_pages->scrollToItem(1);
    else if (mode == 2) {
        m_pages->setCurrentPageIndex(1);
        OnPageSettled();
    }
}

void CSMainMenu::ScrollToLeaderboardPage(int mode)
{
    if (!m_pages) return;
    if (mode == 1) m_pages->scrollToItem(0);
    else if (mode == 2) {
        m_pages->setCurrentPageIndex(0);
        OnPageSettled();
    }
}

void CSMainMenu::OnPageSettled()
{
    const int page = static_cast<int>(m_pages->getCurrentPageIndex());
    // The page view can raise several events for one page; comparing with m_lastPage lets the
    // sound, the message and the tracking through once per change.
    if (page == m_lastPage) return;
    // Stored before the message goes out, so a further event for the same page that arrives
    // meanwhile ends at the check above.
    m_lastPage = page;
    // Logged for the page's looks that follow the turn (a scripted run waits for it).
    ScreenServiceCalls::Log(page == 0 ? "main menu: the pages settled on the weekly leaderboard"
                                      : "main menu: the pages settled on the tournaments");
    if (page != 0) ScreenServiceCalls::PostSound("Play_SFX_Tournament_Columns");
    // Forced, because gSavedPlayModePage may already hold this page, for example after a restore,
    // and the unforced call would then return without announcing it.
    SetPlayModePage(page, true, 0);
}

// --- life cycle --------------------------------------------------------------------------------

void CSMainMenu::LoadMembers()
{
    using MenuSupport::Child;
    m_leaderboardNode = getChildByName("Layer_Leaderboard");
    m_play = Child<cocos2d::ui::Button>(this, "Btn_Play");
    m_itemBox = Child<cocos2d::ui::Button>(this, "Btn_Inventory");
    m_dailySpin = Child<cocos2d::ui::Button>(this, "Btn_DS");
    m_dailySpinPanel = Child<cocos2d::ui::Layout>(this, "Panel_DailySpin");
    m_dailyChallenge = Child<cocos2d::ui::Button>(this, "Btn_DC");
    m_events = Child<cocos2d::ui::Button>(this, "Btn_Events");
    // The label is searched for inside the events button, so m_events has to be looked up first.
    m_eventsTitle = Child<cocos2d::ui::Text>(m_events, "Label");
    m_freePanel = Child<cocos2d::ui::Layout>(this, "Panel_Free");
    m_eventsAlert = Child<CLNotificationAlert>(this, "Alert_Events");
    m_dailySpinAlert = Child<CLNotificationAlert>(this, "Alert_DS");
    m_dailyChallengeAlert = Child<CLNotificationAlert>(this, "Alert_DC");
    m_itemBoxAlert = Child<CLNotificationAlert>(this, "Alert_Itembox");
    m_glow = Child<cocos2d::ui::ImageView>(getChildByName("Panel_DailyChallenge"), "Image_Glow");
    m_downloadIndicator = getChildByName("Download_Indicator");
    m_pages = Child<cocos2d::ui::PageView>(this, "PageView_PlayMode");
    m_tournamentLayer = getChildByName("Layer_Tournament");
    m_playMode = getChildByName("Node_PlayMode");
    // The lookup yields a plain node, while touch propagation is a widget setting, hence the cast.
    // With it on, touches that land on the layer are passed on to its parent widget as well.
    if (auto* layer = dynamic_cast<cocos2d::ui::Widget*>(m_leaderboardNode)) layer->setPropagateTouchEvents(true);
    if (auto* layer = dynamic_cast<cocos2d::ui::Widget*>(m_tournamentLayer)) layer->setPropagateTouchEvents(true);
    // Has to follow the lookups: a button whose pointer is still null is skipped and would get no
    // listener.
    AddButtonClickListeners();
    if (!gFirstActivationDone) {
        const FeatureServices& services = GetFeatureServices();
        const bool updated = services.wasAppUpdated();
        MenuSupport::SendMessage(updated ? kMsgFirstActivationUpdated : kMsgFirstActivation);
        gFirstActivationDone = true;
    }
    MenuHooks().setDownloaderMenuOnTop(true);
    // Badges start hidden and buttons start locked, so nothing shows as available before the
    // profile flags have been read by the update methods.
    for (CLNotificationAlert* alert : {m_eventsAlert, m_dailySpinAlert, m_dailyChallengeAlert, m_itemBoxAlert})
        ShowMenuAlert(alert, false);
    // A check that fetches lists or files goes on showing its indicator in a menu that appears
    // meanwhile; message 98 shows and hides it from here on.
    const int32_t contentState = MenuHooks().contentCheckState();
    ShowDownloadIndicator(m_downloadIndicator, contentState == kDownloadFetchingLists || contentState == kDownloadFetchingFiles);
    for (cocos2d::ui::Button* button : {m_itemBox, m_dailySpin, m_dailyChallenge, m_events}) SetFeatureLook(button, false);
    ShowMenuNode(m_freePanel, false);
    ShowMenuNode(m_glow, false);
    SetBackKeyEnabled(true);
}

// Sets the look and, through the bright flag, what a tap does: the listeners act on a bright
// button and explain the lock on an unlit one. The padlock is recognized by the child name
// "Image_Lock"; a padlock under another name would be tinted instead of shown and hidden.
void CSMainMenu::SetFeatureLook(cocos2d::ui::Button* button, bool bright)
{
    if (!button) return;
    button->setBright(bright);
    // A locked feature's button is greyed under its padlock, which keeps its own colours; an open
    // one shows its own colours and no padlock.
    for (cocos2d::Node* part : button->getChildren()) {
        if (part->getName() == "Image_Lock")
            part->setVisible(!bright);
        else
            part->setColor(bright ? cocos2d::Color3B::WHITE : kLockedFeatureTint);
    }
}

void CSMainMenu::AddButtonClickListeners()
{
    // A feature counts as unlocked exactly when its button is bright; an unlit one explains the
    // lock in a tooltip instead of acting.
    auto explain = [](cocos2d::ui::Button* button, const std::string& text, float offset) {
        Tavo::CLToolTip::Show(button, text, true, true, offset);
    };
    // Play has no locked look, so its handler acts without a brightness test.
    if (m_play)
        m_play->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("play_button_press");
            MenuHooks().clearCurrentTournament();
            GetFeatureServices().proceedToPreGame(0);
        });
    if (m_itemBox)
        m_itemBox->addClickEventListener([this, explain](cocos2d::Ref*) {
            MenuHooks().clearCurrentTournament();
            ScreenServiceCalls::PostSound("Play_generic_tap");
            // The test comes after the current tournament has been cleared, so a tap on the locked
            // button clears it too.
            if (!m_itemBox->isBright()) {
                explain(m_itemBox, FeatureCalls::LockedFeatureText(FeatureCalls::kItemBoxFeature), -0.07f);
                return;
            }
            CocosSceneManager::GetInstance()->ShowPopup("Inventory", std::make_shared<Tavo::InventoryOpenMode>(3));
        });
    if (m_dailySpin)
        m_dailySpin->addClickEventListener([this, explain](cocos2d::Ref*) {
            // Unlike the item box and daily challenge taps, this one leaves the current tournament
            // alone, and it posts the tap sound on the locked path only.
            if (m_dailySpin->isBright()) {
                GetFeatureServices().openSpinBoard(1);
                return;
            }
            ScreenServiceCalls::PostSound("Play_generic_tap");
            explain(m_dailySpin, FeatureCalls::LockedFeatureText(FeatureCalls::kDailySpinFeature), 0.5f);
        });
    if (m_dailyChallenge)
        m_dailyChallenge->addClickEventListener([this, explain](cocos2d::Ref*) {
            MenuHooks().clearCurrentTournament();
            ScreenServiceCalls::PostSound("Play_generic_tap");
            if (!m_dailyChallenge->isBright()) {
                explain(m_dailyChallenge, FeatureCalls::LockedFeatureText(FeatureCalls::kDailyChallengeFeature), 0.5f);
                return;
            }
            GetFeatureServices().enterDailyChallenge();
        });
    if (m_events)
        m_events->addClickEventListener([this, explain](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            const FeatureServices& hooks = GetFeatureServices();
            // Reachability is tested before brightness, so a player who is offline gets the
            // network message even when the feature is locked.
            if (!hooks.isNetworkReachable()) {
                MenuSupport::ShowConfirmation("NO NETWORK CONNECTION",
                                              "Please connect to a network in order to use this feature!", "OK", "OK",
                                              "", "", nullptr);
                return;
            }
            if (!m_events->isBright()) {
                // The button can be unlit for two reasons. If the profile flag is set, there is
                // simply no event available and the text says so; otherwise the text explains the
                // lock.
                explain(m_events,
                        FeatureCalls::ProfileFlag("eventsunlocked")
                            ? std::string("New Events Coming Soon")
                            : FeatureCalls::LockedFeatureText(FeatureCalls::kEventsFeature),
                        0.99f);
                return;
            }
            // Asked again because the brightness dates from the last periodic update, and the
            // event may have gone since then.
            if (MenuHooks().isEventsAvailable()) MenuHooks().openEvents();
        });
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// Covers a screen destroyed while still attached. The manager was given a raw pointer, so it must
// drop it before the unique_ptr frees the cheater; after DetachFromScene the pointer is already
// null.
CSMainMenu::~CSMainMenu()
{
    if (m_cheater) Tavo::CheatManager::UnregisterCheater(m_cheater.get());
}
#endif

void CSMainMenu::AttachToScene()
{
    const FeatureServices& services = GetFeatureServices();
    // Stays false through the whole set-up, until PostAttachToScene has finished its part.
    m_attached = false;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The check keeps a second attach without a detach from registering another cheater.
    if (!m_cheater) {
        m_cheater = std::make_unique<Tavo::MainMenuCheater>(MenuHooks().cheats);
        Tavo::CheatManager::RegisterCheater(m_cheater.get());
    }
#endif
    MenuHooks().setFeaturePromoAllowed(true);
    // Without tournaments the pages cannot be swiped. If the unlock happens while the menu is on
    // the scene, message 129 turns touch on.
    if (m_pages) m_pages->setTouchEnabled(FeatureCalls::ProfileFlag("tournamentsunlocked"));
    if (m_dailyChallenge) m_dailyChallenge->setEnabled(services.isDailyChallengeEnabled());
    FeatureCalls::SetMusic(1);
    MenuSupport::SendMessage(kMsgRefreshBalances);
    MenuSupport::PostMessage(kMsgRetractCurrency);
    // The retracted panel leaves the title in sight (the panel's state messages hide it while the
    // panel is expanded over it).
    if (cocos2d::Node* title = getChildByName("Text_Title"))
        title->setVisible(true);
    // Back to the locked look, as the profile may have changed since the last visit. The item box
    // and daily spin are refreshed just below; daily challenge and events stay grey until the
    // first PeriodicUpdate.
    for (cocos2d::ui::Button* button : {m_itemBox, m_dailySpin, m_dailyChallenge, m_events}) SetFeatureLook(button, false);
    ShowMenuNode(m_freePanel, false);
    ShowMenuNode(m_glow, false);
    UpdateItemBoxAndSpinButtons();
    // DetachFromScene walks the same list, so an id added there is subscribed and unsubscribed
    // together.
    for (int id : kMenuMessages)
        MenuSupport::SubscribeOnce(this, id);
    MenuHooks().setInterstitialPlacement("MainMenu");
    MenuHooks().awardPendingAdReward();
    MenuSupport::SendMessage(kMsgMenuEntered);
    // The leaderboard look is put in place without animation, then the page the player left on
    // is restored.
    const int remembered = gSavedPlayModePage;
    // This call overwrites gSavedPlayModePage with 0, which is why the value was copied first.
    // With 1 remembered, message 130 goes out with payload 1, the next line puts 1 back, and the
    // page view scrolls to item 1. With -1, the saved page stays 0.
    SetPlayModePage(0, true, 1);
    if (remembered != -1) gSavedPlayModePage = remembered;
    // Without tournaments the tournament page is hidden and the leaderboard shows.
    ShowMenuNode(m_tournamentLayer, FeatureCalls::ProfileFlag("tournamentsunlocked"));
    if (m_pages) m_pages->scrollToItem(gSavedPlayModePage == 1 ? 1 : 0);
    // The chooser's buttons turn the pages with animation; the page the menu settles on is
    // announced to it (130, 132).
    if (m_playMode)
        MenuHooks().attachModeChooser(m_playMode, [this] { ScrollToLeaderboardPage(1); }, [this] { ScrollToPage(1); });
    if (MenuHooks().releaseDeferredConfigRequests()) MenuSupport::SendMessage(kMsgConfigReceived);
    TrackingConsentBookkeeping();
    ReportPrivacyStatus();
}

void CSMainMenu::PostAttachToScene()
{
    // Armed anew on each attach, so the first CheckOffers that gets through starts one offerwall
    // fetch per visit.
    m_offerwallCheckPending = true;
    MenuSupport::SendMessage(kMsgMenuAttached);
    schedule([this](float dt) { PeriodicUpdate(dt); }, kPeriodicSeconds, kPeriodicKey);
    // The tournament page has not been announced yet, since AttachToScene sent the leaderboard
    // message, so it is forced here. On the other branch the saved page is normally 0 already, and
    // the unforced call returns without sending message 130 again.
    if (gSavedPlayModePage == 1) {
        SetPlayModePage(1, true, 0);
    } else {
        MenuHooks().clearCurrentTournament();
        SetPlayModePage(0, false, 0);
    }
    // Added after the restored page has been announced. The event type is ignored; OnPageSettled
    // filters out repeats itself.
    if (m_pages)
        m_pages->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) { OnPageSettled(); });
    m_attached = true;
    MenuHooks().attachBillboard(this);
    // The results screen is not needed any more: its memory goes.
    if (CocosView* results = CocosSceneManager::GetInstance()->GetView("GameEnd"))
        if (results->IsLoaded() && !results->shown) results->Release();
}

void CSMainMenu::DetachFromScene()
{
    MenuHooks().setInterstitialPlacement("");
    MenuHooks().attachBillboard(nullptr);
    MenuSupport::SendMessage(kMsgHubLeft);
    // The key must be the one given to schedule; the timer's lambda holds this screen's pointer.
    unschedule(kPeriodicKey);
    for (int id : kMenuMessages)
        MenuSupport::UnsubscribeIfAny(this, id);
    // From here on a scroll that is still running can no longer change the saved page.
    if (m_pages) m_pages->addEventListener(nullptr);
    // Replaces the two callbacks that captured this screen with null ones.
    if (m_playMode) MenuHooks().attachModeChooser(m_playMode, nullptr, nullptr);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // Unregistered before it is freed, since the manager was given the bare pointer. The reset
    // lets the next attach create and register a new one.
    if (m_cheater) {
        Tavo::CheatManager::UnregisterCheater(m_cheater.get());
        m_cheater.reset();
    }
#endif
}

// Counterpart of the call in LoadMembers. In between, UpdateContentDownloaderFocus adjusts the
// same setting as messages arrive.
void CSMainMenu::OnViewUnloaded()
{
    MenuHooks().setDownloaderMenuOnTop(false);
}

// --- play-mode pages ---------------------------------------------------------------------------

void CSMainMenu::SetPlayModePage(int page, bool force, intptr_t payload)
{
    // Records and announces a page but does not move the page view; callers do that separately.
    // Force is for a page that is already stored but still has to be announced.
    if (page == gSavedPlayModePage && !force) return;
    gSavedPlayModePage = page;
    MenuSupport::SendMessage(page == 1 ? kMsgTournamentPage : kMsgLeaderboardPage, MenuSupport::IntPayload(payload));
    MenuHooks().trackTourAction(page == 1 ? "BTN_TOURNAMENT" : "BTN_WEEKLY_LB", "MAIN_MENU", "");
}

// --- the blocked test and the periodic update --------------------------------------------------

bool CSMainMenu::IsMenuBlocked() const
{
    const FeatureServices& services = GetFeatureServices();
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // A queued rewards popup counts as a blocker before it is on screen, as does a busy service or
    // a network loader with no popup open.
    return (services.busyCount() > 0) || manager->HasPopup() ||
           FullScreenNetworkLoader::GetInstance()->GetShowCount() > 0 || manager->IsViewVisible("VKQScene") ||
           manager->IsPopupQueued("OfferwallRewardsReceived");
}

bool CSMainMenu::IsMenuFree() const
{
    // The tutorial is kept out of IsMenuBlocked because UpdateContentDownloaderFocus deals with it
    // separately and needs the narrower answer.
    return !IsMenuBlocked() && !FeatureCalls::TutorialFlowRunning();
}

void CSMainMenu::PeriodicUpdate(float)
{
    // A rate prompt that was shown ends this round; the buttons are refreshed on the next one, 0.2
    // s later.
    if (IsMenuFree() && MenuHooks().showPendingRatePrompt()) return;
    // IsMenuFree is asked afresh at each step instead of being stored, because a popup opened by
    // one step must hold back the steps after it.
    if (IsMenuFree()) CocosSceneManager::GetInstance()->ShowPendingPopups();
    // The buttons are refreshed before the two returns below, so they stay current during a
    // tutorial and while the events page is open.
    UpdateDailyChallengeButton();
    UpdateEventsButton();
    UpdateItemBoxAndSpinButtons();
    if (FeatureCalls::TutorialFlowRunning()) return;
    if (MenuHooks().isEventsPageOpen()) return;
    CheckForcedUpdate();
    UpdateInHouseInterstitial();
    CheckSocialConnectPrompt();
    if (IsMenuFree()) MenuHooks().handlePendingDeepLink();
    CheckContentDownloadSuccess();
    CheckOffers();
    // Not tied to IsMenuFree: a completed purchase is processed even with a popup in front, as
    // long as no other purchase is in progress.
    if (!MenuHooks().isPurchaseInProgress()) MenuHooks().processNextCompletedPurchase();
}

void CSMainMenu::CheckForcedUpdate()
{
    if (MenuHooks().isForcedUpdatePending() && IsMenuFree()) MenuHooks().showForcedUpdate();
}

void CSMainMenu::UpdateInHouseInterstitial()
{
    if (IsMenuFree()) {
        MenuHooks().updateInterstitial();
        return;
    }
    // With the menu covered, updates go on unless the state is 0 or 5, so an interstitial in
    // another state is not left hanging until the menu is free.
    const int state = MenuHooks().interstitialState();
    if (state != 0 && state != 5) MenuHooks().updateInterstitial();
}

void CSMainMenu::CheckSocialConnectPrompt()
{
    const int64_t games = FeatureCalls::PlayerValue(".mGamesPlayed");
    if (!IsMenuFree() || FeatureCalls::SocialLoggedIn() || FeatureCalls::PlayerValue(".mHasLoggedIn") != 0) return;
    // The count must match exactly: if the menu was never free at 20 games, the next chance is at
    // 50.
    if (games != 3 && games != 20 && games != 50 && games != 150) return;
    if (games <= FeatureCalls::PlayerValue("socialConnectPromptGames")) return;
    // Stored before the prompt is shown, so the next round does not repeat it. With 3 stored and
    // 20 games played, 20 is written and the prompt appears; 0.2 s later 20 <= 20 returns.
    GetFeatureServices().setPlayerValue("socialConnectPromptGames", games);
    MenuHooks().showSocialConnect();
}

void CSMainMenu::CheckContentDownloadSuccess()
{
    // Does not ask IsMenuFree, so the success notice can appear over a popup.
    if (MenuHooks().takeDownloadCompleted()) MenuHooks().showDownloadSuccess();
}

void CSMainMenu::CheckOffers()
{
    const FeatureServices& services = GetFeatureServices();
    if (FeatureCalls::GameState() != 6 || !IsMenuFree() || (services.busyCount() > 0)) return;
    // The first round that gets here starts the fetch and nothing else; the offers below wait for
    // a later round.
    if (m_offerwallCheckPending) {
        m_offerwallCheckPending = false;
        MenuHooks().startOfferwallFetch();
        return;
    }
    // At most one offer opens per round, in this order. A quest board that is still awaited also
    // holds back the free spin and the promo, so they cannot get in ahead of it.
    if (MenuHooks().tryOpenQuestBoard() || MenuHooks().isQuestBoardAwaited())
        return;
    if (TryOpenFreeSpin()) return;
    MenuHooks().tryShowFeaturePromo();
}

bool CSMainMenu::TryOpenFreeSpin()
{
    const FeatureServices& services = GetFeatureServices();
    // The cheap profile test comes first, and the spin itself is asked about last, after every
    // other condition holds.
    if (!FeatureCalls::ProfileFlag("dailyspinunlocked") || !MenuHooks().isDailySpinTutorialDone() || !IsMenuFree() ||
        !MenuHooks().isFreeSpinOffered() || !services.hasFreeSpin())
        return false;
    // Opened with 0 here, while a tap on the button passes 1.
    services.openSpinBoard(0);
    return true;
}

// --- feature buttons ---------------------------------------------------------------------------

void CSMainMenu::UpdateItemBoxAndSpinButtons()
{
    const bool itemBox = FeatureCalls::ProfileFlag("harvestAndInventoryUnlocked");
    SetFeatureLook(m_itemBox, itemBox);
    // The badge needs the unlock as well as new items, so a locked button never carries one.
    ShowMenuAlert(m_itemBoxAlert, itemBox && FeatureCalls::PlayerValue(".mNewInventoryItemsAvailable") != 0);
    const bool spin = FeatureCalls::ProfileFlag("dailyspinunlocked");
    ShowMenuAlert(m_dailySpinAlert, spin && GetFeatureServices().hasFreeSpin());
    SetFeatureLook(m_dailySpin, spin);
}

void CSMainMenu::UpdateEventsButton()
{
    // Kept enabled even when unlit, so that a tap still reaches the listener and gets its
    // explanation.
    if (m_events) m_events->setEnabled(true);
    // Both are needed: an unlocked profile with no event available still gets the locked look,
    // which the tap handler tells apart by the profile flag.
    if (FeatureCalls::ProfileFlag("eventsunlocked") && MenuHooks().isEventsAvailable()) {
        std::string title = MenuHooks().eventsTitle();
        if (m_eventsTitle) m_eventsTitle->setString(title.empty() ? "Daily Event" : title);
        ShowMenuAlert(m_eventsAlert, MenuHooks().hasNewEvents());
        SetFeatureLook(m_events, true);
    } else {
        ShowMenuAlert(m_eventsAlert, false);
        SetFeatureLook(m_events, false);
    }
}

void CSMainMenu::UpdateDailyChallengeButton()
{
    // The daily challenge's retry cost and attempts are its own; without it the button is unlit.
    const bool enabled = GetFeatureServices().isDailyChallengeEnabled();
    // Enabled and bright are separate. With the server's switch on and the profile flag missing,
    // the button is grey but still takes the tap that explains the lock; with the switch off it is
    // disabled.
    const bool on = FeatureCalls::ProfileFlag("dailychallengeunlocked") && enabled;
    // The server's switch may arrive after the menu was attached: the button follows it.
    if (m_dailyChallenge) m_dailyChallenge->setEnabled(enabled);
    SetFeatureLook(m_dailyChallenge, on);
    if (!on) {
        ShowMenuAlert(m_dailyChallengeAlert, false);
        ShowMenuNode(m_freePanel, false);
        ShowMenuNode(m_glow, false);
        return;
    }
    // A challenge that is being fetched again keeps the badges it had.
    const MainMenuServices::DailyChallengeEntryState entry = MenuHooks().dailyChallengeEntry();
    // Returns before any badge is touched, so they do not flicker during the fetch.
    if (entry.needsRefresh) return;
    ShowMenuNode(m_freePanel, entry.freeToRetry);
    ShowMenuNode(m_glow, entry.freeToRetry);
    // The alert and the free panel exclude each other. With freeToRetry true the panel and glow
    // show and the alert is hidden; with it false, the alert shows if the common data is there and
    // freeRetryOrUnplayed is true.
    ShowMenuAlert(m_dailyChallengeAlert, !entry.freeToRetry && entry.hasCommonData && entry.freeRetryOrUnplayed);
}

void CSMainMenu::UpdateContentDownloaderFocus()
{
    // Returns without a call, so the downloader keeps the setting it last had.
    if (FeatureCalls::TutorialFlowRunning() || MenuHooks().isEventsPageOpen()) return;
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    bool onTop = manager->GetTopViewName() == "MainMenu";
    // A blocked menu normally loses the focus, but these three popups count as part of it: with
    // "Inventory" in front the downloader is still told that the menu is on top.
    if (onTop && IsMenuBlocked()) {
        const std::string front = manager->GetTopPopupName();
        onTop = front == "Inventory" || front == "CSTourHistory" || front == "TourInfoAndLB";
    }
    MenuHooks().setDownloaderMenuOnTop(onTop);
}

bool CSMainMenu::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case kMsgUpdatePackage:
    case 58:
    case 60:
    case kMsgTutorialFlowDone:
        UpdateContentDownloaderFocus();
        break;
    case kMsgDownloadState:
        // States other than 3 to 7 leave the indicator as it is, and a message without a payload
        // is ignored.
        if (payload) {
            const int32_t state = *static_cast<const int32_t*>(payload);
                    if (state == 5 || state == 6 || state == 7) ShowDownloadIndicator(m_downloadIndicator, false);
            // A later batch of the same check goes from ready straight to its files.
            else if (state == kDownloadFetchingLists || state == kDownloadFetchingFiles)
                ShowDownloadIndicator(m_downloadIndicator, true);
        }
        break;
    case kMsgTournamentsUnlocked:
        // Serves an unlock while the menu is on the scene; later visits read the profile flag in
        // AttachToScene.
        if (m_pages) m_pages->setTouchEnabled(true);
        break;
    // A missing payload counts as not expanded, so the title is shown.
    case kMsgCurrencyPanelState:
        // The expanded panel's second row reaches over the title: the title makes way for it.
        if (cocos2d::Node* title = getChildByName("Text_Title"))
            title->setVisible(!payload || *static_cast<const int32_t*>(payload) != kCurrencyPanelExpanded);
        break;
    default:
        break;
    }
    return true;
}

// --- privacy -----------------------------------------------------------------------------------

void CSMainMenu::TrackingConsentBookkeeping()
{
    const FeatureServices& services = GetFeatureServices();
    const std::string status = MenuHooks().trackingStatusName();
    // Read before the flag is overwritten below, since the change from denied to authorized can be
    // seen only by comparing old and new.
    const bool wasDenied = FeatureCalls::RegistryFlag("IsATTDenied");
    if (status == kAuthorized && wasDenied) services.setRegistryFlag("OpenSettingsToEnable3rdPartyAds", true);
    // Everything but authorized is stored as denied, including a status not yet determined. If the
    // player then authorizes, the next attach finds true, sets the settings flag and stores false
    // here, so the attach after that does not set it again.
    services.setRegistryFlag("IsATTDenied", status != kAuthorized);
}

void CSMainMenu::ReportPrivacyStatus()
{
    // The report carries the device and user ids: it goes only with the player's consent to
    // usage sharing.
    if (!Tavo::UsageConsent::IsGiven()) return;
    const bool coppa = MenuHooks().isCoppaRestricted();
    auto consent = [](int kind) { return MenuHooks().isConsentEnabled(kind); };
    std::string att;
    if (!MenuHooks().isTrackingTransparencyApplicable()) {
        att = "ATT - notApplicable";
    } else {
        const std::string status = MenuHooks().trackingStatusName();
        // A status that matches none of the three names is reported as denied.
        att = status == kAuthorized                                         ? "ATT - authorized"
              : status == "ATTrackingManagerAuthorizationStatusRestricted"    ? "ATT - restricted"
              : status == "ATTrackingManagerAuthorizationStatusNotDetermined" ? "ATT - notDetermined"
                                                                              : "ATT - denied";
    }
    // Comes last so that it overrides whatever was worked out above, "notApplicable" included.
    if (coppa) att = "ATT - notDetermined";
    constexpr int kText = 15;
    // The values carry no names, so their order is what tells them apart; the empty entry keeps
    // the later ones in their places.
    FeatureCalls::Track(
        kPrivacyEvent,
        {{kText, coppa ? "COPPA - Y" : "COPPA - N"},
         {kText, consent(1) ? "Opt-Out - N" : "Opt-Out - Y"},
         {kText, !coppa && consent(2) ? "3rd party Ads Opt-Out - N" : "3rd party Ads Opt-Out - Y"},
         {kText, !coppa && consent(2) ? "GDPR Consent - N" : "GDPR Consent - Y"},
         {kText, coppa ? "CCPA Consent - Y" : "CCPA Consent - N"},
         {kText, ""},
         {kText, att},
         {kText, FeatureCalls::DeviceId()},
         {kText, FeatureCalls::UserId()},
         {kText, FeatureCalls::SessionId()}});
}
