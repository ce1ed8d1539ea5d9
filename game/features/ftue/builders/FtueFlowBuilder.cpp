// The flow builders: one branch per flow name, each writing the flow's cancel views and steps by
// hand. What a step shows (message, box, scrim) comes from the flow files' configuration list of
// the flow; step i of a table takes element i of that list, or the built-in defaults past its end.
// Step functions reach screens only through IFtueFlowScreens, by view name, when they run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/features/ftue/builders/FtueMessageFormat.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace Tavo {

namespace {

constexpr int32_t kGameStateRound = 8;

class FlowWriter {
public:
    FlowWriter(FTUEManager& manager, FTUEFlow& flow) : m_manager(manager), m_flow(flow)
    {
        if (const FtueStepConfigList* list = manager.GetStepConfigs(flow.GetName()))
            for (const auto& config : *list) m_configs.push_back(config.get());
    }

    // The records stay the manager's: a flow that formats a message changes it for later builds too.
    FTUEStepConfigData* Config(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_configs.size() ? m_configs[static_cast<size_t>(index)] : nullptr;
    }

    void Custom(FTUEFlow::CUSTOM_STEPS kind, int32_t start = 0, const std::string& view = {})
    {
        IFtueFlowScreens* screens = &m_manager.Screens();
        m_flow.AddStepHelper(kind, start, view, [screens] { return screens->GetScrim(); });
    }

    // config -1: none.
    void Step(const std::string& view, int32_t start, FTUE_STEP_BLOCK_ON blockOn, int32_t end, int config,
              FtueStepFunction onShow = {}, FtueStepFunction onComplete = {}, FtueStepFunction onBegin = {})
    {
        m_flow.AddStepHelper(view, start, blockOn, end, std::move(onShow), std::move(onComplete), Config(config), -1,
                             std::move(onBegin));
    }

    FtueStepFunction Target(const std::string& view, const std::string& widget, FTUE_ARROW arrow)
    {
        FTUEFlow* flow = &m_flow;
        return [flow, view, widget, arrow] { flow->AddTarget(view, widget, arrow); };
    }

private:
    FTUEManager& m_manager;
    FTUEFlow& m_flow;
    std::vector<FTUEStepConfigData*> m_configs;
};

bool NameIs(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

void BuildWelcome(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    FTUEFlow* f = &flow;
    w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_CLEAR_SCRIM);
    w.Step("TutorialView", 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, [m, f] {
        // SKIP skips the first, scripted round only: the player still gets the second, which
        // teaches blazing speed, and the main menu after it. The screen's own skip (its back key)
        // still goes to the main menu.
        m->Screens().SetClickHandler("TutorialView", "btn_skip", [m] {
            m->ReportFlowEvent(FTUEManager::kSkipped, "SandboxGame");
            m->pendingFlowName = "BlazingSpeedGame";
            m->Host().SetGameState(kGameStateRound);
            m->Screens().PlaySound("Play_generic_tap");
        });
        f->AddTarget("TutorialView", "btn_tutorial", FTUE_ARROW_NONE);
        f->AddTarget("TutorialView", "btn_skip", FTUE_ARROW_NONE);
    });
}

void BuildSandboxGame(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    s->SetInGameElementVisible(0, false);
    s->SetInGameElementVisible(2, false);
    const bool seenTutorial = manager.Host().RegistryReadBoolean(FtueKey::kSeenTutorial, false);
    auto board = [s](int32_t step) { return [s, step] { s->SetTutorialBoardStep(step); }; };

    w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_CLEAR_SCRIM);
    w.Custom(FTUEFlow::CUSTOM_STEP_HIDE_SCRIM, FtueMessage::kCountdownEnded);
    for (int step = 0; step < 4; ++step)
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_ACTION, 0, step, board(step));
    w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_SCRIM);
    FtueStepFunction hint = w.Target("GameUI", "Button_Hint", FTUE_ARROW_BOTTOM);
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 4, [s, hint] {
        s->SetTutorialBoardStep(4);
        hint();
    });
    w.Custom(FTUEFlow::CUSTOM_STEP_HIDE_SCRIM);
    // The free move: the board points at a move as the hint would, and the flow's seventh
    // message, where the flows have one, says that any match goes on.
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kTutorialActionDone, 6, board(5));
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 5, board(6), [s] {
        s->SetTutorialBoardStep(7);
        s->SetInGameElementVisible(0, true);
    });
    w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_SCRIM, FtueMessage::kSceneShown, "GameEnd");
    if (seenTutorial) {
        // A player replaying the tutorial gets the sandbox round again from play-again.
        w.Step("GameEnd", 0, FTUE_STEP_BLOCK_ON_NONE, 0, -1, [m, s] {
            m->Host().SetSeenTutorial(true);
            m->Host().SetTutorialRound(false);
            s->SetClickHandler("GameEnd", "Btn_PlayAgain", [m, s] {
                m->Host().SetSeenTutorial(false);
                m->pendingFlowName = "SandboxGame";
                m->Host().SetGameState(kGameStateRound);
                s->PlaySound("Play_generic_tap");
            });
        });
        return;
    }
    w.Step("GameEnd", 0, FTUE_STEP_BLOCK_ON_NONE, 0, -1, [m, s] {
        s->SetButtonLabel("GameEnd", "Btn_PlayAgain", "CONTINUE");
        s->SetClickHandler("GameEnd", "Btn_PlayAgain", [m, s] {
            m->Dispatcher().Send(FtueMessage::kCurrencyPanelDecide);
            m->Host().SetSeenTutorial(false);
            m->pendingFlowName = "BlazingSpeedGame";
            m->Host().SetGameState(kGameStateRound);
            s->PlaySound("Play_generic_tap");
        });
    });
    w.Step("GameEnd", FtueMessage::kPostGamePanelExpanded, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1,
           w.Target("GameEnd", "Btn_PlayAgain", FTUE_ARROW_RIGHT));
}

