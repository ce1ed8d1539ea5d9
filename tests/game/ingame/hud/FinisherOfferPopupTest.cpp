/*
 * Runs the finisher offer popup from its intro to its close and checks who hears the decision,
 * what is spent and what the round's record keeps. Update carries a popup through its intro into
 * phase 1, where it waits; a button, the countdown, a store reward, a due replay decision or Close
 * then starts phase 2, the outro, and phase 3 means finished. The popup reaches the game through
 * hooks, which the fixture points at plain lists and flags. The message dispatcher and the session
 * record are shared by the whole program, so the fixture sets them up afresh for each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/UnwiredReport.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherWidget.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "tests/game/ingame/FinisherStoreStandIn.h"
#include "tests/game/ingame/hud/FinisherClipStandIn.h"

namespace finisher_offer_popup_test {

using ClipStandIn = finisher_clip_test::ClipStandIn;

class HandlerLog : public Tavo::IFinisherPopupHandler {
public:
    void OnPopupAccepted() override { calls.emplace_back("accepted"); }
    void OnPopupDeclined() override { calls.emplace_back("declined"); }
    void OnPopupClosed() override { calls.emplace_back("closed"); }
    std::vector<std::string> calls;
};

// Subscribes in its constructor, so the dispatcher must exist first, which SetUp sees to. The
// destructor unsubscribes, since the dispatcher would otherwise keep the address of a dead local.
class MessageLog : public QZ::Messaging::IHandler {
public:
    MessageLog()
    {
        for (int32_t id : {Tavo::FinisherPopupWidget::kMsgClosing, Tavo::FinisherPopupWidget::kMsgButtonPressed})
            QZ::Messaging::GetDispatcher()->Subscribe(this, id, 50);
    }
    ~MessageLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void*) override
    {
        ids.push_back(id);
        return true;
    }
    std::vector<int32_t> ids;
};

// Intro up to frame 10, idle loop to 20, outro to 39; a 60-frame countdown over 120 ticks.
constexpr int32_t kLifetime = 120;

class FinisherOfferPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dispatcher comes first because popups, finisher UIs and message logs in the tests
        // rely on it.
        QZ::Messaging::CreateDispatcher();
        Tavo::FinisherSessionRecord::Reset();
        descriptor.assetId = "owl";
        descriptor.popupLifetime = kLifetime;
        // Shown to the player divided by 100: 500 becomes "+5".
        descriptor.extraTime = 500;
        descriptor.cost.type = "coins";
        descriptor.cost.value = 200;
        // Type 0 is the coin balance; any other type has nothing, so a test controls what can be
        // paid through the coins member alone.
        services.balance = [this](int32_t type) { return type == 0 ? coins : 0; };
        // Joins the four arguments into one string, so a purchase of 200 coins can be compared as
        // "0:200:FinisherPurchased:Withcoins".
        services.spend = [this](int32_t type, int32_t amount, const std::string& reason, const std::string& detail) {
            spends.push_back(std::to_string(type) + ":" + std::to_string(amount) + ":" + reason + ":" + detail);
        };
        services.showOutOfCurrency = [this](const std::string& key, const std::string& source) {
            outOfCurrency.push_back(key + "/" + source);
        };
        // The tracker's choice: a taken finisher stays selected for the round.
        services.setFinisherSelected = [this](bool taken, const std::string& id) {
            selections.push_back((taken ? "taken:" : "passed:") + id);
            if (taken) selected = id;
        };
        services.selectedId = [this] { return selected; };
        services.setLogicBlocked = [this](bool blocked) { logicBlocked = blocked; };
        services.currentScore = [] { return int64_t{4321}; };
        // At 10 ms an update, the clips' rate of 100 frames a second comes to one frame per
        // update.
        services.updateIntervalMs = [] { return 10.0f; };
    }
    void TearDown() override { Tavo::FinisherSessionRecord::Reset(); }

    // Without a background the popup has no main animation to time its phases by, the case checked
    // at the end of the free offers test.
    Tavo::FinisherPopupContent Content(bool withBackground = true)
    {
        Tavo::FinisherPopupContent content;
        content.name = "Owl";
        content.introEnd = 10;
        content.idleEnd = 20;
        content.timerOverlapAnimFrameTrigger = 5;
        content.sounds = {{3, "hoot"}, {4, ""}};
        if (withBackground) content.background = std::make_shared<ClipStandIn>(40, 100.0f);
        content.timer = std::make_shared<ClipStandIn>(60, 100.0f);
        content.timerOverlap = std::make_shared<ClipStandIn>(8, 100.0f);
        return content;
    }
    // Tests change the descriptor and the hooks before calling this, so the popup is built from
    // the changed values. The log is a fixture member and so outlives the popup it listens to.
    std::unique_ptr<Tavo::FinisherPopupWidget> Make(bool inventory = false, bool withBackground = true)
    {
        auto popup = std::make_unique<Tavo::FinisherPopupWidget>(shared, Content(withBackground), services,
                                                                 true, inventory);
        popup->AddHandler(&log);
        return popup;
    }
    // Updates until the waiting phase (or at most 50 times).
    static void ToWaiting(Tavo::FinisherPopupWidget& popup)
    {
        for (int i = 0; i < 50 && popup.GetPhase() != 1; ++i) popup.Update();
    }

    std::shared_ptr<Tavo::FinisherDescriptor> shared = std::make_shared<Tavo::FinisherDescriptor>();
    // Bound to the object behind the pointer above, so it must be declared after it. Popups
    // receive the shared pointer and therefore see changes made through this name.
    Tavo::FinisherDescriptor& descriptor = *shared;
    Tavo::FinisherOfferServices services;
    HandlerLog log;
    int64_t coins = 0;
    bool logicBlocked = false;
    std::vector<std::string> spends, outOfCurrency, selections;
    std::string selected;
};

TEST_F(FinisherOfferPopupTest, ShowsAndClosesDeclinedWhenItsCountdownEnds)
{
    MessageLog messages;
    auto popup = Make();
    EXPECT_EQ(popup->GetTimeText(), "+5");
    EXPECT_EQ(popup->GetPriceText(), "200");
    EXPECT_FALSE(popup->IsFree());
    // The container with the offer's contents stays hidden through the intro and shows once the
    // popup waits.
    EXPECT_FALSE(popup->IsContainerVisible());
    ToWaiting(*popup);
    ASSERT_EQ(popup->GetPhase(), 1);
    EXPECT_TRUE(popup->IsContainerVisible());

    // The countdown spreads its 60 frames over the 120-tick lifetime.
    while (popup->GetPhase() == 1 && popup->GetTicksInWaiting() < kLifetime - 3) popup->Update();
    // At 117 ticks the offer must still be up; the next loop then requires it to close by tick
    // 120. Half a countdown frame passes per tick, as 60 frames cover 120 ticks.
    EXPECT_EQ(popup->GetPhase(), 1);
    EXPECT_TRUE(log.calls.empty());
    while (popup->GetPhase() == 1 && popup->GetTicksInWaiting() <= kLifetime) popup->Update();
    EXPECT_EQ(popup->GetPhase(), 2);
    EXPECT_LE(popup->GetTicksInWaiting(), kLifetime);
    EXPECT_FALSE(popup->IsAccepted());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"declined"}));
    EXPECT_EQ(selections, std::vector<std::string>{"passed:owl"});
    // The record's kind tells how the offer ended: 3 for declined here, and in later tests 1 for
    // bought with currency, 2 for bought in the store and 0 for free.
    EXPECT_EQ(Tavo::FinisherSessionRecord::Get().kind, 3);
    EXPECT_EQ(messages.ids, std::vector<int32_t>{Tavo::FinisherPopupWidget::kMsgClosing});

    // The outro plays out, then the handlers hear that it closed.
    for (int i = 0; i < 40 && !popup->IsFinished(); ++i) popup->Update();
    // The outro's 19 steps from frame 20 to 39 fit into the 40 updates allowed.
    EXPECT_EQ(popup->GetPhase(), 3);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"declined", "closed"}));
}

TEST_F(FinisherOfferPopupTest, TheFinisherUIHearsTheDecisionOfThePresentedPopup)
{
    // Declared before the popup's owner below, so the popup is destroyed first and the UI is still
    // alive at that moment.
    Tavo::FinisherUIInterface ui(shared, QZ::Messaging::GetDispatcher(), nullptr);
    HandlerLog state;
    ui.AddPopupHandler(&state);
    std::unique_ptr<Tavo::FinisherPopupWidget> shown;
    // The host widget creates the popup with the maker the program sets.
    Tavo::FinisherWidget::PopupMakerHook() =
        [this](Tavo::FinisherUIInterface&, std::unique_ptr<Tavo::FinisherPopupWidget>& popup) { popup = Make(); };
    // The presenter has to be in place before ShowPopup, which makes the popup through the hook
    // and hands its ownership to this callback.
    Tavo::PresentFinisherOffers(
        ui, [&shown](std::unique_ptr<Tavo::FinisherPopupWidget> popup) { shown = std::move(popup); });
    ui.ShowPopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(ui.IsPopupUp());
    // About 10 updates of intro, up to 120 of waiting and some 30 of outro fit well within 400.
    for (int i = 0; i < 400 && !shown->IsFinished(); ++i) shown->Update();
    EXPECT_FALSE(ui.IsPopupUp());
    EXPECT_EQ(state.calls, (std::vector<std::string>{"declined", "closed"}));
    // The hook is shared by the whole program and its lambda captures this fixture, so it must be
    // cleared before the fixture goes.
    Tavo::FinisherWidget::PopupMakerHook() = nullptr;
}

TEST_F(FinisherOfferPopupTest, UsingItSpendsTheExactBalanceAndClosesTheOtherPopupDeclined)
{
    // Exactly the price, the smallest balance that still buys; 199 is refused in a later test.
    coins = 200;
    auto popup = Make();
    HandlerLog otherLog;
    // Built directly and not with Make, so that its decline lands in a log of its own and the two
    // popups can be told apart.
    auto other = std::make_unique<Tavo::FinisherPopupWidget>(shared, Content(), services, false, false);
    other->AddHandler(&otherLog);
    ToWaiting(*popup);
    ToWaiting(*other);

    // The press takes effect before the call returns: the checks below run without another update,
    // and the other popup is already closing by then.
    EXPECT_TRUE(popup->OnButton("FINISHER_POPUP_USE"));
    EXPECT_TRUE(popup->IsCountdownStopped());
    EXPECT_TRUE(other->IsCountdownStopped());
    EXPECT_EQ(spends, std::vector<std::string>{"0:200:FinisherPurchased:Withcoins"});
    EXPECT_TRUE(popup->IsAccepted());
    EXPECT_EQ(log.calls, std::vector<std::string>{"accepted"});
    EXPECT_TRUE(logicBlocked);
    const Tavo::FinisherSessionRecord& record = Tavo::FinisherSessionRecord::Get();
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.price, 200);
    EXPECT_EQ(record.currencyKey, "coins");
    EXPECT_EQ(record.assetId, "owl");
    EXPECT_EQ(record.score, 4321);
    EXPECT_TRUE(record.taken);
    EXPECT_EQ(other->GetPhase(), 2);
    EXPECT_EQ(otherLog.calls, std::vector<std::string>{"declined"});
    // The other popup's decline does not overwrite the record of the finisher taken.
    EXPECT_EQ(selections, std::vector<std::string>{"taken:owl"});
}

// Two offers, each presented for its own finisher UI as a round with two finishers shows them:
// taking one tells its UI so, the other's UI hears its offer declined, and the round's record
// stays that of the finisher taken.
TEST_F(FinisherOfferPopupTest, OfTwoPresentedOffersTheTakenOneKeepsTheRoundsRecordTaken)
{
    coins = 200;
    // Both UIs share one descriptor and one dispatcher, so the decision must still reach the right
    // UI although the two offers have the same asset id.
    Tavo::FinisherUIInterface taken(shared, QZ::Messaging::GetDispatcher(), nullptr);
    Tavo::FinisherUIInterface passed(shared, QZ::Messaging::GetDispatcher(), nullptr);
    HandlerLog takenState, passedState;
    taken.AddPopupHandler(&takenState);
    passed.AddPopupHandler(&passedState);
    std::vector<std::unique_ptr<Tavo::FinisherPopupWidget>> shown;
    Tavo::FinisherWidget::PopupMakerHook() = [this](Tavo::FinisherUIInterface&,
                                                    std::unique_ptr<Tavo::FinisherPopupWidget>& popup) {
        // These popups get no handler from the test; what is checked here arrives through the UIs
        // that present them.
        popup = std::make_unique<Tavo::FinisherPopupWidget>(shared, Content(), services, false, false);
    };
    for (Tavo::FinisherUIInterface* ui : {&taken, &passed}) {
        Tavo::PresentFinisherOffers(
            *ui, [&shown](std::unique_ptr<Tavo::FinisherPopupWidget> popup) { shown.push_back(std::move(popup)); });
        ui->ShowPopup();
    }
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& popup : shown)
        ToWaiting(*popup);
    EXPECT_TRUE(shown[0]->OnButton("FINISHER_POPUP_USE"));
    EXPECT_EQ(shown[1]->GetPhase(), 2) << "closing declined";
    // No update follows the press, yet both UIs have already passed on "closed". A handler added
    // to the popup itself hears that after the outro, as the first test shows.
    EXPECT_EQ(takenState.calls, (std::vector<std::string>{"accepted", "closed"}));
    EXPECT_EQ(passedState.calls, (std::vector<std::string>{"declined", "closed"}));
    EXPECT_TRUE(Tavo::FinisherSessionRecord::Get().taken);
    EXPECT_EQ(Tavo::FinisherSessionRecord::Get().kind, 1);
    // Cleared for the same reason as before: the lambda refers to this fixture.
    Tavo::FinisherWidget::PopupMakerHook() = nullptr;
}

// With nothing to spend the price with, Use takes no finisher for free: the offer stays up.
TEST_F(FinisherOfferPopupTest, UseWithoutTheSpendingHookTakesNothingAndTheOfferStays)
{
    // The balance covers the price, so the refusal below can come from the absent hook alone.
    coins = 200;
    services.spend = nullptr;
    auto popup = Make();
    ToWaiting(*popup);
    // The reports are kept for the whole program; clearing them first means the list below holds
    // just what this press adds.
    Tavo::ResetUnwiredReports();
    EXPECT_FALSE(popup->OnButton("FINISHER_POPUP_USE"));
    EXPECT_FALSE(popup->IsAccepted());
    EXPECT_EQ(popup->GetPhase(), 1);
    EXPECT_FALSE(logicBlocked);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(Tavo::FinisherSessionRecord::Get().taken);
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"FinisherOfferServices::spend"});
    Tavo::ResetUnwiredReports();
}

TEST_F(FinisherOfferPopupTest, APressAfterThePopupBeganClosingSpendsNothing)
{
    coins = 200;
    auto popup = Make();
    ToWaiting(*popup);
    // Declines and starts the outro at once. The balance is enough, so the press after it is
    // turned down because of the phase and not the price.
    popup->Close(false);
    EXPECT_FALSE(popup->OnButton("FINISHER_POPUP_USE"));
    EXPECT_TRUE(spends.empty());
    EXPECT_FALSE(popup->IsAccepted());
    EXPECT_FALSE(Tavo::FinisherSessionRecord::Get().taken);
    EXPECT_EQ(log.calls, std::vector<std::string>{"declined"});
}

TEST_F(FinisherOfferPopupTest, TooLittleCurrencyAsksForMoreAndKeepsTheOfferOpen)
{
    coins = 199;
    auto popup = Make();
    ToWaiting(*popup);
    // False means the press did not take the finisher; the player is sent to get more coins and
    // the popup remains in phase 1.
    EXPECT_FALSE(popup->OnButton("FINISHER_POPUP_USE"));
    EXPECT_EQ(outOfCurrency, std::vector<std::string>{"coins/FINISHER_POPUP"});
    EXPECT_TRUE(spends.empty());
    // Twice the lifetime, so a countdown that was still running would have closed the offer.
    for (int i = 0; i < 2 * kLifetime; ++i) popup->Update();
    EXPECT_EQ(popup->GetPhase(), 1);  // the press stopped the countdown
    EXPECT_TRUE(popup->OnButton("FINISHER_POPUP_CLOSE"));
    EXPECT_EQ(popup->GetPhase(), 2);
    EXPECT_EQ(log.calls, std::vector<std::string>{"declined"});
    EXPECT_FALSE(popup->OnButton("something else"));
}

TEST_F(FinisherOfferPopupTest, FreeOffersAndMissingArt)
{
    struct Case {
        // An inventory finisher is free whatever its price: the first case has a cost of 200 and
        // still spends 0. The second is free because its cost is 0.
        bool inventory;
        const char* costType;
        int32_t costValue;
        std::vector<std::string> spends;
    } cases[] = {
        {true, "coins", 200, {"0:0:FinisherPurchased:Withcoins"}},
        {false, "coins", 0, {"0:0:FinisherPurchased:Withcoins"}},
        // An inventory finisher sold in the store has no currency: nothing is spent.
        {true, "product", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costType);
        descriptor.cost.type = c.costType;
        descriptor.cost.value = c.costValue;
        // Both logs belong to the fixture and would otherwise carry entries over from the previous
        // case.
        spends.clear();
        log.calls.clear();
        auto popup = Make(c.inventory);
        EXPECT_TRUE(popup->IsFree());
        ToWaiting(*popup);
        EXPECT_TRUE(popup->OnButton("FINISHER_POPUP_USE"));
        EXPECT_EQ(spends, c.spends);
        EXPECT_EQ(Tavo::FinisherSessionRecord::Get().kind, 0);
        EXPECT_EQ(log.calls, std::vector<std::string>{"accepted"});
    }
    descriptor.cost.type = "coins";

    log.calls.clear();
    // With no background there is nothing to show, so a single update both declines and closes the
    // offer and the round is not held up.
    auto bare = Make(false, false);
    bare->Update();
    EXPECT_TRUE(bare->IsFinished());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"declined", "closed"}));
}

// The recorded decision is given once the replay has reached the moment it was made, not when
// the offer shows: the offer holds the board meanwhile, as it held the recorded round's.
TEST_F(FinisherOfferPopupTest, AReplayClosesWithTheRecordedDecisionAtItsMomentAndIgnoresTheBackKey)
{
    bool due = false;
    services.isReplay = [] { return true; };
    // The recorded answer is yes, which tells it apart from a countdown running out in normal
    // play, where the offer is declined.
    services.replayDecision = [] { return true; };
    services.isReplayDecisionDue = [&due] { return due; };
    auto popup = Make();
    ToWaiting(*popup);
    // The key counts as handled, so nothing else acts on it, but the offer stays as it was.
    EXPECT_TRUE(popup->OnBackKey());
    EXPECT_EQ(popup->GetPhase(), 1);
    for (int i = 0; i < 10; ++i)
        popup->Update();
    EXPECT_EQ(popup->GetPhase(), 1) << "the decision is not due yet";
    EXPECT_TRUE(log.calls.empty());
    due = true;
    popup->Update();
    EXPECT_EQ(popup->GetPhase(), 2);
    EXPECT_TRUE(popup->IsAccepted());
    EXPECT_EQ(log.calls, std::vector<std::string>{"accepted"});

    // A moment never reached (a damaged log) holds the offer no longer than its countdown.
    due = false;
    log.calls.clear();
    auto late = Make();
    ToWaiting(*late);
    while (late->GetPhase() == 1 && late->GetTicksInWaiting() <= kLifetime)
        late->Update();
    EXPECT_EQ(late->GetPhase(), 2);
    // The countdown ended this offer, yet the recorded answer still applies: accepted, not
    // declined.
    EXPECT_EQ(log.calls, std::vector<std::string>{"accepted"});
}

TEST_F(FinisherOfferPopupTest, StorePurchaseRewardAcceptsOnlyAfterCompletion)
{
    descriptor.cost.type = "sku";
    // For a store offer this number is the product id, which the store's callbacks pass as the
    // text "77".
    descriptor.cost.value = 77;
    auto popup = Make();
    ToWaiting(*popup);
    popup->OnFinisherPurchaseRewarded("77");
    EXPECT_EQ(popup->GetPhase(), 1);  // not completed yet
    // Completing another product must not unlock this one, so the reward for "77" that follows is
    // still ignored.
    popup->OnFinisherPurchaseCompleted("78");
    popup->OnFinisherPurchaseRewarded("77");
    EXPECT_EQ(popup->GetPhase(), 1);
    popup->OnFinisherPurchaseCompleted("77");
    popup->OnFinisherPurchaseRewarded("77");
    EXPECT_EQ(popup->GetPhase(), 2);
    EXPECT_EQ(Tavo::FinisherSessionRecord::Get().kind, 2);
    EXPECT_EQ(log.calls, std::vector<std::string>{"accepted"});
}

// A store purchase whose reward comes after its offer has ended (declined, or the popup gone with
// the round) credits the player through the popup's orphan handler; one in time takes the finisher.
TEST_F(FinisherOfferPopupTest, AStoreRewardAfterTheOfferEndedCreditsThePlayer)
{
    descriptor.cost.type = "sku";
    descriptor.cost.value = 77;
    // When the offer ends relative to the reward: not before it, by a decline after the purchase
    // completed, or by the popup being destroyed.
    enum class End { kNone, kDeclined, kGone };
    const struct {
        End end;
        std::vector<std::string> credited;
        bool accepted;
    } cases[] = {{End::kNone, {}, true}, {End::kDeclined, {"77"}, false}, {End::kGone, {"77"}, false}};
    for (const auto& c : cases) {
        // Declared before the popup, as is the list of credits, so both outlive it and can be used
        // after it is gone.
        IngameTest::KeptCallbackStore store;
        std::vector<std::string> credited;
        auto popup = std::make_unique<Tavo::FinisherPopupWidget>(
            shared, Content(), services, true, false, &store,
            [&credited](const std::string& product) { credited.push_back(product); });
        ToWaiting(*popup);
        // The press starts a store purchase and takes nothing yet, hence false. The finisher is
        // decided by the reports that follow.
        EXPECT_FALSE(popup->OnButton("FINISHER_POPUP_USE"));
        ASSERT_EQ(store.products, std::vector<std::string>{"77"});
        store.Report(Tavo::FinisherPurchaseState::kCompleted);
        if (c.end == End::kDeclined) EXPECT_TRUE(popup->OnButton("FINISHER_POPUP_CLOSE"));
        if (c.end == End::kGone) popup.reset();  // the sanitizer catches a later use of it
        // Arrives last in each case. With the offer still open it accepts the finisher and credits
        // nothing; after a decline or with the popup gone, product "77" is credited instead.
        store.Report(Tavo::FinisherPurchaseState::kRewarded);
        EXPECT_EQ(credited, c.credited);
        if (popup) EXPECT_EQ(popup->IsAccepted(), c.accepted);
    }
}

} // namespace finisher_offer_popup_test

namespace finisher_offer_popup_test {

TEST_F(FinisherOfferPopupTest, DrawsItsArtByPhaseAndDimsTheBoardWhileShown)
{
    std::vector<int32_t> darkness;
    services.setBoardDarkness = [&darkness](int32_t alpha) { darkness.push_back(alpha); };
    Tavo::FinisherPopupContent content = Content();
    // The clips are held by shared pointers in content, which lives as long as the popup, so these
    // plain pointers stay valid while their draw counts are read.
    auto* background = static_cast<ClipStandIn*>(content.background.get());
    auto* timer = static_cast<ClipStandIn*>(content.timer.get());
    Tavo::FinisherPopupWidget popup(shared, content, services, true, false);
    popup.Resize(0, 0, 640, 960);
    Tavo::Graphics g;
    popup.Draw(&g);
    EXPECT_EQ(background->draws, 0);  // not started
    ToWaiting(popup);
    popup.Draw(&g);
    EXPECT_EQ(background->draws, 1);
    // Draw leaves the countdown out and DrawCountdown adds it, so the caller can draw the panel in
    // between. Calling just Draw shows the offer without its timer.
    EXPECT_EQ(timer->draws, 0);  // the countdown lies over the panel, drawn after it
    popup.DrawCountdown(&g);
    EXPECT_EQ(timer->draws, 1);
    EXPECT_FLOAT_EQ(background->lastScale, 2.0f);  // 640 wide over the art's 320
    popup.Close(false);
    popup.Draw(&g);
    popup.DrawCountdown(&g);
    EXPECT_EQ(timer->draws, 1);  // the countdown is gone while closing
    // The outro still draws the background, so closing adds a second draw to it while the timer's
    // count stands still.
    EXPECT_EQ(background->draws, 2);
    popup.Dismiss();
    // The hook ran twice over the popup's whole life, so the draws and updates in between did not
    // repeat it.
    EXPECT_EQ(darkness, (std::vector<int32_t>{255, 128}));
    // Dismiss finishes the popup at once: no update has run since Close, so the outro was not
    // played out.
    EXPECT_TRUE(popup.IsFinished());
}

} // namespace finisher_offer_popup_test
