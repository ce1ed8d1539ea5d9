/*
 * Connects the tutorial manager to the running game. FtueProfileHost answers the manager's
 * questions from the player's profile record, the application's callbacks and the scene manager,
 * while FtueBoardHost lets a tutorial board show its hand and arrow and report its steps.
 * FtueFeature builds the manager on top of these, publishes it through shared service hooks and
 * takes it back on destruction. It also supplies the factory for the tutorial board and the
 * actions of the welcome choices, which meet in the seen-tutorial flag: the actions write it and
 * the factory reads it to decide whether a round becomes a tutorial.
 */
#include "game/features/ftue/screens/FtueFeature.h"

#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "engine/ui/Button.h"
#include "game/data/SessionData.h"
#include "game/features/quests/screens/VKQScreens.h"
#include "game/ingame/view/GameScreen.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/menus/CSMainMenu.h"
#include "game/screens/menus/CSPauseMenu.h"

namespace Tavo {

namespace {

// Both numbers go straight to the application's setGameState callback, so they have to agree with
// its own state numbering.
constexpr int32_t kStateMainMenu = 6;
constexpr int32_t kStateRound = 8;

} // namespace

bool FtueProfileHost::ReadResourceText(const std::string& name, std::string& text)
{
    return m_calls.readResource(name, text);
}

// The flags text is the one string this host stores. A read under another key gives an empty
// string, and a write under another key changes nothing.
std::string FtueProfileHost::GetProfileString(const std::string& key)
{
    return key == FtueKey::kFlags ? m_profile.mTutorialFlags : std::string();
}

void FtueProfileHost::SetProfileString(const std::string& key, const std::string& value)
{
    if (key == FtueKey::kFlags) m_profile.mTutorialFlags = value;
}

// Every flag the tutorial keeps is a flag of the profile record, which holds its default.
bool FtueProfileHost::GetProfileBool(const std::string& key, bool /*defaultValue*/)
{
    return m_profile.GetFlag(key);
}

void FtueProfileHost::SetProfileBool(const std::string& key, bool value)
{
    m_profile.SetFlag(key, value);
}

// The result is cast to 32 bits, so counters kept this way have to stay within int32_t range, at
// most 2147483647.
int32_t FtueProfileHost::GetProfileInt(const std::string& key, int32_t defaultValue)
{
    return static_cast<int32_t>(m_profile.GetNumber(key, defaultValue));
}

void FtueProfileHost::SetProfileInt(const std::string& key, int32_t value)
{
    m_profile.SetNumber(key, value);
}

void FtueProfileHost::SavePlayerData()
{
    m_calls.savePlayerData();
}

bool FtueProfileHost::RegistryReadBoolean(const std::string& key, bool defaultValue)
{
    // The default goes in twice: first as the fallback of CallOr itself, then, after the key, as
    // the registry reader's own default.
    return m_calls.registryRead.CallOr(defaultValue, key, defaultValue);
}

void FtueProfileHost::RegistryWriteBoolean(const std::string& key, bool value)
{
    m_calls.registryWrite(key, value);
}

int32_t FtueProfileHost::GetGameState()
{
    return m_calls.gameState();
}

void FtueProfileHost::SetGameState(int32_t state)
{
    m_calls.setGameState(state);
}

bool FtueProfileHost::GetSeenTutorial()
{
    return m_calls.seenTutorial();
}

void FtueProfileHost::SetSeenTutorial(bool seen)
{
    m_calls.setSeenTutorial(seen);
}

void FtueProfileHost::SetTutorialRound(bool tutorialRound)
{
    m_calls.setTutorialRound(tutorialRound);
}

std::string FtueProfileHost::GetTopViewName()
{
    // The scene manager is asked afresh on each call, here and in the queries below, so the flow
    // rules see the screens as they are now and no view pointer is kept.
    return CocosSceneManager::GetInstance()->GetTopViewName();
}

bool FtueProfileHost::HasPopupQueued()
{
    return CocosSceneManager::GetInstance()->HasPopup();
}

std::string FtueProfileHost::GetFrontPopupName()
{
    return CocosSceneManager::GetInstance()->GetTopPopupName();
}

bool FtueProfileHost::IsSceneTransitionBusy()
{
    return CocosSceneManager::GetInstance()->IsTransitionBusy();
}

bool FtueProfileHost::IsNetworkReachable()
{
    return m_calls.networkReachable();
}

void FtueProfileHost::EarnCurrency(int32_t currency, int64_t amount, const std::string& reason)
{
    m_calls.earn(currency, amount, reason);
}

int64_t FtueProfileHost::GetDisplayedCurrency(int32_t currency)
{
    return m_calls.displayedCurrency(currency);
}

bool FtueProfileHost::HasView(const std::string& view)
{
    return CocosSceneManager::GetInstance()->HasView(view);
}

// Works only while the view "PauseMenu" exists and its root is a CSPauseMenu; otherwise the call
// has no effect.
void FtueProfileHost::SetPauseButtonEnabled(const std::string& button, bool enabled)
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("PauseMenu");
    auto* menu = view ? dynamic_cast<CSPauseMenu*>(view->root) : nullptr;
    if (!menu) return;
    // 1 the main-menu button, 0 the restart button.
    const int which = button == "Btn_MainMenu" ? 1 : button == "Btn_Restart" ? 0 : -1;
    // An unknown name gives -1 and skips the lookup, so GetButton sees only 0 or 1. "Btn_Restart"
    // gives 0, for example, and a null button is passed over.
    if (cocos2d::ui::Button* widget = which >= 0 ? menu->GetButton(which) : nullptr) widget->setEnabled(enabled);
}

