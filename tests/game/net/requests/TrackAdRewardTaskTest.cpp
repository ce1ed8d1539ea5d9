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
        log.push_back("adCap " + std::string(usage.GetString(".boardId", "")) + " " +
                      std::to_string(usage.GetInt64(".count", -1)));
    }
    void SetFreeCoinAdsWatched(int32_t count) override { log.push_back("freeCoinAds " + std::to_string(count)); }
    void TrackAdCapError(const std::string& board) override { log.push_back("capError " + board); }
    void TrackFreeSpinEarned() override { log.push_back("freeSpinEarned"); }
    void ShowAdSpinResult(bool success) override { log.push_back(success ? "popup EXTRA SPIN" : "popup Error!"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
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
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"counted daily spin", "wk1", Tavo::VXTrackAdRewardTask::kDailySpin, nullptr, Tavo::TASK_DONE,
         {"adCap wk1 5", "popup EXTRA SPIN", "freeSpinEarned"}},
        {"capped daily spin shows the error popup", "capped", Tavo::VXTrackAdRewardTask::kDailySpin, nullptr,
         Tavo::TASK_ERROR, {"adCap capped 5", "capError capped", "popup Error!"}},
        {"capped free coins still count", "", Tavo::VXTrackAdRewardTask::kFreeCoins, nullptr, Tavo::TASK_ERROR,
         {"freeCoinAds 3"}},
        {"unreachable server", "wk1", Tavo::VXTrackAdRewardTask::kDailySpin,
         [](TavoTest::GameServer& s) { s.ScriptFailure("kruspV2/trackAd.php", {}); }, Tavo::TASK_ERROR,
         {"message 159"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script)
            c.script(server);
        RecordingAdHost host;
        Tavo::VXTrackAdRewardTask task(manager.get(), urls, host, c.board, c.placement);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(host.log, c.log);
        const auto request = server.GetRequests("kruspV2/trackAd.php").back();
        EXPECT_EQ(request.Param("placement"), c.placement);
        EXPECT_TRUE(request.HasParam("boardId"));
        EXPECT_FALSE(request.HasParam("user_id"));
    }
}

} // namespace
