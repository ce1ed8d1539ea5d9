// The entry cost taken once as an anticipated change that becomes a reported one when the round
// begins, and the rank reward claimed and recorded once.
#include <gtest/gtest.h>

#include "game/features/tournaments/TourEntryCost.h"
#include "game/features/tournaments/TourRewardHandler.h"
#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourEntryCostHandler;
using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

// Checks the two points where a tournament touches the player's wallet. ChargeEntryCost lowers the
// balance as an anticipated change, ConsumeEntry turns that into a reported change when the round
// begins, and RefundEntryCost takes it back. Each test gets its own world, so amounts carry over
// from step to step but not between tests. On the reward side the claim call is replaced by one
// that keeps the completion, which lets a test choose when and how often a result arrives.
constexpr int32_t kCoins = 0;

// Offers three running tournaments: one with a joining cost of 100 and a retry cost of 30, one
// without a cost and one with a currency the game doesn't know. The 150 coins pay for one joining
// and one retry.
class TourEntryCostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int64_t now = static_cast<int64_t>(world.now);
        world.LoadCatalogue(CatalogueJson(
            {TourJson("a", now - 10, now + 1000,
                      R"(,"joiningCost":{"type":"coins","value":100},"retryCost":{"type":"coins","value":30})"),
             TourJson("free", now - 10, now + 1000),
             TourJson("odd", now - 10, now + 1000, R"(,"joiningCost":{"type":"gold","value":5})")}));
        currencies.SetBalance(kCoins, 150);
    }
    FakeTourWorld world;
    Tavo::CurrencyManager currencies;
    TourEntryCostHandler entry;
};

TEST_F(TourEntryCostTest, JoiningThenRetryCostIsSpentOncePerEntry)
{
    // Without a current tournament nothing is charged and no entry is opened, so the next call can
    // still succeed.
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kNotInTournament);
    world.controller->SetCurrentTour("a");
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kEntered);
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
    // Shown at once, reported only once the round begins.
    EXPECT_EQ(currencies.GetAnticipatedDelta(kCoins), -100);
    EXPECT_EQ(currencies.GetCurrencyDelta(kCoins), 0);
    // While an entry is open a further call takes nothing, whatever the balance.
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kAlreadyCharged);
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
    entry.ConsumeEntry(currencies);
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
    EXPECT_EQ(currencies.GetAnticipatedDelta(kCoins), 0);
    EXPECT_EQ(currencies.GetCurrencyDelta(kCoins), -100);
    // A recorded score is what makes the next entry a retry: it costs 30, not 100, and the balance
    // goes from 50 to 20.
    world.controller->GetProgressHandler().SetScore("u1", "a", 700);  // the round joined the tournament
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kEntered);
    EXPECT_EQ(currencies.GetBalance(kCoins), 20);
    // The refund brings the balance from 20 back to 50 and clears the anticipated change. It also
    // closes the entry, so a second refund returns false and adds nothing.
    EXPECT_TRUE(entry.RefundEntryCost(currencies));
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
    EXPECT_EQ(currencies.GetAnticipatedDelta(kCoins), 0);
    EXPECT_EQ(currencies.GetCurrencyDelta(kCoins), -100) << "a refunded entry reports nothing";
    EXPECT_FALSE(entry.RefundEntryCost(currencies));
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
}

// A server wallet that arrives between the commitment and the round clears the anticipation: the
// balance shows the server's total, and the round's start still takes the cost exactly once.
TEST_F(TourEntryCostTest, AWalletBetweenEntryAndRoundChargesOnce)
{
    world.controller->SetCurrentTour("a");
    ASSERT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kEntered);
    // The anticipated change is cleared before the server's total is set, so the balance becomes
    // exactly 150 and the 100 taken earlier is no longer counted.
    currencies.ResetAllAnticipatedDeltas();
    currencies.GetAccount(kCoins)->SetCurrencyFromServerTotal(150, "SERVER", "", "", "", false);
    EXPECT_EQ(currencies.GetBalance(kCoins), 150);
    // With the anticipation gone, the start of the round has to take the cost from the balance
    // itself: 150 - 100 = 50, reported as -100.
    entry.ConsumeEntry(currencies);
    EXPECT_EQ(currencies.GetBalance(kCoins), 50);
    EXPECT_EQ(currencies.GetCurrencyDelta(kCoins), -100);
    EXPECT_EQ(currencies.GetAnticipatedDelta(kCoins), 0);
}