int64_t FtueProfileHost::GetUnixTime()
{
    return static_cast<int64_t>(m_calls.clock());
}

std::string FtueProfileHost::GetDeviceId()
{
    return m_calls.deviceId();
}

std::string FtueProfileHost::GetUserId()
{
    return m_calls.userId();
}

int32_t FtueProfileHost::GetMainMenuPlayMode()
{
    // Reduces the saved page to two modes: page 1 gives 1, and any other page, such as 0 or 2,
    // gives 0.
    return CSMainMenu::GetSavedPlayModePage() == 1 ? 1 : 0;
}

std::string FtueProfileHost::GetSessionId()
{
    return SessionData::GetInstance().GetSessionId();
}

// The board and sound callbacks are copied out of `calls`, and the host gets `calls` without a
// move, so neither initializer empties what the other reads.
FtueFeature::FtueFeature(GameProfileSetting& profile, FtueAppCalls calls, QZ::Messaging::Dispatcher& dispatcher)
    : m_host(profile, calls),
      m_actions([board = calls.board] { return board(); }, [sound = calls.sound](const std::string& event) { sound(event); }),
      m_views([this] {
          // This callback is created before the manager exists, hence the null test; until the
          // constructor body has built the manager, completing all flows does nothing.
          if (m_manager) m_manager->CompleteAllFlows();
      })
{
    RegisterFtueScreenReaders();
    m_manager = std::make_unique<FTUEManager>(m_host, m_views, m_actions, dispatcher);
    // Install receives a plain pointer while m_manager keeps ownership, so the destructor has to
    // withdraw it.
    FTUEManager::Install(m_manager.get());
    // Other features hold back while a flow runs; the spin board follows its tutorial.
    FeatureServices& hooks = GetFeatureServices();
    // The hooks below capture this raw pointer and query the manager at call time. They are valid
    // only as long as this object lives, which is why the destructor replaces each of them.
    FTUEManager* manager = m_manager.get();
    hooks.isTutorialFlowRunning = [manager] { return manager->IsFlowRunning(); };
    hooks.currentTutorialFlow = [manager] {
        // With no current flow the answer is an empty name, so callers need no null check.
        return manager->GetCurrentFlow() ? manager->GetCurrentFlow()->GetName() : std::string();
    };
    hooks.isFreeChestTutorialCurrent = [manager] {
        return manager->IsFreeMysteryChestFlowPending() && manager->IsFreeMysteryChestFlowCurrent();
    };
    hooks.tutorialUserKind = [manager] { return manager->GetUserType(); };
    // A flow counts as completed only when its flag character is '1'; any other character reads as
    // not completed.
    hooks.isTutorialFlowCompleted = [manager](const std::string& flow) { return manager->GetFlowFlag(flow) == '1'; };
    hooks.tutorialSpinBoardStep = [manager] { return manager->premiumBoardStepCount; };
    // Until a quest-board flow completed, the quest icon shows the board's introduction first.
    GameProfileSetting* record = &profile;
    // Captures the address of the caller's profile, which therefore has to outlive this hook. The
    // flag is read on each call, so the introduction stops being asked for as soon as it is set.
    GetVKQScreenServices().questIntroNeeded = [record] { return !record->GetFlag(FtueKey::kQuestBoard); };
}

