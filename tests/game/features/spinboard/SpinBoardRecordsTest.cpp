// The spin board's records: the catalogue fixture read into boards, cells and rewards; the
// player's progress and spin balance read from the server's spin data; the frenzy steps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "tests/game/features/spinboard/SpinBoardTestJson.h"
#include "game/features/spinboard/catalogue/SpinBoardCatalogue.h"
#include "game/features/spinboard/records/SpinBalance.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/spinboard/records/SpinBoardPageState.h"

namespace {

std::string FixtureText(const char* name)
{
    std::ifstream file(std::string(TAVO_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the messages of the spin board's ids and keeps the last paid-spin value.
class MessageLog : public QZ::Messaging::IHandler {
public:
    MessageLog()
    {
        QZ::Messaging::CreateDispatcher();
        for (int32_t id : {Tavo::SpinBoardMessages::kCatalogueStateChanged, Tavo::SpinBoardMessages::kPaidSpinsChanged,
                           Tavo::SpinBoardMessages::kPageChanged})
            QZ::Messaging::GetDispatcher()->Subscribe(this, id);
    }
    bool HandleMessage(int32_t id, void* payload) override
    {
        ++counts[id];
        if (id == Tavo::SpinBoardMessages::kPaidSpinsChanged) lastPaid = *static_cast<int32_t*>(payload);
        if (id == Tavo::SpinBoardMessages::kPageChanged) {
            auto* state = static_cast<Tavo::SpinBoardPageState*>(payload);
            pages.emplace_back(state->GetPage(), state->GetPreviousPage());
        }
        return true;
    }
    std::map<int32_t, int> counts;
    int32_t lastPaid = -1;
    std::vector<std::pair<int, int>> pages;
};

Tavo::SpinBoardCatalogueServices CatalogueServices(std::function<double()> clock, std::function<bool()> reachable,
                                                   std::function<void(Tavo::ConnectedDataTaskSequence*)> fetch)
{
    Tavo::SpinBoardCatalogueServices services;
    services.clock = std::move(clock);
    services.isNetworkReachable = std::move(reachable);
    services.startFetch = std::move(fetch);
    return services;
}

TEST(SpinBoardCatalogueTest, TheFixtureReadsIntoBoardsCellsAndRewards)
{
    MessageLog log;
    double now = 5000;
    Tavo::SpinBoardCatalogue catalogue(CatalogueServices([&] { return now; }, [] { return true; }, nullptr));
    const Tavo::StructuredData reply = SpinJson(FixtureText("spinboard_catalogue.json"));
    ASSERT_TRUE(catalogue.Parse(&reply));
    EXPECT_EQ(catalogue.GetState(), Tavo::SpinBoardCatalogue::kLoaded);
    EXPECT_EQ(log.counts[Tavo::SpinBoardMessages::kCatalogueStateChanged], 1);
    EXPECT_EQ(catalogue.GetTileHighlightMSec(), 250);
    EXPECT_EQ(catalogue.GetFtueSpinReward(), 10);
    EXPECT_EQ(catalogue.GetLastFetchTime(), 5000);
    // The JSON null element is refused; the others are kept by id.
    ASSERT_EQ(catalogue.GetBoards().size(), 4u);

    const auto regular = catalogue.FindBoard("reg-a");
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->type, Tavo::kSpinBoardRegular);
    EXPECT_FALSE(regular->ftue);
    EXPECT_EQ(regular->priority, 4);
    EXPECT_EQ(regular->previewText, "");
    EXPECT_EQ(regular->startTime, 1000);
    ASSERT_EQ(regular->boardEntries.size(), 3u);
    // A cell with only a default set: exclusive, no rewards; its upgraded set stays empty.
    const auto& first = *regular->boardEntries[0];
    EXPECT_EQ(first.GetUpgradeWeight(), 5);
    EXPECT_EQ(first.GetWeight(false), 10);
    EXPECT_TRUE(first.IsExclusive(false));
    EXPECT_EQ(first.GetWeight(true), 0);
    EXPECT_TRUE(first.GetRewards(false).empty());
    // Reward kinds: spins 3 (not a currency key), a wallet currency 1, a gem 2, anything else 0.
    const auto rewards = regular->boardEntries[1]->GetRewards(false);
    ASSERT_EQ(rewards.size(), 4u);
    const std::vector<int> kinds = {rewards[0]->kind, rewards[1]->kind, rewards[2]->kind, rewards[3]->kind};
    EXPECT_EQ(kinds, (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(rewards[0]->displayName, "2 spins");
    EXPECT_EQ(rewards[2]->name, "Phoenix");
    EXPECT_EQ(regular->boardEntries[1]->GetRewards(true).at(0)->value, 200);
    // A cell that is not an object is a cell of defaults.
    EXPECT_EQ(regular->boardEntries[2]->GetWeight(false), 0);

    const auto premium = catalogue.FindBoard("prem-b");
    ASSERT_TRUE(premium);
    EXPECT_EQ(premium->type, Tavo::kSpinBoardPremium);
    EXPECT_TRUE(premium->ftue);
    EXPECT_EQ(premium->premiumBoardSku, "premium.b");
    EXPECT_EQ(premium->durationText, "2 Hours 30 Mins");
    // Only the text "true" marks a tutorial board; an unknown type word keeps a new board regular.
    EXPECT_FALSE(catalogue.FindBoard("weekly")->ftue);
    EXPECT_EQ(catalogue.FindBoard("weekly")->type, Tavo::kSpinBoardRegular);
    EXPECT_FALSE(catalogue.FindBoard("upper")->ftue);
}

TEST(SpinBoardCatalogueTest, ALaterReplyUpdatesTheSameBoardAndKeepsTheOnesItOmits)
{
    MessageLog log;
    double now = 5000;
    int fetches = 0;
    bool online = true;
    Tavo::SpinBoardCatalogue catalogue(CatalogueServices([&] { return now; }, [&] { return online; },
                                                         [&](Tavo::ConnectedDataTaskSequence*) { ++fetches; }));
    const Tavo::StructuredData first = SpinJson(FixtureText("spinboard_catalogue.json"));
    ASSERT_TRUE(catalogue.Parse(&first));
    const auto held = catalogue.FindBoard("prem-b");
    const Tavo::StructuredData second = SpinJson(
        R"({"ftueSpinReward": 4, "boards": [{"spinBoardId": "prem-b", "type": "weekly", "endTime": 7000}]})");
    ASSERT_TRUE(catalogue.Parse(&second));
    EXPECT_EQ(held->endTime, 7000);                // updated in place
    EXPECT_EQ(held->type, Tavo::kSpinBoardPremium);  // an unknown type word keeps the type
    EXPECT_TRUE(catalogue.FindBoard("reg-a"));     // omitted, still there
    EXPECT_EQ(catalogue.GetTileHighlightMSec(), 300);
    EXPECT_EQ(catalogue.GetFtueSpinReward(), 4);

    // Refetch rules: 30 minutes, a board that ended since the last parse, never twice at once,
    // never offline.
    now = 5000 + 1799 - 1;
    catalogue.FetchBoards(false, nullptr);
    EXPECT_EQ(fetches, 0);
    now = 7000;  // prem-b ended at 7000, after the parse at 5000
    catalogue.FetchBoards(false, nullptr);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(catalogue.GetState(), Tavo::SpinBoardCatalogue::kFetching);
    catalogue.FetchBoards(true, nullptr);
    EXPECT_EQ(fetches, 1);
    catalogue.SetFailed();
    online = false;
    catalogue.FetchBoards(true, nullptr);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(catalogue.GetState(), Tavo::SpinBoardCatalogue::kFailed);
    EXPECT_FALSE(catalogue.Parse(nullptr));
    EXPECT_EQ(log.counts[Tavo::SpinBoardMessages::kCatalogueStateChanged], 3);  // 2, 1, 3; repeats send nothing
}

TEST(SpinBoardRecordsTest, DurationTextsAndUpgradeSteps)
{
    const std::vector<std::pair<int64_t, std::string>> durations = {
        {0, "0 Mins"}, {59, "59 Mins"}, {60, "1 Hours"}, {120, "2 Hours"}, {61, "1 Hours 1 Mins"}};
    for (const auto& [minutes, text] : durations) EXPECT_EQ(Tavo::SpinBoardDurationText(minutes), text) << minutes;

    Tavo::SpinBoardInfo board;
    const Tavo::StructuredData data = SpinJson(
        R"({"frenzyUpgrades": [{"nextUpgradeSpinThreshold": 10}, {"nextUpgradeSpinThreshold": 25},
                               {"nextUpgradeSpinThreshold": 45}]})");
    ASSERT_TRUE(board.Parse(data.GetRoot()));
    const std::vector<int> steps = {board.GetSpinsForUpgradeLevel(1), board.GetSpinsForUpgradeLevel(2),
                                    board.GetSpinsForUpgradeLevel(3), board.GetSpinsForUpgradeLevel(4),
                                    board.GetSpinsForUpgradeLevel(0)};
    EXPECT_EQ(steps, (std::vector<int>{10, 15, 20, 0, 0}));
    EXPECT_FALSE(board.Parse(nullptr));
}

TEST(SpinBoardRecordsTest, ProgressRecordsReadTheServersBitsAndReset)
{
    Tavo::SpinBoardProgress record;
    const Tavo::StructuredData full = SpinJson(
        R"({"boardId": "b", "boardResetTime": 100, "claimBits": 234881023, "upgradeBits": 3, "boardIteration": 4})");
    record.Load(full.GetRoot());  // 0xDFFFFFF: bits 0..24 all set, higher bits ignored
    EXPECT_EQ(record.claimedCount, 25);
    EXPECT_TRUE(record.IsComplete());
    EXPECT_TRUE(record.IsUpgraded(1));
    record.Reset(false);
    EXPECT_EQ(record.boardId, "b");
    EXPECT_EQ(record.boardIteration, 4);
    EXPECT_EQ(record.unclaimedCells.size(), 25u);
    EXPECT_EQ(record.upgradeBits, 0);
    record.Reset(true);
    EXPECT_EQ(record.boardIteration, 1);
    EXPECT_EQ(record.boardResetTime, 0);
    EXPECT_TRUE(record.MatchesBoard("anything"));

    const Tavo::StructuredData noTime = SpinJson(R"({"boardId": "x", "boardResetTime": 0, "claimBits": 7})");
    record.Load(noTime.GetRoot());
    EXPECT_EQ(record.boardId, "");
    EXPECT_EQ(record.loadedBoardId, "x");
    EXPECT_EQ(record.claimBits, 0);
    EXPECT_EQ(record.claimedCount, 0);
}

TEST(SpinBoardRecordsTest, TheBalanceReadsTheServersSpinsAndKeepsItsRegistryValues)
{
    MessageLog log;
    double now = 1000;
    std::map<std::string, std::string> registry = {{"PremiumBoardId", "prem-old"}};
    std::map<std::string, int64_t> registry64 = {{"PremiumBoardExpiryNotificationTimeStamp", 77}};
    int writes = 0;
    Tavo::SpinBalanceServices services;
    services.clock = [&] { return now; };
    services.registryString = [&](const std::string& key) { return registry[key]; };
    services.setRegistryString = [&](const std::string& key, const std::string& value) {
        registry[key] = value;
        ++writes;
    };
    services.registryInt64 = [&](const std::string& key) { return registry64[key]; };
    services.setRegistryInt64 = [&](const std::string& key, int64_t value) {
        registry64[key] = value;
        ++writes;
    };
    services.dailySpinAdLimit = [](bool spender) { return spender ? 5 : 3; };
    Tavo::SpinBalance balance(services);
    EXPECT_EQ(balance.GetPremiumBoardId(), "prem-old");
    EXPECT_EQ(balance.GetPremiumBoardExpiryNotificationTime(), 77);

    balance.SetTutorialSpins(10);
    const Tavo::StructuredData first = SpinJson(
        R"({"paidBalance": 7, "freeBalance": 0, "nextFree": 1000, "freeAdSpin": 2,
            "progress": {"regular": {"boardId": "r", "boardResetTime": 5000, "claimBits": 5}}})");
    balance.ParseBalance(*first.GetRoot());
    EXPECT_EQ(balance.GetPaidBalance(), 7);
    EXPECT_EQ(log.lastPaid, 7);
    EXPECT_EQ(balance.GetTutorialSpins(), 0);
    EXPECT_TRUE(balance.HasFreeSpin());  // next free time reached
    EXPECT_EQ(balance.GetFreeAdSpins(), 2);
    EXPECT_EQ(balance.GetProgress(0)->claimedCount, 2);
    EXPECT_EQ(balance.GetProgress(1)->boardId, "");  // no "premium": reset

    // Unchanged paid spins send nothing; a missing one keeps the value; no progress resets both.
    const Tavo::StructuredData second = SpinJson(R"({"freeBalance": -1, "nextFree": 2000})");
    balance.ParseBalance(*second.GetRoot());
    EXPECT_EQ(log.counts[Tavo::SpinBoardMessages::kPaidSpinsChanged], 1);
    EXPECT_EQ(balance.GetPaidBalance(), 7);
    EXPECT_FALSE(balance.HasFreeSpin());
    EXPECT_EQ(balance.GetProgress(0)->boardId, "");

    // The ad-spin count is decimal text for the ad reward source's board only.
    balance.SetAdRewardSource("r");
    const std::vector<Tavo::StructuredData> usages = {SpinJson(R"({"boardId": "r", "count": "3"})"),
                                           SpinJson(R"({"boardId": "r", "count": 3})"),
                                           SpinJson(R"({"boardId": "other", "count": "9"})"),
                                           SpinJson(R"({"boardId": "r", "count": "99999999999"})")};
    std::vector<int> used;
    for (const auto& usage : usages) {
        balance.ParseAdSpinUsage(usage.GetRoot());
        used.push_back(balance.GetAdSpinsUsed());
    }
    EXPECT_EQ(used, (std::vector<int>{3, 0, 0, 0}));
    balance.ParseAdSpinUsage(usages[0].GetRoot());
    EXPECT_TRUE(balance.IsAdSpinLimitReached());  // 3 of a non-spender's 3

    writes = 0;
    balance.SetPremiumBoardId("prem-new");
    balance.SetPremiumBoardId("prem-new");
    balance.SetPremiumBoardExpiryNotificationTime(5);
    balance.SetPremiumBoardExpiryNotificationTime(5);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(registry["PremiumBoardId"], "prem-new");
}

TEST(SpinBoardRecordsTest, PageChangesAreSentOnlyWhenThePageChanges)
{
    MessageLog log;
    Tavo::SpinBoardPageState state;
    state.SetPageFromBoardType(1);
    state.SetPage(2);
    state.SetPageFromBoardType(7);
    EXPECT_EQ(log.pages, (std::vector<std::pair<int, int>>{{2, 0}, {0, 2}}));
    EXPECT_EQ(state.GetPreviousPage(), 2);
}

} // namespace
