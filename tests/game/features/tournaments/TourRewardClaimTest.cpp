// A tournament's reward claimed through the store against the local game server: the client's
// own catalogue and progress requests, then the store's reward claim of the tier's product. The
// server pays the standing's reward once; a second claim pays nothing and the progress record
// keeps the one claim. A claim whose answer was lost is kept with its transaction and goes again
// under it in the next run, answered with what the first paid.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/features/tournaments/TourNetHost.h"
#include "game/features/tournaments/TourRewardHandler.h"
#include "game/net/NetworkRequestTask.h"
#include "services/linux/StandInStore.h"
#include "tests/game/features/store/StoreTestHost.h"
#include "tests/game/features/tournaments/TourTestSupport.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

using Tavo::PurchaseInfo;

class TourRewardClaimTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        QZ::Messaging::CreateDispatcher();
        game = std::make_unique<TavoServer::LocalGame>((documents / "localgame").string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        TavoServer::AddLocalRoutes(server, *game);
        world.now = static_cast<double>(std::time(nullptr));
        storeHost = std::make_unique<StoreTest::TestStoreHost>([this](Tavo::IDataTask& task) { Run(task); },
                                                               manager.get(), urls);
        platform = std::make_unique<Tavo::StandInStore>(std::vector<Tavo::PlatformProductRecord>{});
        store = std::make_unique<Tavo::StoreController>(*storeHost, *platform, nullptr, currencies);
        Tavo::KeptClaims::GetInstance().Clear();
    }
    void TearDown() override
    {
        Tavo::KeptClaims::GetInstance().Clear();
        store.reset();
        storeHost.reset();
        RequestTaskTest::TearDown();
    }
    // The catalogue and the player's progress, as the client asks for them.
    void Sync()
    {
        Tavo::VXGetToursTask catalogue(manager.get(), urls, host);
        ASSERT_EQ(Run(catalogue), Tavo::TASK_DONE);
        Tavo::VXRefreshTourProgressTask progress(manager.get(), urls, host, world.userId);
        ASSERT_EQ(Run(progress), Tavo::TASK_DONE);
    }
    std::string PlayerId() const
    {
        const auto requests = server.GetRequests("kruspV2/getAllTournaments.php");
        return requests.empty() ? std::string() : TavoServer::LocalGame::PlayerIdOf(requests.front());
    }

    std::unique_ptr<TavoServer::LocalGame> game;
    TourTest::FakeTourWorld world;
    Tavo::TourLeaderboardController boards{*world.controller};
    Tavo::TourNetHost host{*world.controller, boards};
    Tavo::CurrencyManager currencies;
    std::unique_ptr<StoreTest::TestStoreHost> storeHost;
    std::unique_ptr<Tavo::StandInStore> platform;
    std::unique_ptr<Tavo::StoreController> store;
};

TEST_F(TourRewardClaimTest, TheStandingsRewardIsPaidOnceAndASecondClaimPaysNothing)
{
    Sync();
    // The player took part in last week's cup (ninth behind the eight rivals: the silver tier).
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    game->WithPlayer(player, [](Json::Value& p) {
        p["tournaments"]["last-week"]["score"] = 0;
        p["tournaments"]["last-week"]["claimed"] = false;
    });
    world.userId = player;
    Sync();
    ASSERT_TRUE(world.Tour("last-week").IsFinished());
    const int64_t before = game->GetPlayer(player)["coins"].asInt64();

    std::vector<int> states;
    Tavo::TourRewardHandler rewards([&](std::shared_ptr<Tavo::ProductInfo> product, const std::string& tourId,
                                        std::function<void(int)> completion) {
        store->ClaimRewardProduct(product.get(), [product, completion, &states](PurchaseInfo* purchase) {
            states.push_back(purchase->GetState());
            completion(purchase->GetState());
        }, tourId);
    });
    ASSERT_TRUE(rewards.ClaimRewardForTour(*world.controller, "last-week"));
    storeHost->RunQueued();
    EXPECT_EQ(states.back(), PurchaseInfo::kRewarded);
    EXPECT_EQ(game->GetPlayer(player)["coins"].asInt64(), before + 500);
    EXPECT_TRUE(game->GetPlayer(player)["tournaments"]["last-week"]["claimed"].asBool());
    EXPECT_EQ(currencies.GetBalance(0), before + 500) << "the wallet the server answered";
    EXPECT_TRUE(world.controller->GetProgressHandler().GetUserProgress(player)->IsRewardClaimed("last-week"));
    EXPECT_EQ(world.Count(Tavo::TourMessages::kRewardClaimed), 1);
    // The client does not claim again; the server, asked again, pays nothing.
    EXPECT_FALSE(rewards.ClaimRewardForTour(*world.controller, "last-week"));
    auto tour = world.controller->GetTourCatalogue().GetTourInfo("last-week");
    auto tier = tour->GetTierForRank(9);
    ASSERT_TRUE(tier);
    store->ClaimRewardProduct(tour->GetTierReward(tier->GetIndex()).get(),
                              [&states](PurchaseInfo* purchase) { states.push_back(purchase->GetState()); },
                              "last-week");
    storeHost->RunQueued();
    EXPECT_EQ(states.back(), PurchaseInfo::kAlreadyClaimed);
    EXPECT_EQ(game->GetPlayer(player)["coins"].asInt64(), before + 500);
    // A synced record keeps the claim.
    Sync();
    EXPECT_TRUE(world.controller->GetProgressHandler().GetUserProgress(player)->IsRewardClaimed("last-week"));
}