FtueFeature::~FtueFeature()
{
    // The members are destroyed after this body, so the hooks must let go of the manager here.
    // Three get fixed answers (false, an empty name, false) and the other four become null, which
    // their callers have to be prepared for.
    FeatureServices& hooks = GetFeatureServices();
    // Without the tutorial no flow runs: the features asking later are told so.
    hooks.isTutorialFlowRunning = [] { return false; };
    hooks.currentTutorialFlow = [] { return std::string(); };
    hooks.isFreeChestTutorialCurrent = [] { return false; };
    hooks.tutorialUserKind = nullptr;
    hooks.isTutorialFlowCompleted = nullptr;
    hooks.tutorialSpinBoardStep = nullptr;
    GetVKQScreenServices().questIntroNeeded = nullptr;
    FTUEManager::Install(nullptr);
}

// The returned function keeps plain pointers to this feature's host and to `host`, so both must
// outlive it. It decides anew for each round, and null means that no tutorial board is wanted for
// it.
std::function<GameBoard*(KruspCore::KruspLogic&, const TRect<int>&, const BoardServices&, const BoardRoundSetup&)>
FtueFeature::BoardFactory(ITutorialBoardHost* host)
{
    FtueProfileHost* profile = &m_host;
    return [profile, host](KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
                           const BoardRoundSetup& round) -> GameBoard* {
        // Checked before anything is changed: a replay, or a player who has seen the tutorial,
        // leaves the tutorial-round flag untouched.
        if (profile->GetSeenTutorial() || round.replay) return nullptr;
        // The setup arrives as const, so the tutorial mark is put on a copy and the caller's round
        // stays as it was.
        BoardRoundSetup tutorial = round;
        tutorial.tutorial = true;
        profile->SetTutorialRound(true);
        // Returned as a raw pointer already initialised by InitBoard; nothing here keeps or
        // deletes it, so ownership passes to the caller.
        auto* board = new TutorialBoard(engine, rect, services, tutorial, host);
        board->InitBoard();
        return board;
    };
}

void FtueBoardHost::ShowTipHand(const std::string& animation, float x, float y, float anchorX, float anchorY, float size)
{
    CSFTUEScene* overlay = FtueSceneViews::FindOverlay();
    if (!overlay) return;
    // The coordinates lose their fraction before conversion, so x = 120.8 is placed as 120. The
    // converted point is then moved into the overlay's own space, since the hand is positioned
    // relative to the overlay.
    const cocos2d::Vec2 point =
        CoordinateConverter::GetInstance().ToCocos(FrameworkPoint{static_cast<int>(x), static_cast<int>(y)});
    overlay->ShowTipHand(animation, overlay->convertToNodeSpace(point), cocos2d::Vec2(anchorX, anchorY), size);
}

namespace {

// Null when the board has no parent or its parent is not a GameScreen; the arrow functions then do
// nothing.
GameScreen* ScreenOf(GameBoard& board)
{
    return dynamic_cast<GameScreen*>(board.GetParent());
}

} // namespace

