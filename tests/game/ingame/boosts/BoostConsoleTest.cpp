// The boost console of the in-game display: on message 95 it binds its three slot views to the
// boosts of the in-round slots, answers the tutorial's slot widgets, presses a slot by boost name
// and relays the boost logic's broadcasts to the slot showing the boost.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/actions/ActionNode.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace boost_console_test {

// Minimal display host that offers no board and reports no replay. The fixture passes its address
// in the view data for "GameUI", so it has to live as long as that view does.
class HostStandIn : public Tavo::IInGameHudHost {
public:
    Tavo::GemBoard* GetBoard() const override { return nullptr; }
    bool IsReplay() const override { return false; }
    void CreateBoard(const Tavo::TRect<int>&) override {}
    void PlaceBoardPoints(const Tavo::HudBoardPoints&) override {}
};

// The in-round slots as the boost manager would answer them.
class SlotSource : public Tavo::IInRoundBoostSource {
public:
    // One entry for each of the three slots. Tests replace the whole vector and keep three
    // entries, since the getter indexes it without a range check.
    std::vector<std::string> names{"", "", ""};
    std::map<std::string, KruspCore::BoostV2*> boosts;
    std::string GetInRoundBoostName(int32_t slot) const override { return names[static_cast<size_t>(slot)]; }
    // A name with no entry in the map yields null rather than a failure, which is how a slot can
    // end up without a boost.
    KruspCore::BoostV2* FindRoundBoost(const std::string& name) const override
    {
        auto found = boosts.find(name);
        return found == boosts.end() ? nullptr : found->second;
    }
};

// Condition node whose Execute hands back the address of its own boolean member, set to true. The
// result belongs to the node, so the node must outlive whatever evaluates it.
class AlwaysHolds : public KruspCore::ActionNode {
public:
    KruspCore::ProcessableNode* Execute() override { return &m_yes; }

private:
    KruspCore::BooleanDataTypeNode m_yes{true};
};

class BoostConsoleTest : public ScreenTest {
protected:
    // Order matters here: the base fixture, deletion helper and readers come first, then the scene
    // is opened, and after that the views are looked up and the boosts prepared.
    void SetUp() override
    {
        ScreenTest::SetUp();
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        RegisterInGameUIReaders();
        // The services are global, so they are reset here and again in TearDown to keep one test's
        // settings out of the next.
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("GameUI", "Scene_Game/Scene_GameUI.csb", "SplashState"),
            ViewJson("GameView", "Scene_Game/Scene_GameView.csb", "SplashState", R"("zDepth":"Far")"),
        }));
        manager->GoToScene("GameUI", false, std::make_shared<Tavo::InGameHudViewData>(&host));
        Frames(3);
        // Both lookups leave null instead of crashing when the view is of another type, so each
        // test asserts on the console before using it.
        hud = dynamic_cast<CSInGameUI*>(manager->GetView("GameUI")->root);
        console = hud ? dynamic_cast<CLInGameBoostConsole*>(hud->FindTutorialNode(3)) : nullptr;
        for (KruspCore::BoostV2* boost : {&extra, &scrambler}) {
            // Both boosts share the one condition node, so a click trigger is allowed for either
            // of them whenever a tap reaches it.
            boost->SetActivationNodes({{KruspCore::kTriggerClick, {&holds}}});
            source.boosts[boost == &extra ? "ExtraTime" : "Scrambler"] = boost;
        }
        extra.SetId("ExtraTime");
        scrambler.SetId("Scrambler");
        // Uses left make the scrambler's slot active, where a tap reaches the boost.
        scrambler.SetParameterNodes({&usageCount, &used});
        // No slot is bound yet; a test first fills in the names and then sends the message or
        // calls the setup itself.
        CLInGameBoostConsole::SetBoostSource(&source);
    }
    void TearDown() override
    {
        // The views are emptied while the boosts and the source still exist, because a bound view
        // points at its boost and is registered as its listener.
        if (console != nullptr) {
            for (int32_t i = 0; i < 3; ++i) {
                if (CLInGameBoostView* view = console->GetSlotView(i)) view->Configure("", nullptr, nullptr);
            }
        }
        // The console keeps this pointer statically, so it would dangle once the fixture and its
        // source are destroyed.
        CLInGameBoostConsole::SetBoostSource(nullptr);
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        ScreenTest::TearDown();
    }

    HostStandIn host;
    SlotSource source;
    CSInGameUI* hud = nullptr;
    CLInGameBoostConsole* console = nullptr;
    AlwaysHolds holds;
    // Three uses allowed minus none made leaves three for the scrambler. The holders below point
    // at these value nodes, and members are destroyed in reverse order, so the boosts go first,
    // then the holders, then the values.
    KruspCore::NumberDataTypeNode usesAllowed{3};
    KruspCore::NumberDataTypeNode usesMade{0};
    KruspCore::ParameterHolderNode usageCount{"usageCount", &usesAllowed};
    KruspCore::ParameterHolderNode used{"currentUsageCount", &usesMade};
    KruspCore::BoostV2 extra{&KruspCore::KruspLogic::GetInstance()};
    KruspCore::BoostV2 scrambler{&KruspCore::KruspLogic::GetInstance()};
};