void BuildBlazingSpeedGame(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    flow.AddCancelView("MainMenu");
    FtueStepFunction meterTarget = w.Target("GameUI", "Image_BlazingSpeedBG", FTUE_ARROW_NONE);
    FtueStepFunction meterShown = [s, meterTarget] {
        s->SetPlayEnabled(false);
        s->RefreshBlazingSpeedMeter();
        meterTarget();
    };
    FtueStepFunction playStarted = [s] { s->SetPlayEnabled(true); };
    w.Step("GameUI", 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0,
           [s] {
               s->SetInGameElementVisible(0, false);
               s->SetInGameElementVisible(2, true);
               s->SetTutorialBoardStep(8);
               s->SetPlayEnabled(false);
           },
           playStarted);
    w.Step("GameUI", FtueMessage::kTutorialActionDone, FTUE_STEP_BLOCK_ON_TAP_A, 0, 1, meterShown, playStarted);
    w.Step({}, FtueMessage::kTutorialActionDone, FTUE_STEP_BLOCK_ON_TAP_A, 0, 2, meterShown, [s] {
        s->SetInGameElementVisible(0, true);
        s->SetTutorialBoardStep(9);
        s->SetPlayEnabled(true);
    });
    FtueStepFunction home = w.Target("GameEnd", "Btn_Home", FTUE_ARROW_BOTTOM);
    w.Step("GameEnd", FtueMessage::kPostGamePanelExpanded, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1, [m, home] {
        m->Host().RegistryWriteBoolean(FtueKey::kSeenTutorial, true);
        m->Host().SetSeenTutorial(true);
        m->Host().SetTutorialRound(false);
        home();
    });
}

// The boost upgrade's shards fly and the panel shows them now; the manager pays them once, when
// the flow completes right after this step.
void ShowBoostUpgradeShards(FTUEManager* m, IFtueFlowScreens* s)
{
    s->PlayCurrencyTrail(10, kBoostUpgradeRewardCurrency);
    if (m->Host().GetProfileBool(FtueKey::kBoostUpgradeRewardPaid, false)) return;
    CLCurrencyPanel::BalanceChange display{
        kBoostUpgradeRewardCurrency,
        m->Host().GetDisplayedCurrency(kBoostUpgradeRewardCurrency) + kBoostUpgradeRewardAmount, true};
    m->Dispatcher().Send(FtueMessage::kCurrencyDisplayChanged, &display);
}

