// The flow builders: one branch per flow name, each writing the flow's cancel views and steps by
// hand. What a step shows (message, box, scrim) comes from the flow files' configuration list of
// the flow; step i of a table takes element i of that list, or the built-in defaults past its end.
// Step functions reach screens only through IFtueFlowScreens, by view name, when they run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    const FTUEStepConfigData* Config(int index) const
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
    std::vector<const FTUEStepConfigData*> m_configs;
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
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_MESSAGE, FtueMessage::kTutorialActionDone, -1, board(5));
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
    FTUEFlow* f = &flow;
    flow.AddCancelView("MainMenu");
    w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, [m, f] {
        m->Host().ClearEquippedBoosts();
        for (const char* boost : {"ExtraTime", "Multiplier", "Mystery", "Detonator"})
            f->AddTarget("BoostLoadOutView", boost, FTUE_ARROW_NONE);
    });
    w.Step("BoostLoadOutView", 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 1);
    w.Step({}, 0, FTUE_STEP_BLOCK_ON_NONE, 0, -1, [m, s] {
        m->boostUpgradeRewardGranted = true;
        ShowBoostUpgradeShards(m, s);
    });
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
        const bool fourth = n == "Boost_4_Unlock";
        w.Step("BoostLoadOutView", FtueMessage::kBoostAnimationEnded, FTUE_STEP_BLOCK_ON_TAP_B, 0, 0,
               w.Target("BoostLoadOutView", fourth ? "Detonator" : "Multiplier",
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
    } else if (NameIs(n, {"WhatsNew_MessageCenter", "WhatsNew_MessageCenter_Existing"})) {
        IFtueFlowScreens* s = &Screens();
        w.Step({}, 0, FTUE_STEP_BLOCK_ON_TAP_A, 0, 0, [s] { s->ShowPopup("whatsNew"); });
    }
    return flow;
}

} // namespace Tavo
