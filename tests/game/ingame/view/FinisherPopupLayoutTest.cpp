// The finisher offer popup on its generated layout: the nodes it binds, what they show for each
// kind of price, its buttons, and the countdown closing it declined.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "tests/game/ingame/hud/FinisherClipStandIn.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace finisher_popup_layout_test {

using ClipStandIn = finisher_clip_test::ClipStandIn;

// Keeps the popup's answers in the order they arrive. Tests compare the whole list, so a repeated,
// missing or swapped callback fails as surely as a wrong one.
class Decisions : public Tavo::IFinisherPopupHandler {
public:
    void OnPopupAccepted() override { calls.emplace_back("accepted"); }
    void OnPopupDeclined() override { calls.emplace_back("declined"); }
    void OnPopupClosed() override { calls.emplace_back("closed"); }
    std::vector<std::string> calls;
};

// A test changes the descriptor first and then calls Make, which hands the same object to the
// popup. Popups are locals of the test body, so they are gone before the handler, services and
// sound list they use.
class FinisherPopupLayoutTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The record is reached through static calls and outlives a fixture, so it is cleared on
        // both sides of a test. Otherwise the kind read after the countdown could be one left by
        // an earlier test.
        Tavo::FinisherSessionRecord::Reset();
        descriptor.assetId = "owl";
        descriptor.popupLifetime = 120;
        descriptor.extraTime = 1000;
        descriptor.cost.type = "coins";
        descriptor.cost.value = 1500;
        // With 10 ms a tick, the extra time of 1000 ticks is 10,000 ms, which the layout shows as
        // "+10". Changing either number changes that text.
        services.updateIntervalMs = [] { return 10.0f; };
        // The product id is ignored, so any sku is priced at 1.99.
        services.productPrice = [](int32_t) { return 1.99; };
        services.postSound = [this](const std::string& event) { popupSounds.push_back(event); };
    }
    void TearDown() override
    {
        Tavo::FinisherSessionRecord::Reset();
        ScreenTest::TearDown();
    }
    // The content is moved into the popup, so it is built afresh on each call, clips included. The
    // handler is registered by address and has to outlive the popup returned.
    std::unique_ptr<Tavo::FinisherPopupWidget> Make(bool inventory = false)
    {
        Tavo::FinisherPopupContent content;
        content.name = "Owl";
        content.introEnd = 10;
        content.idleEnd = 20;
        content.background = std::make_shared<ClipStandIn>(40, 100.0f);
        content.timer = std::make_shared<ClipStandIn>(60, 100.0f);
        auto popup = std::make_unique<Tavo::FinisherPopupWidget>(shared, std::move(content), services, false,
                                                                 inventory);
        popup->AddHandler(&decisions);
        return popup;
    }
    // Touches the button at its own world position. A cocos2d button refuses the touch while it or
    // an ancestor is hidden, so the popup must have reached phase 1, when its container shows. A
    // failed assertion here leaves only this helper; the calling test carries on.
    static void Press(cocos2d::ui::Button* button)
    {
        cocos2d::Touch touch;
        const cocos2d::Vec2 at = button->getWorldPosition();
        touch.setTouchInfo(1, at.x, at.y);
        ASSERT_TRUE(button->onTouchBegan(&touch, nullptr));
        button->onTouchEnded(&touch, nullptr);
    }

    std::shared_ptr<Tavo::FinisherDescriptor> shared = std::make_shared<Tavo::FinisherDescriptor>();
    // Bound to the object that shared owns, so shared has to be declared before it.
    Tavo::FinisherDescriptor& descriptor = *shared;
    Tavo::FinisherOfferServices services;
    Decisions decisions;
    std::vector<std::string> popupSounds;
};

TEST_F(FinisherPopupLayoutTest, BindsEveryNodeOfTheGeneratedLayout)
{
    auto popup = Make();
    ASSERT_TRUE(popup->LoadLayout());
    const Tavo::FinisherPopupNodes& n = popup->GetNodes();
    ASSERT_NE(n.root, nullptr);
    EXPECT_EQ(n.root->getName(), "Owl_Popup");
    // Pairs a node's name in the layout with the pointer bound to it, so two pointers bound the
    // wrong way round are caught as well as a missing one.
    const std::vector<std::pair<const char*, const cocos2d::Node*>> bound = {
        {"BG_Anim", n.backgroundAnchor},     {"Timer_Anim", n.timerAnchor},
        {"Timer_Overlap_Anim", n.timerOverlapAnchor}, {"UI_Container", n.container},
        {"Text_Time", n.timeText},           {"Text_Rozazi", n.finisherText},
        {"Free_Block", n.freeBlock},         {"Paid_Block", n.paidBlock},
        {"Coin", n.coinImage},               {"Shard", n.shardImage},
        {"Coin_Price", n.coinPrice},         {"Dollar_Price", n.dollarPrice},
        {"FINISHER_POPUP_USE", n.useButton}, {"FINISHER_POPUP_CLOSE", n.closeButton},
    };
    for (const auto& [name, node] : bound) {
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getName(), name);
    }
    EXPECT_EQ(n.timeText->getString(), "+10");
    // A file that is not there leaves the popup without a layout, and it still runs.
    EXPECT_FALSE(popup->LoadLayout("Scene_Game/no_such_popup.csb"));
    // The failed load also lets go of the root that the first load had bound.
    EXPECT_EQ(popup->GetNodes().root, nullptr);
    popup->Update();
    EXPECT_EQ(popup->GetPhase(), 0);
}