// Adds a screen's numbered target as a widget target when the screen has it.
FtueStepFunction AddNumbered(IFtueFlowScreens* s, FTUEFlow* f, const char* view, int32_t index, FTUE_ARROW arrow)
{
    const std::string name = view;
    return [s, f, name, index, arrow] {
        if (cocos2d::ui::Widget* widget = s->GetTargetWidget(name, index))
            f->AddTarget(widget, arrow);
    };
}

void BuildBoostUpgradeReward(FTUEManager& manager, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0,
           [s] { s->SetWidgetEnabled("BoostLoadOutView", "Btn_Play", false); });
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_NONE, 0, -1, [m, s] {
        s->SetWidgetEnabled("BoostLoadOutView", "Btn_Play", true);
        ShowBoostUpgradeShards(m, s);
    });
}

// The classic boosts shown to a returning player, then the same shards as the new player's boost
// upgrade reward (paid once, when the flow completes; see PayBoostUpgradeRewardOnce).
void BuildAllClassicBoostsUnlocked(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    flow.AddCancelView("MainMenu");
    // The load-out's grid cards have no names to find them by: they are its numbered targets, 1
    // the ExtraTime, 2 the Multiplier, 3 the Mystery and 4 the Detonator. The slots are emptied
    // first and shown so afterwards (refreshing them leaves the grid's cards as they are).
    std::vector<FtueStepFunction> cards;
    for (int32_t target = 1; target <= 4; ++target)
        cards.push_back(AddNumbered(s, &flow, "BoostLoadOutView", target, FTUE_ARROW_NONE));
    w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, [m, s, cards] {
        m->Host().ClearEquippedBoosts();
        for (const FtueStepFunction& card : cards)
            card();
        s->RefreshLoadOut(false);
    });
    w.Step("BoostLoadOutView", 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 1);
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_NONE, 0, -1, [m, s] {
        m->boostUpgradeRewardGranted = true;
        ShowBoostUpgradeShards(m, s);
    });
}

// ---- rare dudu and the first boosts ------------------------------------------------------------

// The tutorial gem granted on a temporary inventory, picked in the inventory popup, then the play
// button (new players) or the first boost (returning players, whose flow goes on with it).
void AddRareGemGrantSteps(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w, bool refreshFirst)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, [m, s, f, refreshFirst] {
        if (refreshFirst) s->RefreshLoadOut(false);
        f->AddTarget("BoostLoadOutView", "Btn_RGEquip", FTUE_ARROW_RIGHT);
        m->Host().GrantTutorialRareGem(m->tutorialRareGemId);
    });
    w.Step("Inventory", FtueMessage::kPopupShown, FTUE_STEP_BLOCK_ON_TAP_B, 0, 1, [m, s, f] {
        if (cocos2d::ui::Widget* item = s->GetInventoryGrantWidget(m->tutorialRareGemId)) f->AddTarget(item, FTUE_ARROW_RIGHT);
    });
}

// The boost card's use button, the play button, then the first console slot in the round with
// the round paused until the tap.
void AddFirstBoostUseSteps(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w, int roundConfig)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_CLEAR_SCRIM);
    w.Step({}, FtueMessage::kBoostCardOpenEnded, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1,
           AddNumbered(s, f, "BoostOpenCard", 0, FTUE_ARROW_BOTTOM));
    w.Step({}, FtueMessage::kBoostMovedToSlot, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1,
           w.Target("BoostLoadOutView", "Btn_Play", FTUE_ARROW_RIGHT));
    FtueStepFunction slot = AddNumbered(s, f, "BoostConsole", 0, FTUE_ARROW_RIGHT);
    w.Step({}, FtueMessage::kPlayOn, FTUE_STEP_BLOCK_ON_TAP_B, 0, roundConfig,
           [m, s, slot] {
               m->Host().UseTemporaryInventory(false);
               slot();
               s->SetRoundPaused(true);
           },
           [s] { s->SetRoundPaused(false); });
}

