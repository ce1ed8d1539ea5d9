// The gift dialogs' texts and buttons: the awarded coins credited once, the login or the dropped
// link, and the offered gem forgotten for an invalid gift.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/liveops/screens/GiftDialogs.h"

namespace gift_dialogs_test {

// Counts deliveries whatever their id. Each listener is subscribed to a single message id, so the
// count is the number of times that message was sent.
class BalanceListener : public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t, void*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

TEST(GiftDialogsTest, ACoinGiftCreditsTheAwardOnceAndRefreshesTheBalances)
{
    // These tests have no fixture, so the dispatcher has to be created here before GetDispatcher
    // can be used for the subscription.
    QZ::Messaging::CreateDispatcher();
    BalanceListener balances;
    QZ::Messaging::GetDispatcher()->Subscribe(&balances, Tavo::CoinGiftSuccessDialog::kMsgBalancesChanged, 0);
    std::vector<int32_t> credited;
    Tavo::CoinGiftSuccessDialog dialog(12500, [&credited](int32_t coins) { credited.push_back(coins); });
    EXPECT_EQ(dialog.Title(), "");
    EXPECT_EQ(dialog.Message(), "Congratulations, you just got 12,500 coins!");
    EXPECT_EQ(dialog.PositiveLabel(), "OK");
    EXPECT_EQ(dialog.NegativeLabel(), "");
    dialog.OnButton(Tavo::NotificationDialog::kPositive);
    // The second press is the point of the test. The award is latched, so 12500 is credited once,
    // but the balances message goes out for each press, which is why the listener ends at 2 and
    // not 1.
    dialog.OnButton(Tavo::NotificationDialog::kPositive);
    EXPECT_EQ(credited, std::vector<int32_t>{12500});
    EXPECT_EQ(balances.count, 2);
    // The listener lives on this test's stack while the dispatcher outlasts it, so its address
    // must be taken out before the function returns.
    QZ::Messaging::GetDispatcher()->UnsubscribeAll(&balances);
}

TEST(GiftDialogsTest, TheLoginDialogLogsInOrDropsTheLink)
{
    std::vector<std::string> calls;
    Tavo::GiftLoginDialog dialog([&calls] { calls.push_back("login"); }, [&calls] { calls.push_back("drop"); });
    EXPECT_EQ(dialog.Message(), "You must be logged in to claim Gifts and Shares.");
    EXPECT_EQ(dialog.PositiveLabel(), "LOGIN");
    EXPECT_EQ(dialog.NegativeLabel(), "CANCEL");
    dialog.OnButton(Tavo::NotificationDialog::kPositive);
    dialog.OnButton(Tavo::NotificationDialog::kNegative);
    dialog.OnButton("");
    // Three presses on one dialog give three calls. Unlike the coin award, nothing here is latched
    // after the first press.
    EXPECT_EQ(calls, (std::vector<std::string>{"login", "drop", "drop"}));
}

TEST(GiftDialogsTest, AnInvalidGiftForgetsTheOfferedGem)
{
    int cleared = 0;
    Tavo::GiftErrorDialog dialog([&cleared] { ++cleared; });
    EXPECT_EQ(dialog.Message(), "This Share or Gift is no longer valid.");
    EXPECT_EQ(dialog.PositiveLabel(), "OK");
    // No button was pressed, yet the callback has already run once: the gem is forgotten when the
    // dialog comes up, not when the player confirms it.
    EXPECT_EQ(cleared, 1);
}

}  // namespace gift_dialogs_test