void FtueBoardHost::ShowTutorialArrow(GameBoard& board, int32_t direction, float column, float row)
{
    GameScreen* screen = ScreenOf(board);
    if (!screen) return;
    // A visible arrow is left where it bobs; a hidden one is placed at this step's gem first.
    if (const UIImage* arrow = screen->GetTipArrow(); arrow && arrow->mVisible) return;
    TipArrowInfo info;
    info.show = true;
    info.direction = direction;
    info.column = column;
    info.row = row;
    screen->ShowTipArrow(info);
    // Looked up again because the arrow may have been missing before ShowTipArrow.
    if (UIImage* arrow = screen->GetTipArrow()) {
        arrow->SetVisible(true);
        static const char* const kSides[] = {"", "right", "left", "below", "above"};
        // The side is read back from the screen instead of taken from `direction`, so the log
        // tells what is really shown. Side 2 logs "left"; anything outside 1 to 4 logs "nowhere",
        // which also keeps the table index in range.
        const int32_t side = screen->GetTipArrowDirection();
        ConnectionLog::LogInfo(__LINE__, "FTUE",
                               "the tip arrow points at row " + std::to_string(static_cast<int>(row)) + ", column " +
                                   std::to_string(static_cast<int>(column)) + " from " +
                                   (side >= 1 && side <= 4 ? kSides[side] : "nowhere"));
    }
}

void FtueBoardHost::HideTutorialArrow(GameBoard& board)
{
    // A default TipArrowInfo, without the `show` mark set above, serves as the request to hide.
    if (GameScreen* screen = ScreenOf(board)) screen->ShowTipArrow(TipArrowInfo{});
}

bool FtueBoardHost::IsAppPaused()
{
    return m_host.Calls().isAppPaused();
}

void FtueBoardHost::ReportTutorialEvent(int32_t type)
{
    m_host.Calls().reportTutorialEvent(type, 0);
}

void FtueBoardHost::TrackStep(int32_t step)
{
    // The step is sent as decimal text, not as an integer: step 3 becomes "3.000000".
    m_host.TrackTutorialStep(FormatString("%lf", static_cast<double>(step)));
}

// The actions hold copies of the small helpers below and a plain pointer to the host, so they may
// outlive this call but not the feature.
TutorialWelcomeActions FtueFeature::WelcomeActions()
{
    FtueProfileHost* host = &m_host;
    // Each choice goes to the tutorial metrics report: type 1 on the welcome screen (1 play, 0 skip),
    // type 8 after the tutorial round (1 replay, 0 continue).
    const auto report = [host](int32_t type, int32_t parameter) {
        host->Calls().reportTutorialEvent(type, parameter);
    };
    // Every way into a tutorial round starts it with no boost equipped.
    const auto intoRound = [host] {
        host->ClearEquippedBoosts();
        host->SetGameState(kStateRound);
    };
    const auto tap = [host] {
        host->Calls().sound("Play_generic_tap");
    };
    TutorialWelcomeActions actions;
    actions.skip = [host, report, tap] {
        report(1, 0);
        // Both records of the seen state are updated: the application's flag, which BoardFactory
        // checks, and the registry entry.
        host->SetSeenTutorial(true);
        host->RegistryWriteBoolean(FtueKey::kSeenTutorial, true);
        host->SetGameState(kStateMainMenu);
        tap();
    };
    actions.tutorial = [report, intoRound, tap] {
        report(1, 1);
        intoRound();
        tap();
    };
    actions.proceed = [host, report] {
        host->SetGameState(kStateMainMenu);
        host->RegistryWriteBoolean(FtueKey::kSeenTutorial, true);
        report(8, 0);
        // Ends the tutorial-round mark that BoardFactory set when it created the board.
        host->SetTutorialRound(false);
    };
    actions.replay = [host, report, intoRound] {
        report(8, 1);
        // Has to come before the round starts: with the seen flag still set, BoardFactory would
        // return null and the replayed round would not be a tutorial.
        host->SetSeenTutorial(false);
        intoRound();
    };
    // The skip button (not the back key) taps a second time and tells the tracking.
    actions.skipTapped = [host, tap] {
        tap();
        host->TrackTutorialStep("TUTORIAL SKIP");
    };
    return actions;
}

} // namespace Tavo