void BuildRareGemUnlocked(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    AddRareGemGrantSteps(manager, flow, w, false);
    w.Step("Inventory", FtueMessage::kPopupClosed, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1,
           w.Target("BoostLoadOutView", "Btn_Play", FTUE_ARROW_RIGHT));
    w.Step("GameUI", FtueMessage::kSceneShown, FTUE_STEP_BLOCK_ON_NONE, 0, -1,
           [m] { m->Host().UseTemporaryInventory(false); });
}

void BuildBoost1Equip(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    flow.AddCancelView("MainMenu");
    w.Step("BoostLoadOutView", 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, [m, s] {
        m->Host().UseTemporaryInventory(true);
        m->Host().EquipTutorialRareGem(m->tutorialRareGemId);
        s->RefreshLoadOut(true);
    });
    FtueStepFunction slot = AddNumbered(s, f, "BoostLoadOutView", 8, FTUE_ARROW_NONE);
    FtueStepFunction scrambler = AddNumbered(s, f, "BoostLoadOutView", 0, FTUE_ARROW_RIGHT);
    w.Step("BoostLoadOutView", 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 1, [s, slot, scrambler] {
        slot();
        scrambler();
        s->RefreshLoadOut(false);
    });
    AddFirstBoostUseSteps(manager, flow, w, 2);
}

// The returning player's twin: the gem granted and picked, the first boost equipped and used.
// A returning player's load-out may be full (boosts kept from earlier rounds, or the first
// load-out's picks): the Scrambler's USE would then ask for a slot to replace and never move the
// card into one, which the next step waits for. The lesson points at the first slot as the
// Scrambler's place, so it empties that slot first.
void BuildBoost1AndRareGemExisting(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    flow.AddCancelView("MainMenu");
    AddRareGemGrantSteps(manager, flow, w, true);
    FtueStepFunction slot = AddNumbered(s, f, "BoostLoadOutView", 8, FTUE_ARROW_NONE);
    FtueStepFunction scrambler = AddNumbered(s, f, "BoostLoadOutView", 0, FTUE_ARROW_RIGHT);
    w.Step("Inventory", FtueMessage::kPopupClosed, FTUE_STEP_BLOCK_ON_TAP_B, 0, 2, [m, s, slot, scrambler] {
        m->Host().ClearFirstBoostSlotFor("Scrambler");
        slot();
        scrambler();
        s->RefreshLoadOut(false);
    });
    AddFirstBoostUseSteps(manager, flow, w, 3);
}

// A newly unlocked boost: out of its slot, then pointed out on the load-out.
void BuildBoostUnlock(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w, const char* boost, int32_t target)
{
    FTUEManager* m = &manager;
    FtueStepFunction element = AddNumbered(&manager.Screens(), &flow, "BoostLoadOutView", target, FTUE_ARROW_RIGHT);
    const std::string name = boost;
    w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, [m, name, element] {
        m->Host().UnequipBoost(name);
        element();
    });
}

// The boost in its console slot once the round runs; the round waits for the tap.
void BuildBoostEquip(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w, int32_t consoleSlot)
{
    IFtueFlowScreens* s = &manager.Screens();
    FtueStepFunction slot = AddNumbered(s, &flow, "BoostConsole", consoleSlot, FTUE_ARROW_NONE);
    // Play already on: switching it on again posts 93 now, which shows the step at once.
    FtueStepFunction begin = [s] {
        if (s->IsPlayEnabled()) s->SetPlayEnabled(true);
    };
    w.Step({}, FtueMessage::kPlayOn, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0,
           [s, slot] {
               slot();
               s->SetRoundPaused(true);
           },
           [s] { s->SetRoundPaused(false); }, begin);
}

// ---- chests and tournaments ---------------------------------------------------------------------

