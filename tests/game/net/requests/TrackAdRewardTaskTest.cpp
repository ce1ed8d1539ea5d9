/*
 * Sends ad reward reports for several boards, placements and transactions and compares the exact
 * callbacks each one causes, in order. A table row gives the task's arguments, an optional server
 * script, the final status and the expected host log. One server serves the whole table, while the
 * host and the task are made anew for each row.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/VXTrackAdRewardTask.h"
#include "gameserver/RoutesStore.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

class RecordingAdHost : public Tavo::IAdRewardHost {
public:
    std::vector<std::string> log;
    void LoadSpinAdCap(const Tavo::StructuredData::Node& usage) override
    {
        // The -1 marks a missing count, which a real count of 0 could not be told from otherwise.
        log.push_back("adCap " + std::string(usage.GetString(".boardId", "")) + " " +
                      std::to_string(usage.GetInt64(".count", -1)));
    }
    void SetFreeCoinAdsWatched(int32_t count) override { log.push_back("freeCoinAds " + std::to_string(count)); }
    void TrackAdCapError(const std::string& board) override { log.push_back("capError " + board); }
    void TrackFreeSpinEarned() override { log.push_back("freeSpinEarned"); }
    void ShowAdSpinResult(bool success) override { log.push_back(success ? "popup EXTRA SPIN" : "popup Error!"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
    void OnAdRewardAnswered(const std::string& transaction) override { log.push_back("answered " + transaction); }
};

class TrackAdRewardTaskTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddStoreRoutes(server);
    }
};

TEST_F(TrackAdRewardTaskTest, OutcomesReachTheSpinBoardAndCounters)
{
    struct Case {
        const char* name;
        const char* board;
        const char* placement;
        // An empty text means a report without a transaction. It must not be null, because the
        // loop reads its first character.
        const char* transaction;
        // Null leaves the answer to the ordinary store routes.
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
        std::vector<std::string> log;
    };
    // A task that ends in error may still have delivered data. A capped spin updates the ad cap
    // before the error popup, and capped free coins still set the watched count to 3. With an
    // unreachable server there is no answer to read, so only the message is posted.
    const Case cases[] = {
        {"counted daily spin",
         "wk1",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "",
         nullptr,
         Tavo::TASK_DONE,
         {"adCap wk1 5", "popup EXTRA SPIN", "freeSpinEarned"}},
        {"capped daily spin shows the error popup",
         "capped",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "",
         nullptr,
         Tavo::TASK_ERROR,
         {"adCap capped 5", "capError capped", "popup Error!"}},
        {"capped free coins still count",
         "",
         Tavo::VXTrackAdRewardTask::kFreeCoins,
         "",
         nullptr,
         Tavo::TASK_ERROR,
         {"freeCoinAds 3"}},
        {"unreachable server",
         "wk1",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "",
         [](TavoTest::GameServer& s) { s.ScriptFailure("kruspV2/trackAd.php", {}); },
         Tavo::TASK_ERROR,
         {"message 159"}},
        // A kept report: the host hears of each answer, granted or refused, and of no failure.
        {"kept report answered",
         "wk1",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "T1",
         nullptr,
         Tavo::TASK_DONE,
         {"answered T1", "adCap wk1 5", "popup EXTRA SPIN", "freeSpinEarned"}},
        {"kept report refused is answered",
         "capped",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "T2",
         nullptr,
         Tavo::TASK_ERROR,
         {"answered T2", "adCap capped 5", "capError capped", "popup Error!"}},
        {"kept report lost on its way stays kept",
         "wk1",
         Tavo::VXTrackAdRewardTask::kDailySpin,
         "T3",
         [](TavoTest::GameServer& s) { s.ScriptFailure("kruspV2/trackAd.php", {}); },
         Tavo::TASK_ERROR,
         {"message 159"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure has to be used up by its own row: "unreachable server" is followed by "kept
        // report answered", which expects a real answer from the same server.
        if (c.script)
            c.script(server);
        RecordingAdHost host;
        Tavo::VXTrackAdRewardTask task(manager.get(), urls, host, c.board, c.placement, c.transaction);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(host.log, c.log);
        // This works for the scripted failures too, since the server records a request even when
        // its answer is made to fail; the row with "T3" finds its own txn here.
        const auto request = server.GetRequests("kruspV2/trackAd.php").back();
        EXPECT_EQ(request.Param("placement"), c.placement);
        EXPECT_TRUE(request.HasParam("boardId"));
        EXPECT_FALSE(request.HasParam("user_id"));
        // The key is left out altogether when there is no transaction, rather than sent empty.
        EXPECT_EQ(request.HasParam("txn"), *c.transaction != '\0');
        if (*c.transaction != '\0')
            EXPECT_EQ(request.Param("txn"), c.transaction);
    }
}

} // namespace
