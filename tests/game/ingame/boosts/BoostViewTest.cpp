/*
 * Drives one boost slot view through its states, looks, feedback particles and time or multiplier
 * locks, with the real game scenes loaded around it but no board behind them. The fixture wires a
 * boost to number nodes it owns; a test changes a node, calls InitOrUpdateState so the slot reads
 * it again, then steps frames and inspects the slot's child nodes. MakeSlot has to run first, and
 * a freshly attached slot stays in state 0 until InitOrUpdateState is called. The last test works
 * on the display's own slots instead, filled from a local engine, and the colour test needs no
 * scene at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/core/actions/ActionNode.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/TimelineChecks.h"

namespace boost_view_test {

namespace S = Tavo::BoostSlotState;

// Gives the display a host with no round behind it: the board is null and the calls that would
// create or place one do nothing, so the views under test have to run without a board.
class HostStandIn : public Tavo::IInGameHudHost {
public:
    Tavo::GemBoard* GetBoard() const override { return nullptr; }
    bool IsReplay() const override { return false; }
    void CreateBoard(const Tavo::TRect<int>&) override {}
    void PlaceBoardPoints(const Tavo::HudBoardPoints&) override {}
};

// A script node that answers true (an activation condition that always holds).
class HoldsNode : public KruspCore::ActionNode {
public:
    // The answer is a member, so the pointer stays good as long as this node lives and a call
    // allocates nothing.
    KruspCore::ProcessableNode* Execute() override { return &m_yes; }

private:
    KruspCore::BooleanDataTypeNode m_yes{true};
};

// A script action that counts its runs.
class CountingAction : public KruspCore::ActionNode {
public:
    // Returns null because the run count is the whole result; a test reads it to tell one
    // activation from two.
    KruspCore::ProcessableNode* Execute() override
    {
        ++runs;
        return nullptr;
    }
    int runs = 0;
};

// Hears the boost's notices the way the boost's script nodes do.
class ArrivalLog : public KruspCore::IBoostV2Handler {
public:
    // Keeps bare pointers for comparing identity, so a test must hold the shared records itself
    // until it has compared them.
    void OnBoostVisualArrived(KruspCore::ActionQueue* record) override { arrived.push_back(record); }
    std::vector<KruspCore::ActionQueue*> arrived;
};

// The slot, the boost and the script nodes point at one another, so lifetimes matter here: the
// nodes and the boost are members that outlast TearDown, while the slot belongs to the game view
// and is taken out during it.
class BoostViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The readers are registered before the manager loads any layout, since the casts further
        // down need the loaded roots to be the game's own node classes.
        RegisterInGameUIReaders();
        // The services are one shared object reached by reference; it is set back to defaults here
        // and again in TearDown so that one test's settings do not reach the next.
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("GameUI", "Scene_Game/Scene_GameUI.csb", "SplashState"),
            ViewJson("GameView", "Scene_Game/Scene_GameView.csb", "SplashState", R"("zDepth":"Far")"),
        }));
        manager->GoToScene("GameUI", false, std::make_shared<Tavo::InGameHudViewData>(&host));
        // The views are dereferenced right below, so the scene change gets a few frames to bring
        // them up first.
        Frames(3);
        hud = dynamic_cast<CSInGameUI*>(manager->GetView("GameUI")->root);
        gameView = dynamic_cast<CSGameView*>(manager->GetView("GameView")->root);

        boost.SetId("Blaster");
        // One click trigger with a condition that always holds, so whether a tap fires depends on
        // the uses left and the slot's state, not on the script.
        boost.SetActivationNodes({{KruspCore::kTriggerClick, {&holds}}});
        boost.SetActions({&action});
        boost.SetParameterNodes({&usageCount, &used});
    }
    void TearDown() override
    {
        // Tests that make no slot leave this null. Detaching comes first because removeFromParent
        // can drop the last reference and destroy the slot; both happen while the boost still
        // exists.
        if (slot) {
            slot->DetachFromScene();
            slot->removeFromParent();
        }
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        ScreenTest::TearDown();
    }
    // A slot made from its own layout, configured like the boost console does, in the game view.
    CLInGameBoostView* MakeSlot(KruspCore::BoostV2* forBoost)
    {
        // The pointer is overwritten on each call, so a test that wants a second slot must detach
        // and remove the first itself.
        slot = dynamic_cast<CLInGameBoostView*>(cocos2d::CSLoader::createNode("Scene_Game/Layer_InGameBoost_Slot.csb"));
        // Null means the layout did not load as this class; callers assert on the result before
        // they touch the slot.
        if (!slot) return nullptr;
        slot->setPosition(cocos2d::Vec2(250, 150));
        gameView->addChild(slot);
        slot->LoadMembers();
        // A null boost goes with an empty name, the same pair that empties a slot elsewhere in
        // these tests.
        slot->Configure(forBoost ? forBoost->GetName() : "", forBoost, nullptr);
        // Attaching comes last, once the slot is in the tree with its members loaded and its boost
        // set. It registers the slot as a feedback listener but leaves the state at 0.
        slot->AttachToScene();
        return slot;
    }

    HostStandIn host;
    CSInGameUI* hud = nullptr;
    CSGameView* gameView = nullptr;
    // Not owned here: the game view holds the reference once the slot is added as its child. Null
    // until MakeSlot runs.
    CLInGameBoostView* slot = nullptr;
    KruspCore::BoostV2 boost{nullptr};
    HoldsNode holds;
    CountingAction action;
    // Uses left are this value less usesMade: 3 - 0 shows \"3\" on the slot, and setting usesMade
    // to 3 leaves none and makes the boost unavailable.
    KruspCore::NumberDataTypeNode usesAllowed{3};
    KruspCore::NumberDataTypeNode usesMade{0};
    // The holders keep the address of the number nodes, so a later SetValue on a number reaches
    // the boost without setting its parameters again.
    KruspCore::ParameterHolderNode usageCount{"usageCount", &usesAllowed};
    KruspCore::ParameterHolderNode used{"currentUsageCount", &usesMade};
};

TEST_F(BoostViewTest, AClickBoostStartsUnavailableThenFollowsItsUses)
{
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(MakeSlot(&boost), nullptr);
    EXPECT_EQ(slot->GetState(), 0);  // read as "INVALID" right after attaching
    EXPECT_TRUE(boost.HasFeedbackListener(slot));
    slot->InitOrUpdateState();
    EXPECT_EQ(slot->GetState(), S::kActive);
    EXPECT_EQ(slot->GetLimitText(), "3");
    EXPECT_TRUE(boost.IsAvailable());

    // All 3 uses are now spent. The slot does not have to notice by itself; the next
    // InitOrUpdateState call picks the change up.
    usesMade.SetValue(3);
    slot->InitOrUpdateState();
    EXPECT_EQ(slot->GetState(), S::kUnavailable);
    EXPECT_FALSE(boost.IsAvailable());
    EXPECT_FALSE(slot->GetButton()->isEnabled());
}

TEST_F(BoostViewTest, ATapOnAClickBoostFiresItsTrigger)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    slot->InitOrUpdateState();
    ASSERT_EQ(slot->GetState(), S::kActive);
    // The tap goes through the real button, so the counts below cover the whole path: one click,
    // one activation, one run of the action.
    TapCentre(slot->GetButton());
    EXPECT_EQ(boost.GetClickCount(), 1u);
    EXPECT_EQ(boost.GetActivationCount(), 1u);
    EXPECT_EQ(action.runs, 1);
    // The press plays, then the slot is active again.
    EXPECT_EQ(slot->GetState(), S::kOnPress);
    EXPECT_FALSE(slot->GetButton()->isEnabled());
    // Long enough for the press animation to end, which is what brings the slot back to active.
    Frames(30);
    EXPECT_EQ(slot->GetState(), S::kActive);

    // A tap in a state that is not active does not reach the boost.
    usesMade.SetValue(3);
    slot->InitOrUpdateState();
    // Called directly because the button is disabled in this state and would stop a tap before the
    // slot's own check was reached. The click count staying at 1 shows that check holds.
    slot->PressBoost();
    EXPECT_EQ(boost.GetClickCount(), 1u);
}

// The slot's state animations run on its plate and icon: an active boost's plate turns green and
// stays so while the boost waits; a press squeezes the icon; a used-up boost's plate fades.
TEST_F(BoostViewTest, TheSlotsStatesShowOnItsPlateAndIcon)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    cocos2d::Node* plate = slot->getChildByName("Panel_Boost_Slot");
    cocos2d::Node* icon = slot->getChildByName("Image_Icon");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(icon, nullptr);
    slot->InitOrUpdateState();
    ASSERT_EQ(slot->GetState(), S::kActive);
    int greenest = 0, lateGreenest = 0;
    // The first maximum takes in all 40 frames, the second just frames 25 to 39. A plate that
    // flashed green at frame 5 and faded by frame 20 would satisfy the first and fail the second.
    for (int i = 0; i < 40; ++i) {
        Frame();
        greenest = std::max(greenest, static_cast<int>(plate->getColor().g));
        if (i >= 25)
            lateGreenest = std::max(lateGreenest, static_cast<int>(plate->getColor().g));
    }
    EXPECT_GT(greenest, 120) << "the active look";
    EXPECT_GT(lateGreenest, 120) << "held while the boost waits";
    EXPECT_EQ(plate->getOpacity(), 255);

    TapCentre(slot->GetButton());
    ASSERT_EQ(slot->GetState(), S::kOnPress);
    // Starts above the resting scale of 1, so the first frame sampled always replaces it. The
    // minimum over 8 frames avoids depending on the exact frame of the tightest squeeze.
    float smallest = 2;
    for (int i = 0; i < 8; ++i) {
        Frame();
        smallest = std::min(smallest, icon->getScaleX());
    }
    EXPECT_LT(smallest, 0.9f) << "the press squeezes the icon";
    Frames(30);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);

    usesMade.SetValue(3);
    slot->InitOrUpdateState();
    ASSERT_EQ(slot->GetState(), S::kUnavailable);
    // Gives the fade time to reach its final opacity, which is compared exactly.
    Frames(14);
    EXPECT_EQ(plate->getOpacity(), 120);
    EXPECT_GT(plate->getColor().r, plate->getColor().g) << "a used-up slot's dull red plate";
}

// The slot draws its boost's looks from the boost's own game package once the round has loaded
// it, and from the plain slot sheet where the package has not come.
TEST_F(BoostViewTest, TheSlotsIconTakesEachLookFromTheBoostsGamePackage)
{
    cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
    struct Look {
        const char* package;
        const char* sheet;
    };
    // The order is fixed: walk reads index 0 as active, 1 as pressed and 2 as used up.
    const Look looks[] = {{"Blaster_Game/Boost_Image_Active.png", "Scene_Game/boost_Blaster_active.png"},
                          {"Blaster_Game/Boost_Image_Press.png", "Scene_Game/boost_Blaster_press.png"},
                          {"Blaster_Game/Boost_Image_Unavailable.png", "Scene_Game/boost_Blaster_unavailable.png"}};
    // All six names get the same small picture, since the test compares the names the icon was
    // given and not what is drawn.
    for (const Look& look : looks)
        for (const char* name : {look.package, look.sheet})
            frames->addSpriteFrame(cocos2d::SpriteFrame::create("blaster.png", cocos2d::Rect(0, 0, 8, 8)), name);
    const auto shown = [this] {
        auto* icon = dynamic_cast<cocos2d::ui::ImageView*>(slot->getChildByName("Image_Icon"));
        // The fallback text matches no look, so a missing icon fails the comparison with a
        // readable message instead of a null dereference.
        return icon ? icon->getTextureFile() : std::string("no icon");
    };
    // Active, pressed, used up: each with the package loaded, then after the round let it go.
    const auto walk = [&](bool package) {
        // Null on the first walk. On the second, the earlier slot has to go before MakeSlot
        // overwrites the only pointer to it.
        if (slot) {
            slot->DetachFromScene();
            slot->removeFromParent();
        }
        // The previous walk ends with all 3 uses spent; without this reset the new slot would
        // start unavailable.
        usesMade.SetValue(0);
        // A failed ASSERT inside the lambda leaves the lambda and not the test, so the second walk
        // still runs after a failed first one.
        ASSERT_NE(MakeSlot(&boost), nullptr);
        slot->InitOrUpdateState();
        ASSERT_EQ(slot->GetState(), S::kActive);
        EXPECT_EQ(shown(), package ? looks[0].package : looks[0].sheet);
        TapCentre(slot->GetButton());
        ASSERT_EQ(slot->GetState(), S::kOnPress);
        EXPECT_EQ(shown(), package ? looks[1].package : looks[1].sheet);
        Frames(30);
        usesMade.SetValue(3);
        slot->InitOrUpdateState();
        ASSERT_EQ(slot->GetState(), S::kUnavailable);
        EXPECT_EQ(shown(), package ? looks[2].package : looks[2].sheet);
    };
    // Both sets of names are in the cache here, so this walk shows that the package wins over the
    // sheet. Taking the package names out then forces the fallback for the second walk.
    walk(true);
    for (const Look& look : looks)
        frames->removeSpriteFrameByName(look.package);
    walk(false);
    // The frame cache is shared by the whole process, so the names are taken out again before
    // other tests run.
    for (const Look& look : looks)
        frames->removeSpriteFrameByName(look.sheet);
}

TEST_F(BoostViewTest, EachFeedbackParticleArrivalReachesTheBoost)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    ArrivalLog log;
    // The log lives on the stack, so it must be removed from the boost before the test returns.
    boost.AddFeedbackListener(&log);
    KruspCore::Gem first;
    first.SetRow(0);
    first.SetColumn(0);
    KruspCore::Gem second;
    // Row and column 7 are the far corner of the 8 by 8 board, so the two particles have different
    // targets.
    second.SetRow(7);
    second.SetColumn(7);
    auto a = std::make_shared<KruspCore::ActionQueue>();
    a->kind = 0;
    a->gem = &first;
    auto b = std::make_shared<KruspCore::ActionQueue>();
    b->kind = 1;
    b->gem = &second;
    b->firstValue = 3;
    // A record without a gem has no cell to fly to. Three records go in and two arrivals are
    // expected, so this one must be passed over without stopping the others.
    auto noGem = std::make_shared<KruspCore::ActionQueue>();
    noGem->kind = 0;
    boost.NotifyFeedbackListeners({a, b, noGem});
    EXPECT_TRUE(log.arrived.empty());  // still flying (a quarter of a second without settings)
    Frames(30);
    ASSERT_EQ(log.arrived.size(), 2u);
    // The local shared pointers a and b keep the records alive, which makes comparing raw
    // addresses valid here.
    EXPECT_EQ(log.arrived[0], a.get());
    EXPECT_EQ(log.arrived[1], b.get());
    boost.RemoveFeedbackListener(&log);
}

// The feedback's effects are drawn in their own pass only while the game view holds one: once
// every carrier has landed and every hit has burnt out the view has none left, and a later
// feedback shows again.
TEST_F(BoostViewTest, TheEffectsPassIsDrawnOnlyWhileAFeedbackEffectLives)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    const auto effectChildren = [this] {
        int count = 0;
        // Adds the comparison's result as 0 or 1, counting just the direct children of the game
        // view that are set to the effects pass.
        for (const cocos2d::Node* child : gameView->getChildren())
            count += child->getRenderPass() == CSGameView::kEffectsPass;
        return count;
    };
    EXPECT_FALSE(CSGameView::EffectsShown());
    KruspCore::Gem gem;
    gem.SetRow(3);
    gem.SetColumn(4);
    // The second round shows that the pass comes back on after the first round has switched it
    // off.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto entry = std::make_shared<KruspCore::ActionQueue>();
        entry->kind = 0;
        entry->gem = &gem;
        boost.NotifyFeedbackListeners({entry});
        EXPECT_GT(effectChildren(), 0);
        EXPECT_TRUE(CSGameView::EffectsShown());
        int frames = 0;
        // Capped at 600 frames so that an effect that never ends fails the count below instead of
        // hanging the run.
        for (; frames < 600 && effectChildren() > 0; ++frames) {
            EXPECT_TRUE(CSGameView::EffectsShown()) << frames;
            Frames(1);
        }
        EXPECT_EQ(effectChildren(), 0) << "effects still live after " << frames << " frames";
        EXPECT_FALSE(CSGameView::EffectsShown());
    }
}

TEST_F(BoostViewTest, ParticlesLandOnTheCellCentresOfTheBoard)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    cocos2d::ui::Layout* panel = hud->GetBoardPanel();
    // The on-screen side includes the panel's scale. With 8 cells to a side, half a cell is side /
    // 16: for a side of 640 a cell is 80, so the corner centres lie 320 - 40 = 280 from the middle
    // on both axes.
    const float side = panel->getContentSize().width * panel->getScaleX();
    const cocos2d::Vec2 centre = panel->getWorldPosition();
    const cocos2d::Vec2 topLeft = slot->CellTarget(0, 0);
    EXPECT_NEAR(topLeft.x, centre.x - side / 2 + side / 16, 1e-3);
    // The y axis points up, so row 0 is above the centre and row 7 below it.
    EXPECT_NEAR(topLeft.y, centre.y + side / 2 - side / 16, 1e-3);
    const cocos2d::Vec2 bottomRight = slot->CellTarget(7, 7);
    EXPECT_NEAR(bottomRight.x, centre.x + side / 2 - side / 16, 1e-3);
    EXPECT_NEAR(bottomRight.y, centre.y - side / 2 + side / 16, 1e-3);
}

TEST_F(BoostViewTest, TimeUpLocksTheSlotUntilTimeComesBack)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    slot->InitOrUpdateState();
    slot->OnTimeChange(0);
    EXPECT_EQ(slot->GetState(), S::kUnavailable);
    EXPECT_TRUE(slot->IsTimeUpLocked());
    // Asking for the active state while time is up must not unlock the slot; only a later time
    // change above zero does so here.
    slot->SetState(S::kActive);
    EXPECT_EQ(slot->GetState(), S::kUnavailable);
    slot->OnTimeChange(500);
    EXPECT_FALSE(slot->IsTimeUpLocked());
    EXPECT_EQ(slot->GetState(), S::kActive);
}

TEST_F(BoostViewTest, AMultiplierSuspendsTheSlot)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    slot->InitOrUpdateState();
    // A multiplier of 2 suspends the slot and a value of 0 lifts the suspension again, as the
    // second call below shows.
    slot->OnMultiplierChanged(2);
    EXPECT_TRUE(slot->IsSuspended());
    EXPECT_EQ(slot->GetState(), S::kUnavailable);
    slot->SetState(S::kActive);  // asked for while suspended: stays unusable
    EXPECT_EQ(slot->GetState(), S::kUnavailable);
    slot->OnMultiplierChanged(0);
    EXPECT_FALSE(slot->IsSuspended());
    EXPECT_EQ(slot->GetState(), S::kActive);
}

TEST_F(BoostViewTest, ForcedStateNamesAndUnknownNames)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    slot->OnBoostForceUIState("Blaster", true, "NONINTERACTIVE_ACTIVE", "INFOTYPE_TIMELOOP", "PROGRESSTYPE_BAR", 0, 0);
    EXPECT_EQ(slot->GetState(), S::kPassiveActive);
    EXPECT_TRUE(slot->IsForcedDisplay());
    slot->InitOrUpdateState();  // a forced display is left alone
    EXPECT_EQ(slot->GetState(), S::kPassiveActive);
    // An unknown name leaves the state where it was, yet the false flag in the same call still
    // ends the forced display.
    slot->OnBoostForceUIState("Blaster", false, "NOT_A_STATE", "INFOTYPE_NONE", "", 0, 0);
    EXPECT_EQ(slot->GetState(), S::kPassiveActive);
    EXPECT_FALSE(slot->IsForcedDisplay());
    // Covers the name table in both directions, name to number and number to name; neither call
    // needs a slot.
    EXPECT_EQ(CLInGameBoostView::StateFromName("INTERACTIVE_SUPERCHARGED_ONPRESS"), 11);
    EXPECT_EQ(CLInGameBoostView::StateName(20), "NONINTERACTIVE_UNAVAILABLE");
}

// The slot's clock ticks its hand round, shown on a slot whose boost waits on time (or whose
// script asks for the time loop) and hidden on one that counts uses; the conditions strip shows
// the slot's count on its plate once the script names what it shows, and hides it again.
TEST_F(BoostViewTest, TheClockShowsWhereTimeCountsAndTheStripShowsTheCount)
{
    ASSERT_NE(MakeSlot(&boost), nullptr);
    cocos2d::Node* clock = slot->getChildByName("FileNode_Timer");
    cocos2d::Node* strip = Tavo::FindChild(slot, "FileNode_Conditions");
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(strip, nullptr);
    cocos2d::Node* hand = Tavo::FindChild(clock, "Image_ClockHand");
    cocos2d::Node* plate = Tavo::FindChild(strip, "Image_ConditionPlate");
    auto* count = dynamic_cast<cocos2d::ui::Text*>(Tavo::FindChild(strip, "Text_Condition"));
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(count, nullptr);
    // The ticking animation runs even while the clock is hidden, so the hand is already moving
    // when the clock is shown.
    ExpectTimelineRuns(clock, "animation_TimerTicking");
    EXPECT_FALSE(clock->isVisible()) << "a slot that counts uses shows no clock";
    float turned = hand->getRotation();
    // Stops at the first change of angle, with 20 frames as the limit for a hand that never moves.
    for (int i = 0; i < 20 && turned == hand->getRotation(); ++i)
        Frame();
    EXPECT_NE(hand->getRotation(), turned) << "the hand ticks on";

    slot->InitOrUpdateState();
    EXPECT_EQ(plate->getOpacity(), 0) << "nothing on the strip before the script names it";
    // The state name is empty in this and the following calls, so what changes from one to the
    // next is the info type: count, dimmed count, time loop, nothing.
    slot->OnBoostForceUIState("Blaster", false, "", "INFOTYPE_USAGECOUNT", "", 0, 0);
    ExpectTimelineRuns(strip, "animation_UsageCount");
    EXPECT_EQ(count->getString(), "3");
    EXPECT_GT(plate->getOpacity(), 200);
    EXPECT_GT(plate->getColor().b, plate->getColor().r);
    slot->OnBoostForceUIState("Blaster", false, "", "INFOTYPE_USAGECOUNTOFF", "", 0, 0);
    ExpectTimelineRuns(strip, "animation_UsageCount_Disabled");
    EXPECT_LT(count->getOpacity(), 200) << "the spent count is dimmed";
    slot->OnBoostForceUIState("Blaster", false, "", "INFOTYPE_TIMELOOP", "", 0, 0);
    EXPECT_TRUE(clock->isVisible()) << "the time loop shows the clock";
    ExpectTimelineRuns(strip, "animation_TimerTicking");
    slot->OnBoostForceUIState("Blaster", false, "", "INFOTYPE_NONE", "", 0, 0);
    EXPECT_FALSE(slot->getChildByName("Panel_Conditions")->isVisible());

    // A boost that waits on time shows its clock from the start.
    KruspCore::BoostV2 timed{nullptr};
    timed.SetId("Waiter");
    timed.SetActivationNodes({{KruspCore::kTriggerClick, {&holds}}});
    // This boost has a time to wait and no usage parameters, which is what separates it from the
    // fixture's boost.
    KruspCore::NumberDataTypeNode wait{300};
    KruspCore::ParameterHolderNode delta{"timeDelta", &wait};
    timed.SetParameterNodes({&delta});
    slot->Configure("Waiter", &timed, nullptr);
    // The slot is already attached, so it goes through a full detach and attach for the clock to
    // be judged as it is at the start.
    slot->DetachFromScene();
    slot->AttachToScene();
    EXPECT_TRUE(clock->isVisible());
    // The timed boost is local and the slot outlives it, so the slot is emptied before the boost
    // goes out of scope.
    slot->Configure("", nullptr, nullptr);
}

TEST(BoostFeedbackColoursTest, GemColoursAndColourTexts)
{
    const auto yellow = Tavo::GemColourFeedbackTexts(3);
    EXPECT_EQ(yellow.first, "255,255,50,255");
    EXPECT_EQ(yellow.second, "255,255,0,255");
    EXPECT_EQ(Tavo::GemColourFeedbackTexts(9).first, "0,0,0,0");
    // The rows fix the parser's edges: a fifth number is dropped, fewer than four numbers give all
    // zeros, a part that is not a number reads as 0, and 900 is cut to 255.
    struct Case {
        const char* text;
        std::array<float, 4> colour;
    } cases[] = {
        {"255,12,12,255", {255, 12, 12, 255}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        {"1,2,3", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"x,2,3,900", {0, 2, 3, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tavo::ParseFeedbackColour(c.text), c.colour) << c.text;
}

} // namespace boost_view_test

namespace boost_view_test {

TEST_F(BoostViewTest, TheDisplayFillsItsSlotsWithTheRoundsBoosts)
{
    ASSERT_NE(hud, nullptr);
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    KruspCore::KruspLogic engine(nullptr);
    // Declared after the engine they are built on, so both boosts are destroyed before it.
    KruspCore::BoostV2 alpha(&engine);
    KruspCore::BoostV2 beta(&engine);
    alpha.SetId("Alpha");
    beta.SetId("Beta");
    // Beta gets no activation nodes on purpose, which is why its slot comes out passive further
    // down.
    alpha.SetActivationNodes({{KruspCore::kTriggerClick, {&holds}}});
    engine.GetBoostLogic()->SetBoosts({&alpha, &beta});

    cocos2d::Node* console = hud->FindTutorialNode(3);
    std::vector<CLInGameBoostView*> slots;
    for (cocos2d::Node* child : console->getChildren()) {
        if (auto* s = dynamic_cast<CLInGameBoostView*>(child)) slots.push_back(s);
    }
    // An ASSERT because the indices 0 to 2 are used right after it.
    ASSERT_EQ(slots.size(), 3u);
    // The result counts the slots that got a boost: two boosts over three slots gives 2, and the
    // last slot stays empty.
    EXPECT_EQ(FillBoostSlots(console, &engine), 2);
    EXPECT_EQ(slots[0]->GetBoost(), &alpha);
    EXPECT_EQ(slots[1]->GetBoost(), &beta);
    EXPECT_EQ(slots[2]->GetBoost(), nullptr);
    EXPECT_TRUE(alpha.HasFeedbackListener(slots[0]));
    // Boosts without limits show an endless passive slot.
    EXPECT_EQ(slots[1]->GetState(), S::kPassiveActive);
    EXPECT_EQ(slots[1]->GetLimitText(), "\xE2\x88\x9E");
    // Filling again keeps the slots as they are.
    EXPECT_EQ(FillBoostSlots(console, &engine), 2);
    alpha.RemoveFeedbackListener(slots[0]);
    EXPECT_FALSE(alpha.HasFeedbackListener(slots[0]));  // it was listening once only
    // Puts the listener back so that emptying the slot below has a registration to take out.
    alpha.AddFeedbackListener(slots[0]);

    // Emptied, the slots let go of the boosts before the round goes.
    for (CLInGameBoostView* s : slots) s->Configure("", nullptr, nullptr);
    EXPECT_FALSE(alpha.HasFeedbackListener(slots[0]));
    EXPECT_FALSE(beta.HasFeedbackListener(slots[1]));
}

} // namespace boost_view_test