void BuildFreeMysteryChest(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    // The quest board opened over the lesson (from a toaster's link, say, which closes what is open
    // first and so lets the lesson start on the bare menu) would cover it: the lesson gives way and
    // starts again when the board has gone.
    for (const char* view : {"HarvestView", "BoostLoadOutView", "GameUI", "VKQScene"})
        flow.AddCancelView(view);
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("BG", "Btn_Store", FTUE_ARROW_BOTTOM));
    // Shown by any popup that finishes showing after the first step.
    w.Step("Store", FtueMessage::kPopupShownEnded, FTUE_STEP_BLOCK_ON_TAP_B, 0, 1,
           AddNumbered(s, f, "Store", 0, FTUE_ARROW_RIGHT));
    FtueStepFunction product = AddNumbered(s, f, "Store", 1, FTUE_ARROW_NONE);
    FtueStepFunction buy = AddNumbered(s, f, "Store", 2, FTUE_ARROW_BOTTOM);
    FtueStepFunction price = AddNumbered(s, f, "Store", 3, FTUE_ARROW_NONE);
    // Already built: the step need not wait for the tab to rebuild.
    FtueStepFunction begin = [m, s] {
        if (s->GetTargetWidget("Store", 1)) m->Dispatcher().Send(FtueMessage::kStoreTabBuilt);
    };
    w.Step({}, FtueMessage::kStoreTabBuilt, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1,
           [product, buy, price] {
               product();
               buy();
               price();
           },
           {}, begin);
    FtueStepFunction chestBuy = AddNumbered(s, f, "ChestInfo", 1, FTUE_ARROW_RIGHT);
    FtueStepFunction chestPrice = AddNumbered(s, f, "ChestInfo", 2, FTUE_ARROW_NONE);
    w.Step("ChestInfo", FtueMessage::kPopupShown, FTUE_STEP_BLOCK_ON_TAP_B, 0, -1, [s, chestBuy, chestPrice] {
        // The chest's popup stays open until the free chest is taken.
        s->SetWidgetEnabled("ChestInfo", "ButtonClose", false);
        chestBuy();
        chestPrice();
    });
}

void BuildTournamentsUnlocked(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    for (const char* view : {"HarvestView", "BoostLoadOutView", "GameUI"}) flow.AddCancelView(view);
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kTournamentUnlockAnimationEnded, 0, [m] {
        m->Host().SetSpinBoardAutoOpen(false);
        m->Dispatcher().Send(FtueMessage::kTournamentUnlockAnimation);
    });
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 1,
           [m, s, f] {
               m->Host().TrackTourAction("FTUE_TOUR_ANIM_COMPLETE", "TOURNAMENT_FTUE");
               cocos2d::ui::Widget* panel = s->GetTargetWidget("PlayMode", 1);
               if (!panel) return;
               auto anim = std::make_shared<FTUEAnimData>();
               anim->animationName = "animation_Unlocked";
               anim->timelineFile = s->GetPlayModeLayout();
               anim->loop = true;
               f->AddTarget(panel, FTUE_ARROW_RIGHT, anim);
           },
           [m, s] {
               m->Host().TrackTourAction("FTUE_TOUR_BUTTON_CLICK", "MAIN_MENU");
               s->ShowPopup("TournamentHelp");
               s->ScrollMainMenuToPage(1);
           });
}

// ---- spin boards --------------------------------------------------------------------------------

// Message 62 after `seconds`, under the scheduler key the spin-board steps share.
FtueStepFunction ActionAfter(FTUEManager* m, float seconds)
{
    return [m, seconds] {
        m->Screens().ScheduleOnce("delay1Sec", seconds, [m] { m->Dispatcher().Send(FtueMessage::kTutorialActionDone); });
    };
}

void SetPremiumStep(int32_t count)
{
    if (FTUEManager* manager = FTUEManager::GetInstance()) manager->premiumBoardStepCount = count;
}