// The player's claims of one run, through the store, each state heard.
Tavo::TourRewardHandler::StoreClaim StoreClaimOf(Tavo::StoreController& store, std::vector<int>& states)
{
    return [&store, &states](std::shared_ptr<Tavo::ProductInfo> product, const std::string& tourId,
                             std::function<void(int)> completion) {
        store.ClaimRewardProduct(product.get(), [product, completion, &states](PurchaseInfo* purchase) {
            states.push_back(purchase->GetState());
            completion(purchase->GetState());
        }, tourId);
    };
}

TEST_F(TourRewardClaimTest, AClaimWhoseAnswerWasLostGoesAgainUnderItsTransactionAndIsPaidOnce)
{
    Sync();
    const std::string player = PlayerId();
    ASSERT_FALSE(player.empty());
    game->WithPlayer(player, [](Json::Value& p) {
        p["tournaments"]["last-week"]["score"] = 0;
        p["tournaments"]["last-week"]["claimed"] = false;
    });
    world.userId = player;
    Sync();
    const int64_t before = game->GetPlayer(player)["coins"].asInt64();
    Tavo::KeptClaims& kept = Tavo::KeptClaims::GetInstance();

    // The claim is kept, and saved, before it leaves; its request fails on the way.
    std::vector<int> states;
    Tavo::TourRewardHandler first(StoreClaimOf(*store, states));
    const int saves = storeHost->saves;
    ASSERT_TRUE(first.ClaimRewardForTour(*world.controller, "last-week"));
    const Tavo::KeptClaims::Record* claim = kept.Find(PurchaseInfo::kTournamentClaim, "last-week");
    ASSERT_NE(claim, nullptr);
    const std::string transaction = claim->transactionId;
    EXPECT_GT(storeHost->saves, saves);
    Tavo::StructuredData error;
    static_cast<Tavo::NetworkRequestTask&>(*storeHost->queued.front().second).ServiceRequestFailed(error, 0);
    storeHost->queued.clear();
    EXPECT_EQ(states.back(), PurchaseInfo::kFailed);
    EXPECT_EQ(kept.Records().size(), 1u);
    // This run does not send it by itself: the player's tap would, under the same transaction.
    first.ResendKeptClaims(*world.controller);
    EXPECT_TRUE(storeHost->queued.empty());

    // The next run sends it again once the tournaments' data is in, and is paid.
    Tavo::TourRewardHandler next(StoreClaimOf(*store, states));
    next.ResendKeptClaims(*world.controller);
    ASSERT_EQ(storeHost->RunQueued(), std::vector<std::string>{"InternalPurchase"});
    EXPECT_EQ(states.back(), PurchaseInfo::kRewarded);
    EXPECT_TRUE(kept.Records().empty());
    EXPECT_EQ(game->GetPlayer(player)["coins"].asInt64(), before + 500);
    EXPECT_EQ(currencies.GetBalance(0), before + 500);
    EXPECT_TRUE(world.controller->GetProgressHandler().GetUserProgress(player)->IsRewardClaimed("last-week"));
    next.ResendKeptClaims(*world.controller);
    EXPECT_TRUE(storeHost->queued.empty());

    // Paid, but the answer never reached the device's file: the run after sends the claim again
    // and the server answers it as paid, with the same reward, paying nothing more.
    auto tour = world.controller->GetTourCatalogue().GetTourInfo("last-week");
    kept.Keep({transaction, PurchaseInfo::kTournamentClaim, tour->GetTierReward(tour->GetTierForRank(9)->GetIndex())->GetSku(),
               "last-week"});
    store = std::make_unique<Tavo::StoreController>(*storeHost, *platform, nullptr, currencies);
    Tavo::TourRewardHandler after(StoreClaimOf(*store, states));
    after.ResendKeptClaims(*world.controller);
    storeHost->RunQueued();
    EXPECT_EQ(states.back(), PurchaseInfo::kRewarded);
    PurchaseInfo* repeat = store->GetPurchaseObserver().FindPurchaseByTransactionId(transaction);
    ASSERT_NE(repeat, nullptr);
    ASSERT_EQ(repeat->GetRewards().size(), 1u);
    EXPECT_EQ(repeat->GetRewards().front()->GetAmount(), 500u);
    EXPECT_TRUE(kept.Records().empty());
    EXPECT_EQ(game->GetPlayer(player)["coins"].asInt64(), before + 500);
    EXPECT_EQ(currencies.GetBalance(0), before + 500);
    const auto claims = server.GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(claims.size(), 2u) << "the failed request never reached the server";
    for (const TavoServer::ServerRequest& request : claims)
        EXPECT_EQ(request.Param("transactionId"), transaction);
}

}  // namespace