TEST_F(BoostConsoleTest, MessageNinetyFiveBindsTheSlotsToTheInRoundBoosts)
{
    ASSERT_NE(console, nullptr) << "the display's console comes from its own layout";
    // The names must be in place before the message is sent, because the binding reads them while
    // handling it.
    source.names = {"ExtraTime", "", "Scrambler"};
    QZ::Messaging::GetDispatcher()->Send(CLInGameBoostConsole::kMsgBoostsApplied);
    CLInGameBoostView* first = console->GetSlotView(0);
    CLInGameBoostView* second = console->GetSlotView(1);
    CLInGameBoostView* third = console->GetSlotView(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->GetBoost(), &extra);
    EXPECT_EQ(third->GetBoost(), &scrambler);
    EXPECT_TRUE(extra.HasFeedbackListener(first));
    EXPECT_TRUE(scrambler.HasFeedbackListener(third));
    // The empty slot shows no boost and listens to none.
    EXPECT_EQ(second->GetBoostName(), "");
    EXPECT_EQ(second->GetBoost(), nullptr);
    EXPECT_FALSE(extra.HasFeedbackListener(second));
    // Binding again keeps one subscription per view.
    EXPECT_EQ(console->SetupSlots(), 2);
    // A single removal must leave no subscription behind; a second one added by the repeated setup
    // would still show up in the check below. The listener is then put back so the view is bound
    // as before.
    extra.RemoveFeedbackListener(first);
    EXPECT_FALSE(extra.HasFeedbackListener(first));
    extra.AddFeedbackListener(first);

    EXPECT_EQ(console->FindSlotView("Scrambler"), third);
    EXPECT_EQ(console->FindSlotView("Mystery"), nullptr);
    // Tutorial targets: slots by number, then the slots of two boosts by name.
    EXPECT_EQ(console->GetFTUETargetWidget(0), first->GetSlotPanel(0));
    EXPECT_EQ(console->GetFTUETargetWidget(2), third->GetSlotPanel(0));
    // Target 3 lands on slot 0 because that slot shows ExtraTime here, while 4 and 7 find nothing
    // with this equipment.
    EXPECT_EQ(console->GetFTUETargetWidget(3), first->GetSlotPanel(0));
    EXPECT_EQ(console->GetFTUETargetWidget(4), nullptr);
    EXPECT_EQ(console->GetFTUETargetWidget(7), nullptr);
}

TEST_F(BoostConsoleTest, TheDisplayHasItsConsoleBindTheSlotsToTheInRoundBoosts)
{
    ASSERT_NE(console, nullptr);
    source.names = {"", "Scrambler", ""};
    // This goes through the display rather than the message, and the result counts the slots that
    // received a boost: one of three here.
    EXPECT_EQ(hud->FillBoostSlots(), 1);
    CLInGameBoostView* first = console->GetSlotView(0);
    CLInGameBoostView* second = console->GetSlotView(1);
    ASSERT_TRUE(first && second) << "the display's filling binds the console's slot views";
    EXPECT_EQ(second->GetBoost(), &scrambler);
    EXPECT_EQ(first->GetBoost(), nullptr);
}

TEST_F(BoostConsoleTest, PressingByNameTapsThatSlotOnly)
{
    ASSERT_NE(console, nullptr);
    source.names = {"Scrambler", "", ""};
    console->SetupSlots();
    // The count is compared with this starting value, so the two presses that match no slot must
    // leave it alone and the third must raise it by exactly one.
    const uint32_t before = scrambler.GetClickCount();
    console->PressBoostButton("ExtraTime");  // equipped in no slot
    console->PressBoostButton("");
    EXPECT_EQ(scrambler.GetClickCount(), before);
    EXPECT_EQ(extra.GetClickCount(), 0u);
    console->PressBoostButton("Scrambler");
    EXPECT_EQ(scrambler.GetClickCount(), before + 1);
}

TEST_F(BoostConsoleTest, ForcedStatesReachOnlyTheSlotShowingTheBoost)
{
    ASSERT_NE(console, nullptr);
    source.names = {"ExtraTime", "Scrambler", ""};
    console->SetupSlots();
    // The console hears the boost logic's broadcasts for every boost.
    const auto& handlers = KruspCore::KruspLogic::GetInstance().GetBoostLogic()->GetHandlers();
    // The search compares addresses, so it finds this very console among the registered handlers.
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), console), handlers.end());
    CLInGameBoostView* scramblerView = console->GetSlotView(1);
    const bool forcedBefore = scramblerView->IsForcedDisplay();
    // The handler is called directly with a name that no slot shows; the slot must keep the flag
    // it had before, whatever that was.
    console->OnBoostForceUIState("Mystery", true, "Disabled", "", "", 0, 0.0f);
    EXPECT_EQ(scramblerView->IsForcedDisplay(), forcedBefore);
    console->OnBoostForceUIState("Scrambler", true, "Disabled", "", "", 0, 0.0f);
    EXPECT_TRUE(scramblerView->IsForcedDisplay());
    EXPECT_FALSE(console->GetSlotView(0)->IsForcedDisplay());
    // A multiplier change with the display in place changes nothing for an empty slot.
    console->OnMultiplierChanged(3);
}

} // namespace boost_console_test