void BuildRegularSpinBoard(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    IFtueHost& host = manager.Host();
    flow.AddCancelView("MainMenu");
    const int32_t claimed = host.GetRegularBoardClaimedCells();
    const bool existing = flow.GetName() == "Regular_SpinBoard_Existing";
    FtueStepFunction claim = AddNumbered(s, f, "SpinBoard", 0, FTUE_ARROW_RIGHT);
    if (claimed == 0) {
        int32_t start = FtueMessage::kSpinAnimationEnded;
        if (existing) {
            w.Step("SpinBoard", 0, FTUE_STEP_BLOCK_ON_NONE, 0, 0, [s] { s->ShowPopup("SpinBoardWhatsNew"); });
            start = FtueMessage::kSpinWhatsNewClosed;
        }
        const int32_t reward = host.GetFtueSpinReward();
        if (reward > 0 && host.GetSpinTotal() >= reward) {
            if (FTUEStepConfigData* config = w.Config(1)) config->message = FormatFtueCount(config->message, reward, 128);
            w.Step("SpinBoard", start, FTUE_STEP_BLOCK_ON_TAP_B, 0, 1,
                   [s, f] {
                       s->ShowPopup("SpinBoardFTUEReward");
                       if (cocos2d::ui::Widget* text = s->GetTargetWidget("SpinBoard", 3, true)) f->AddTarget(text, FTUE_ARROW_NONE);
                   },
                   [s] { s->ClosePopup("SpinBoardFTUEReward"); });
        }
    }
    w.Step("SpinBoard", claimed == 0 ? 0 : FtueMessage::kSpinAnimationEnded, FTUE_STEP_BLOCK_ON_ACTION, 0, 0,
           ActionAfter(m, 1.0f));
    if (claimed == 0) {
        w.Step("SpinBoard", 0, FTUE_STEP_BLOCK_ON_TAP_B, FtueMessage::kSpinPageChanged, 2, claim);
        FtueStepFunction left = AddNumbered(s, f, "SpinBoard", 4, FTUE_ARROW_NONE);
        FtueStepFunction right = AddNumbered(s, f, "SpinBoard", 5, FTUE_ARROW_NONE);
        w.Step("SpinBoard", FtueMessage::kSpinTileEffectEnded, FTUE_STEP_BLOCK_ON_ACTION, 0, 3,
               [m, s, left, right] {
                   left();
                   right();
                   s->ScheduleOnce("delayFrenzyAnimation", 0.1f, [m, s] {
                       const auto done = [m] { m->Dispatcher().Send(FtueMessage::kTutorialActionDone); };
                       // Copies without a fill bar to animate (the meters drawn by pictures of
                       // their own) must not hold the tutorial on this step.
                       if (!s->FillFrenzyMeters(done)) done();
                   });
               },
               [] { SetPremiumStep(1); });
    }
    if (claimed == 1)
        if (FTUEStepConfigData* config = w.Config(4)) config->hasIntro = true;
    if (claimed <= 1) w.Step("SpinBoard", 0, FTUE_STEP_BLOCK_ON_TAP_B, FtueMessage::kSpinPageChanged, 4, claim);
    w.Step("SpinBoard", claimed <= 1 ? FtueMessage::kSpinFrenzyRefreshed : 0, FTUE_STEP_BLOCK_ON_TAP_B,
           FtueMessage::kSpinPageChanged, 5, claim, [] { SetPremiumStep(2); });
    w.Step("SpinBoard", FtueMessage::kSpinFrenzyRefreshed, FTUE_STEP_BLOCK_ON_ACTION, 0, 0, ActionAfter(m, 0.1f),
           [] { SetPremiumStep(3); });
}

