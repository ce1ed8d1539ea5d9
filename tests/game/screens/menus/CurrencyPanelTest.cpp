/*
 * Drives the currency panel over a blank scene with numbered messages, taps and stepped frames,
 * then checks its texts, state, focus and the services it calls. SetUp routes the balance and
 * store hooks into the fixture's own members, so a test changes what the panel reads and sees what
 * it opens. Open starts the scene manager and fills in the panel pointer; Shown and Bar
 * dereference that pointer, so Open has to come first. Change and Send then push messages into the
 * panel, and Frames moves its counting and sliding forward.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/TopHUDAnimatedCurrency.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/screens/menus/MenuSupport.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace currency_panel_test {

// Records the states the panel announces with message 80.
class StateRecorder : public QZ::Messaging::IHandler {
public:
    // Listening lasts as long as the object. Tests create the recorder after their preparing
    // messages, so that the list holds just the states announced by the step under test.
    StateRecorder() { QZ::Messaging::GetDispatcher()->Subscribe(this, 80, 100); }
    ~StateRecorder() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t, void* payload) override
    {
        // The payload is a pointer to the state. A missing payload is kept as -1, so it shows up
        // as a wrong value in the comparison instead of a null read.
        states.push_back(payload ? *static_cast<int32_t*>(payload) : -1);
        return true;
    }
    std::vector<int> states;
};

// The generated panel over a blank scene, the balances and the store behind the feature hooks.
class CurrencyPanelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The services are one shared object, so they are reset to defaults before this test's
        // hooks go in.
        GetFeatureServices() = FeatureServices();
        FeatureServices& f = GetFeatureServices();
        // The balance is looked up at call time, not copied here: a test can assign new balances
        // and have the panel reread them with message 84. The currency is used directly as an
        // index, so it must be 0 to 3.
        f.currencyBalance = [this](int currency) { return balances[currency]; };
        f.openStore = [this](const std::string& tab, const std::string& source) { stores.emplace_back(tab, source); };
    }
    void TearDown() override
    {
        // The shown tooltip is the process's; it goes with this test's scene.
        Tavo::CLToolTip::Hide();
        // The hooks hold a pointer to this fixture and must be gone before it is destroyed.
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    // The flags are raw JSON members appended to the popup's entry, so they need valid JSON
    // without a trailing comma. The popup is merely registered here; a test that needs it shows it
    // itself.
    CLCurrencyPanel* Open(const std::string& popupFlags = R"("showCurrencyPanel":true)")
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            MenuViewJson("Home", "Common/Scene_Blank.csb", R"("showCurrencyPanel":true)"),
            MenuViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", R"("zDepth":"Near")"),
            MenuViewJson("Popup", "Common/Scene_Blank.csb", R"("isPopup":true,)" + popupFlags),
        }));
        manager->GoToScene("Home", false);
        Frames(2);
        panel = Root<CLCurrencyPanel>("CurrencyPanel");
        return panel;
    }
    void Send(int id, void* payload = nullptr) { MenuSupport::SendMessage(id, payload); }
    void Change(int currency, int64_t total, bool counted)
    {
        // The payload is the address of a local, so it has to be used up before Send returns. The
        // tests rely on the same thing when they read the panel right after this call. The total
        // is the new balance, not the difference.
        CLCurrencyPanel::BalanceChange change{currency, total, counted};
        Send(36, &change);
    }
    std::string Shown(int currency) const { return panel->GetBalanceText(currency); }
    cocos2d::Node* Bar() const { return panel->getChildByName("CurrencyPanel"); }

    // Indexed by currency. The first value has four digits so that the thousands separator is
    // seen: 1200 is shown as "1,200".
    std::array<int64_t, 4> balances{1200, 40, 7, 3};
    std::vector<std::pair<std::string, std::string>> stores;
    CLCurrencyPanel* panel = nullptr;
};

TEST_F(CurrencyPanelTest, ShowsTheFourBalancesAtOnceWhenAttached)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Shown(0), "1,200");
    EXPECT_EQ(Shown(1), "40");
    EXPECT_EQ(Shown(2), "7");
    EXPECT_EQ(Shown(3), "3");
    EXPECT_FALSE(panel->IsCounting());
}

TEST_F(CurrencyPanelTest, ACountedCoinChangeCountsUpInOneSecondAndThePanelStaysRetracted)
{
    ASSERT_NE(Open(), nullptr);
    // Message 79 retracts the panel. Starting from there shows that a change of currency 0 leaves
    // it closed, unlike the change of currency 3 in the next test.
    Send(79);
    ASSERT_EQ(panel->GetState(), CLCurrencyPanel::kRetracted);
    Change(0, 2200, true);
    EXPECT_TRUE(panel->IsCounting());
    // No time has passed yet, so the old amount still stands although counting has begun.
    EXPECT_EQ(Shown(0), "1,200");
    Frames(30, 1.0f / 60.0f);
    // Half way: 1200 + trunc(0.5 x 1000), allowing for the float clock.
    const std::string half = Shown(0);
    // A clock just short of 0.5 s gives 1200 + 499 = 1,699. One frame more gives 31/60 x 1000,
    // truncated to 516, hence 1,716.
    EXPECT_TRUE(half == "1,700" || half == "1,699" || half == "1,716") << half;
    // Makes 61 frames in all, one more than a full second, so that rounding in the summed frame
    // times cannot leave the count short of its total.
    Frames(31, 1.0f / 60.0f);
    EXPECT_EQ(Shown(0), "2,200");
    // The final text is checked before this extra frame and the end of counting after it, as the
    // two need not fall in the same frame.
    Frame();
    EXPECT_FALSE(panel->IsCounting());
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kRetracted);
}

TEST_F(CurrencyPanelTest, ACountedShardChangeSlidesThePanelOpenAndItStaysOpen)
{
    ASSERT_NE(Open(), nullptr);
    Send(79);
    // Drops whatever the opening and the retraction played, so the list below holds the sound of
    // this slide alone.
    sounds.clear();
    StateRecorder states;
    Change(3, 10, true);
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kExpanded);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_open"}));
    EXPECT_EQ(states.states, (std::vector<int>{2}));
    Frames(70);
    EXPECT_EQ(Shown(3), "10");
    EXPECT_FALSE(panel->IsCounting());
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kExpanded);
    // The slide ended where the expanded reference lies.
    EXPECT_FLOAT_EQ(Bar()->getPositionY(), panel->getChildByName("PositionReferenceExpanded")->getPositionY());
}

TEST_F(CurrencyPanelTest, StateChangesWhileCountingSnapAndTheRememberedStateReturns)
{
    ASSERT_NE(Open(), nullptr);
    Send(79);
    Frames(20);
    // The count from 1,200 to 5,000 is still running when the arrow is tapped, and that is what
    // makes the tap snap the bar.
    Change(0, 5000, true);
    auto* arrow = dynamic_cast<cocos2d::ui::Widget*>(panel->getChildByName("Panel_ArrowTouch"));
    ASSERT_NE(arrow, nullptr);
    TapCentre(arrow);
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kExpanded);
    // Placed at once at the foot of its area, without the slide.
    EXPECT_FLOAT_EQ(Bar()->getPositionY(), 0.0f);
    // The state from before the tap is kept while the count runs and comes back when it ends, so
    // the panel closes again without another message.
    EXPECT_EQ(panel->GetRememberedState(), CLCurrencyPanel::kRetracted);
    Frames(70);
    EXPECT_FALSE(panel->IsCounting());
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kRetracted);
}

TEST_F(CurrencyPanelTest, ExpandingTwiceAnnouncesOnceAndFocusFollowsMessages81And82)
{
    ASSERT_NE(Open(), nullptr);
    Send(79);
    StateRecorder states;
    sounds.clear();
    Send(78);
    // The panel is already expanded, so the repeat brings neither a second announcement nor a
    // second sound.
    Send(78);
    EXPECT_EQ(states.states, (std::vector<int>{2}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_open"}));
    bool expanded = false;
    // The payload points to the wanted state: false retracts the expanded panel, true expands it
    // again. Both take the focus.
    Send(81, &expanded);
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kRetracted);
    EXPECT_TRUE(panel->IsFocused());
    EXPECT_EQ(panel->getLocalZOrder(), CocosSceneManager::GetDepthValue("Nearer"));
    expanded = true;
    Send(81, &expanded);
    EXPECT_EQ(panel->GetState(), CLCurrencyPanel::kExpanded);
    Send(82);
    EXPECT_FALSE(panel->IsFocused());
    // Losing focus puts the panel at the depth "Far", not back at the "Near" of its registry
    // entry.
    EXPECT_EQ(panel->getLocalZOrder(), CocosSceneManager::GetDepthValue("Far"));
}

TEST_F(CurrencyPanelTest, Message84RefreshesAllFourAmountsCountedOnlyWithAPayload)
{
    ASSERT_NE(Open(), nullptr);
    balances = {10, 20, 30, 40};
    Send(84);
    EXPECT_EQ(Shown(0), "10");
    EXPECT_EQ(Shown(3), "40");
    EXPECT_FALSE(panel->IsCounting());
    // Just currency 0 differs from the last refresh, so the counting seen below comes from its
    // step from 10 to 50.
    balances = {50, 20, 30, 40};
    int any = 0;
    // The value pointed to is 0 and the amounts still count: a payload being there is enough.
    Send(84, &any);
    EXPECT_TRUE(panel->IsCounting());
    EXPECT_EQ(Shown(0), "10");
    Frames(70);
    EXPECT_EQ(Shown(0), "50");
}

TEST_F(CurrencyPanelTest, Message83FocusesThePanelForAPopupThatAsksAndHidesItWhenNoViewWantsIt)
{
    // This popup asks for focus but does not ask for the panel to be shown.
    ASSERT_NE(Open(R"("focusCurrencyPanel":true)"), nullptr);
    CocosSceneManager::GetInstance()->ShowPopup("Popup");
    Frames(2);
    Send(83);
    EXPECT_TRUE(panel->IsFocused());
    // Neither the popup nor the scene shows the panel any more: it goes.
    CocosSceneManager::GetInstance()->GetView("Popup")->focusCurrencyPanel = false;
    CocosSceneManager::GetInstance()->GetView("Home")->showCurrencyPanel = false;
    // The flags were changed directly in the live views, so the message is sent again to have them
    // evaluated.
    Send(83);
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsViewVisible("CurrencyPanel"));
}

TEST_F(CurrencyPanelTest, AmountTextScalesByTheNumberOfDigits)
{
    const std::vector<std::pair<int64_t, float>> cases = {
        {99999999, 0.54f},     {100000000, 0.52f},     {1000000000, 0.45f}, {10000000000, 0.41f},
        {100000000000, 0.40f}, {INT64_MAX, 0.40f},     {-5, 0.54f},
    };
    // The scale needs no panel, so it is checked before one is opened. It depends on the digit
    // count: 8 digits give 0.54, 9 give 0.52, 10 give 0.45, 11 give 0.41, and 12 or the 19 of
    // INT64_MAX give 0.40.
    for (const auto& [amount, scale] : cases) EXPECT_FLOAT_EQ(CLCurrencyPanel::AmountTextScale(amount), scale) << amount;
    ASSERT_NE(Open(), nullptr);
    Change(1, 1000000000, false);
    EXPECT_EQ(Shown(1), "1,000,000,000");
    // The amount has ten digits, hence 0.45; the separators in the text do not count as digits.
    EXPECT_FLOAT_EQ(panel->getChildByName("Text_Chips")->getScale(), 0.45f);
}

TEST_F(CurrencyPanelTest, TheFourAddButtonsOpenTheStoreOnTheirTabs)
{
    ASSERT_NE(Open(), nullptr);
    Send(78);
    Frames(20);
    for (const char* add : {"AddCoins", "AddChips", "AddShards", "AddLightSeeds"}) {
        auto* button = dynamic_cast<cocos2d::ui::Button*>(panel->getChildByName(add));
        ASSERT_NE(button, nullptr) << add;
        EXPECT_TRUE(button->isVisible());
        TapCentre(button);
    }
    // In the order of the taps. Button names and store sources do not match word for word:
    // AddShards reports "diamonds_plus" and AddLightSeeds reports "shards_plus", both on the
    // "chest" tab.
    const std::vector<std::pair<std::string, std::string>> expected = {{"coins", "coins_plus"},
                                                                       {"currency1", "goldbars_plus"},
                                                                       {"chest", "diamonds_plus"},
                                                                       {"chest", "shards_plus"}};
    EXPECT_EQ(stores, expected);
}

TEST_F(CurrencyPanelTest, TooltipsOfDiamondsAndShardsShowOnlyWhileExpanded)
{
    ASSERT_NE(Open(), nullptr);
    Send(79);
    Frames(20);
    sounds.clear();
    // Retracted, the diamond area is clipped away; a click on it does nothing.
    auto* diamonds = dynamic_cast<cocos2d::ui::Widget*>(panel->getChildByName("Panel_ShardsToolTip"));
    auto* coins = dynamic_cast<cocos2d::ui::Widget*>(panel->getChildByName("Panel_CoinsToolTip"));
    ASSERT_TRUE(diamonds && coins);
    TapCentre(coins);
    TapCentre(diamonds);
    // Two taps but one sound, which belongs to the coins. The sound stands for the tooltip here,
    // so the clipped area has to stay silent.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_tap"}));
    Send(78);
    Frames(20);
    sounds.clear();
    TapCentre(diamonds);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_generic_tap"}));
}

TEST_F(CurrencyPanelTest, CollectBumpsTheIconOnceWhileItsBumpPlays)
{
    ASSERT_NE(Open(), nullptr);
    panel->PlayCollect(0);
    panel->PlayCollect(0);
    // There is no currency 7; the call has to pass without effect.
    panel->PlayCollect(7);
    EXPECT_EQ(panel->GetCollectCount(0), 1);
    // The coin's place is an animated icon: its image grows while it collects.
    auto* icon = dynamic_cast<CLTopHUDAnimatedCurrency*>(panel->GetIcon(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetCurrency(), 0);
    cocos2d::Node* image = icon->getChildByName("Image_CurrencyIcon");
    ASSERT_NE(image, nullptr);
    Frames(5);
    EXPECT_GT(image->getScale(), 1.2f);
    Frames(20);
    EXPECT_FLOAT_EQ(image->getScale(), 1.0f);
    // After 25 frames the bump is over and the image is back at its own size, so a new collect is
    // counted again.
    panel->PlayCollect(0);
    EXPECT_EQ(panel->GetCollectCount(0), 2);
}

} // namespace currency_panel_test