TEST_F(TourEntryCostTest, ARefusedSpendDoesNotEnter)
{
    currencies.SetBalance(kCoins, 99);
    world.controller->SetCurrentTour("a");
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kNotEnoughCurrency);
    // A refused charge must leave no open entry, or the next attempt would be answered as already
    // charged.
    EXPECT_FALSE(entry.HasOpenEntry());
    EXPECT_EQ(currencies.GetBalance(kCoins), 99);
    currencies.SetBalance(kCoins, 100);  // exactly the cost is enough
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kEntered);
    EXPECT_EQ(currencies.GetBalance(kCoins), 0);
}

TEST_F(TourEntryCostTest, FreeEntryAndUnknownCurrency)
{
    world.controller->SetCurrentTour("free");
    // A tournament without a cost still opens an entry, which is used up before the next
    // tournament is tried.
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kEntered);
    EXPECT_EQ(currencies.GetBalance(kCoins), 150);
    entry.ConsumeEntry(currencies);
    world.controller->SetCurrentTour("odd");
    // An unknown currency is refused as such and not treated as free.
    EXPECT_EQ(entry.ChargeEntryCost(*world.controller, currencies), TourEntryCostHandler::kUnknownCurrency);
    EXPECT_FALSE(entry.HasOpenEntry());
}

// Sets up one finished tournament with the player in second place and one still running with the
// player in first, so a claim can be tried on both.
class TourRewardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int64_t now = static_cast<int64_t>(world.now);
        world.LoadCatalogue(CatalogueJson({TourJson("done", now - 100000, now - 1000), TourJson("live", now - 10, now + 1000)}));
        world.ReplyProgress(R"({"tournaments":[{"id":"done","standing":2,"score":900,"status":"inactive"},
                                               {"id":"live","standing":1,"score":100,"status":"active"}]})");
    }
    // The claim callback notes the product and the source and stores the completion without
    // calling it; the test then plays the server by calling it with a result.
    Tavo::TourRewardHandler Handler()
    {
        return Tavo::TourRewardHandler([this](std::shared_ptr<Tavo::ProductInfo> product, const std::string& source,
                                              std::function<void(int)> completion) {
            claims.push_back({product, source});
            pending = std::move(completion);
        });
    }
    FakeTourWorld world;
    std::vector<std::pair<std::shared_ptr<Tavo::ProductInfo>, std::string>> claims;
    std::function<void(int)> pending;
};

TEST_F(TourRewardTest, AClaimIsPaidAndRecordedExactlyOnce)
{
    auto handler = Handler();
    auto& progress = world.controller->GetProgressHandler();
    EXPECT_TRUE(progress.HasUnclaimedReward("u1"));
    EXPECT_FALSE(progress.IsTourFinishedForUser("u1", "done"));
    EXPECT_FALSE(handler.ClaimRewardForTour(*world.controller, "live"));  // still running
    ASSERT_TRUE(handler.ClaimRewardForTour(*world.controller, "done"));
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].second, "done");
    // Second place falls into the first tier, so the product handed over is that tier's own reward
    // object.
    EXPECT_EQ(claims[0].first, world.Tour("done").GetTierReward(0));
    EXPECT_TRUE(world.controller->IsClaimFlowActive());

    // An interim result records nothing, and the completion stays usable for the final one.
    pending(Tavo::TourRewardHandler::kInProgress);
    EXPECT_FALSE(progress.GetUserProgress("u1")->IsRewardClaimed("done"));
    pending(Tavo::TourRewardHandler::kRewardsGranted);
    pending(Tavo::TourRewardHandler::kRewardsGranted);  // a repeated report pays nothing more
    EXPECT_TRUE(progress.GetUserProgress("u1")->IsRewardClaimed("done"));
    EXPECT_EQ(world.Count(Tavo::TourMessages::kRewardClaimed), 1);
    EXPECT_FALSE(progress.HasUnclaimedReward("u1"));
    EXPECT_TRUE(progress.IsTourFinishedForUser("u1", "done"));
    // The recorded claim now stops the request itself: the call returns false and the number of
    // claims stays at one.
    EXPECT_FALSE(handler.ClaimRewardForTour(*world.controller, "done"));
    EXPECT_EQ(claims.size(), 1u);
}

TEST_F(TourRewardTest, AClaimRefusedAsAlreadyClaimedRecordsWhy)
{
    auto handler = Handler();
    ASSERT_TRUE(handler.ClaimRewardForTour(*world.controller, "done"));
    // This result ends the claim without the reward message; the reason goes into the crash log
    // instead.
    pending(Tavo::TourRewardHandler::kAlreadyClaimed);
    EXPECT_EQ(world.crash.back(), std::make_pair(std::string("TourRewardClaimFailed"), std::string("Already Claimed")));
    EXPECT_EQ(world.Count(Tavo::TourMessages::kRewardClaimed), 0);
}

}  // namespace