void BuildPremiumSpinBoard(FTUEManager& manager, FTUEFlow& flow, FlowWriter& w)
{
    FTUEManager* m = &manager;
    IFtueFlowScreens* s = &manager.Screens();
    FTUEFlow* f = &flow;
    flow.AddCancelView("MainMenu");
    const int32_t n = manager.premiumBoardStepCount;
    int32_t frenzySteps = 0;
    int32_t start = 0;
    if (s->HasSpinBoard()) {
        if (n >= 1 && n <= 6)
            frenzySteps = 7 - n;
        else if (s->IsSpinBoardAnimationPlaying())
            start = FtueMessage::kSpinAnimationEnded;
        else if (n < 7)
            frenzySteps = 7 - n;
    }
    for (int32_t i = 0; i < frenzySteps; ++i)
        w.Step("SpinBoard", FtueMessage::kSpinFrenzyRefreshed, FTUE_STEP_BLOCK_ON_ACTION, 0, 1, ActionAfter(m, 0.1f),
               [] {
                   if (FTUEManager* manager = FTUEManager::GetInstance()) ++manager->premiumBoardStepCount;
               });
    // The popup's own 156 arrives while this step is current; the posted one starts the next.
    w.Step("SpinBoard", start, FTUE_STEP_BLOCK_ON_NONE, 0, 1, {}, [m, s] {
        s->RefreshPremiumButton();
        if (s->IsTargetUsable("SpinBoard", 1)) m->Dispatcher().Post(FtueMessage::kSpinPremiumSwitchShown);
    });
    w.Step("SpinBoard", FtueMessage::kSpinPremiumSwitchShown, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0,
           AddNumbered(s, f, "SpinBoard", 1, FTUE_ARROW_NONE));
    w.Step("SpinBoard", 0, FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kSpinAnimationEnded, 1);
    const int32_t minutes = manager.Host().GetPremiumBoardMinutes();
    if (minutes >= 0)
        if (FTUEStepConfigData* config = w.Config(2)) config->message = FormatFtueCount(config->message, minutes / 60, 0);
    w.Step("SpinBoard", 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 2, AddNumbered(s, f, "SpinBoard", 2, FTUE_ARROW_RIGHT));
    w.Step("SpinBoard", FtueMessage::kSpinBoardReopen, FTUE_STEP_BLOCK_ON_NONE, 0, 1);
}

} // namespace