TEST_F(FinisherPopupLayoutTest, ThePriceBlockFollowsTheKindOfPrice)
{
    // One price and what the popup should show for it. The flags are the nodes' own visibility,
    // which in cocos2d ignores hidden parents: in the free rows the coin still reads visible
    // although the paid block around it is hidden.
    struct Row {
        const char* type;
        int32_t value;
        bool inventory;
        bool free, coin, shard, coinPrice, dollarPrice;
        const char* coinText;
        const char* dollarText;
    };
    // The layout shows the coin and hides the shard and the dollar price as laid out.
    const Row rows[] = {
        {"coins", 1500, false, false, true, false, true, false, "1,500", ""},
        {"currency3", 40, false, false, false, true, true, false, "40", ""},
        {"currency1", 7, false, false, true, false, true, false, "7", ""},
        {"sku", 12, false, false, false, false, false, true, "0", "$1.99"},
        {"coins", 0, false, true, true, false, true, false, "0", ""},
        {"coins", 1500, true, true, true, false, true, false, "0", ""},
    };
    // The popup is made anew for each row, after the price is set. An inventory finisher priced at
    // 1,500 coins takes the free block and reads "0", just like one that costs nothing.
    for (const Row& r : rows) {
        descriptor.cost.type = r.type;
        descriptor.cost.value = r.value;
        auto popup = Make(r.inventory);
        ASSERT_TRUE(popup->LoadLayout()) << r.type;
        const Tavo::FinisherPopupNodes& n = popup->GetNodes();
        const std::string what = std::string(r.type) + "/" + std::to_string(r.value);
        EXPECT_EQ(n.freeBlock->isVisible(), r.free) << what;
        EXPECT_EQ(n.paidBlock->isVisible(), !r.free) << what;
        EXPECT_EQ(n.coinImage->isVisible(), r.coin) << what;
        EXPECT_EQ(n.shardImage->isVisible(), r.shard) << what;
        EXPECT_EQ(n.coinPrice->isVisible(), r.coinPrice) << what;
        EXPECT_EQ(n.dollarPrice->isVisible(), r.dollarPrice) << what;
        EXPECT_EQ(n.coinPrice->getString(), r.coinText) << what;
        EXPECT_EQ(n.dollarPrice->getString(), r.dollarText) << what;
    }
}

TEST_F(FinisherPopupLayoutTest, TheCountdownClosesItDeclinedAndTheContainerFollowsThePhases)
{
    // Set before the popup is made and loaded, since the text is read back right after loading.
    descriptor.popupTexts["rozazi_text"] = "Ten more seconds";
    auto popup = Make();
    ASSERT_TRUE(popup->LoadLayout());
    const Tavo::FinisherPopupNodes& n = popup->GetNodes();
    EXPECT_EQ(n.finisherText->getString(), "Ten more seconds");
    EXPECT_FALSE(n.container->isVisible());
    // The bound keeps a popup that never leaves its intro from hanging the test; the assertion
    // below then reports it.
    for (int i = 0; i < 50 && popup->GetPhase() != 1; ++i) popup->Update();
    ASSERT_EQ(popup->GetPhase(), 1);
    EXPECT_TRUE(n.container->isVisible());
    // 200 updates are more than the lifetime of 120, so the countdown runs out inside the loop
    // with no button pressed.
    for (int i = 0; i < 200 && popup->GetPhase() == 1; ++i) popup->Update();
    EXPECT_EQ(popup->GetPhase(), 2);
    EXPECT_FALSE(popup->IsAccepted());
    EXPECT_FALSE(n.container->isVisible());
    EXPECT_LE(popup->GetTicksInWaiting(), descriptor.popupLifetime);
    for (int i = 0; i < 40 && !popup->IsFinished(); ++i) popup->Update();
    // Declined comes first, and closed follows once the closing has played out; both arrive
    // exactly once.
    EXPECT_EQ(decisions.calls, (std::vector<std::string>{"declined", "closed"}));
    EXPECT_EQ(Tavo::FinisherSessionRecord::Get().kind, 3);
}

TEST_F(FinisherPopupLayoutTest, TheButtonsSendTheirNames)
{
    // The price is still 1,500 coins here, so it is the inventory flag that lets the press be
    // accepted without a payment.
    auto popup = Make(true);  // an inventory finisher is used without paying
    ASSERT_TRUE(popup->LoadLayout());
    for (int i = 0; i < 50 && popup->GetPhase() != 1; ++i) popup->Update();
    Press(popup->GetNodes().useButton);
    EXPECT_TRUE(popup->IsAccepted());
    // No update follows the press, so the answer is sent from within the touch itself and "closed"
    // has not arrived yet.
    EXPECT_EQ(decisions.calls, std::vector<std::string>{"accepted"});

    auto other = Make();
    ASSERT_TRUE(other->LoadLayout());
    for (int i = 0; i < 50 && other->GetPhase() != 1; ++i) other->Update();
    // Both popups report to the same lists. Clearing them just before the press drops the first
    // popup's answer and any sound made while waiting, leaving only what the close button causes.
    decisions.calls.clear();
    popupSounds.clear();
    Press(other->GetNodes().closeButton);
    EXPECT_EQ(other->GetPhase(), 2);
    EXPECT_FALSE(other->IsAccepted());
    EXPECT_EQ(decisions.calls, std::vector<std::string>{"declined"});
    EXPECT_EQ(popupSounds, std::vector<std::string>{"Play_generic_tap"});
}

}  // namespace finisher_popup_layout_test