std::unique_ptr<FTUEFlow> FTUEManager::CreateFTUEFlowForFlowName(const std::string& flowName)
{
    auto flow = std::make_unique<FTUEFlow>(flowName);
    FlowWriter w(*this, *flow);
    const std::string& n = flowName;
    if (n == "Welcome") {
        BuildWelcome(*this, *flow, w);
    } else if (n == "SandboxGame") {
        BuildSandboxGame(*this, *flow, w);
    } else if (n == "BlazingSpeedGame") {
        BuildBlazingSpeedGame(*this, *flow, w);
    } else if (n == "TieBreaker") {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0);
    } else if (n == "LeaderboardUnlocked") {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, w.Target("MainMenu", "Layer_Leaderboard", FTUE_ARROW_NONE));
    } else if (n == "RG_Inventory") {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("MainMenu", "Btn_Inventory", FTUE_ARROW_NONE));
    } else if (n == "Daily_Spin_Unlocked") {
        IFtueFlowScreens* s = &Screens();
        FtueStepFunction panel = w.Target("MainMenu", "Panel_DailySpin", FTUE_ARROW_RIGHT);
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, [s, panel] {
            s->SetWidgetVisible("MainMenu", "Alert_DS", true);
            panel();
        });
    } else if (NameIs(n, {"Boost_4_Unlock", "Boost_5_Unlock"})) {
        // The boost's card on the load-out (the grid's cards have no names to find them by): the
        // Detonator's with the arrow on its left, the Multiplier's on its right. A tap on it opens
        // the boost's unlock.
        const bool fourth = n == "Boost_4_Unlock";
        w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0,
               AddNumbered(&Screens(), flow.get(), "BoostLoadOutView", fourth ? 4 : 2,
                           fourth ? FTUE_ARROW_LEFT : FTUE_ARROW_RIGHT));
    } else if (n == "Daily_Challenge_Unlocked") {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("MainMenu", "Btn_DC", FTUE_ARROW_NONE));
    } else if (n == "Events_Unlocked") {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, w.Target("MainMenu", "Btn_Events", FTUE_ARROW_NONE));
    } else if (n == "Boost_Upgrade_Reward") {
        BuildBoostUpgradeReward(*this, w);
    } else if (NameIs(n, {"Boost_Upgrade_Currency2_Intro", "BoostUpgradeCurrency2_Existing"})) {
        w.Step("BoostLoadOutView", 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0);
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 1, w.Target("CurrencyPanel", "PanelShards", FTUE_ARROW_NONE));
    } else if (NameIs(n, {"VKQ_Unlocked", "VKQ_Unlocked_Existing"})) {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("MainMenu", "Btn_VKQ", FTUE_ARROW_RIGHT));
        w.Step("VKQFTUE", 0, FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kPopupClosedUnhandled, -1);
    } else if (n == "QuickPlay_Existing") {
        w.Step("MainMenu", 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("MainMenu", "Btn_Play", FTUE_ARROW_RIGHT));
    } else if (n == "LandingPageButtons_Existing") {
        // Each button is pointed out in turn and enabled when its own step completes.
        IFtueFlowScreens* s = &Screens();
        flow->AddCancelView("BoostLoadOutView");
        int config = 0;
        for (const char* button : {"Btn_Inventory", "Btn_DC", "Btn_DS", "Btn_Events"}) {
            const std::string name = button;
            w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, config++, w.Target("MainMenu", name, FTUE_ARROW_NONE),
                   [s, name] { s->SetWidgetEnabled("MainMenu", name, true); });
        }
    } else if (n == "SpinBoard_Existing") {
        flow->AddCancelView("SpinBoard");
        w.Step("MainMenu", 0, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0, w.Target("MainMenu", "Panel_DailySpin", FTUE_ARROW_RIGHT));
    } else if (n == "AllClassicBoostsUnlocked_Existing") {
        BuildAllClassicBoostsUnlocked(*this, *flow, w);
    } else if (n == "RareGemUnlocked") {
        BuildRareGemUnlocked(*this, *flow, w);
    } else if (NameIs(n, {"RareGemUnequipTip", "RareGemUnequipTip_Existing"})) {
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, w.Target("BoostLoadOutView", "Btn_RGEquip", FTUE_ARROW_NONE));
    } else if (n == "Boost_1_Equip") {
        BuildBoost1Equip(*this, *flow, w);
    } else if (n == "Boost1AndRGEquipAndUse_Existing") {
        BuildBoost1AndRareGemExisting(*this, *flow, w);
    } else if (NameIs(n, {"NinePickerCurrency3", "Currency3Introduction_Existing"})) {
        flow->AddCancelView("HarvestView");
        flow->AddCancelView("MainMenu");
        w.Custom(FTUEFlow::CUSTOM_STEP_SHOW_CLEAR_SCRIM);
        w.Step({}, FtueMessage::kGameEndShardsShown, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0,
               AddNumbered(&Screens(), flow.get(), "GameEnd", 2, FTUE_ARROW_NONE));
    } else if (n == "Boost_2_Unlock") {
        BuildBoostUnlock(*this, *flow, w, "ExtraTime", 1);
    } else if (n == "Boost_3_Unlock") {
        BuildBoostUnlock(*this, *flow, w, "Mystery", 3);
    } else if (n == "Boost_2_Equip") {
        BuildBoostEquip(*this, *flow, w, 3);
    } else if (n == "Boost_3_Equip") {
        BuildBoostEquip(*this, *flow, w, 4);
    } else if (NameIs(n, {"Free_Mystery_Chest", "FreeMysteryChest_Existing"})) {
        BuildFreeMysteryChest(*this, *flow, w);
    } else if (NameIs(n, {"Tournaments_Unlocked", "Tournaments_Unlocked_Existing"})) {
        BuildTournamentsUnlocked(*this, *flow, w);
    } else if (NameIs(n, {"Regular_SpinBoard", "Regular_SpinBoard_Existing"})) {
        BuildRegularSpinBoard(*this, *flow, w);
    } else if (NameIs(n, {"Premium_SpinBoard", "Premium_SpinBoard_Existing"})) {
        BuildPremiumSpinBoard(*this, *flow, w);
    } else if (NameIs(n, {"WhatsNew_MessageCenter", "WhatsNew_MessageCenter_Existing"})) {
        IFtueFlowScreens* s = &Screens();
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, [s] { s->ShowPopup("whatsNew"); });
    }
    return flow;
}

} // namespace Tavo
