// The analytics' sessions follow the window, under Xvfb against the local game server: a
// minimized window sends the session's SESSION_STOP while it is minimized, and its restore opens
// a new session (SESSION_START) and asks the session service again, whose reply hands the
// identity record to the cache service. The cache service sends each record once, even to a
// service that refuses it: only a changed record or the time-out sends it again.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCachePath = "/analytics/api/v1/putData";

class BackgroundSessionFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    BackgroundSessionFlowTest() : ProgramFlowTest("tavo_backgroundsession") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    }

    // The analytics session records ("SESSION_START", "SESSION_STOP") the server kept, in the
    // order they came.
    std::vector<Json::Value> SessionRecords() const
    {
        std::vector<Json::Value> records;
        std::istringstream log(ServerLog("analytics.log"));
        for (std::string line; std::getline(log, line);) {
            Json::Value entry;
            std::istringstream text(line);
            if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &entry, nullptr) || !entry["record"].isObject())
                continue;
            const Json::Value& record = entry["record"];
            const std::string kind = record["st2"].asString();
            if (record["st1"].asString() == "APP" && (kind == "SESSION_START" || kind == "SESSION_STOP"))
                records.push_back(record);
        }
        return records;
    }
    size_t Count(const std::string& kind) const
    {
        size_t count = 0;
        for (const Json::Value& record : SessionRecords())
            count += record["st2"].asString() == kind ? 1 : 0;
        return count;
    }
    // The cache service's lines the program printed (a record sent or one left unsent).
    size_t CacheLines() const
    {
        size_t count = 0;
        std::istringstream output(Output());
        for (std::string line; std::getline(output, line);)
            count += line.find("[VKA] CacheService ") != std::string::npos ? 1 : 0;
        return count;
    }

    // A player who accepted the consent questions reaches the main menu once its session is at the
    // server ("started"), minimizes the window until the server has the session's stop
    // ("stopped"), restores it and waits until the server has the new session's start and
    // `restarted` holds ("restarted"). The test's watcher leaves each file once its moment came.
    std::string RunMinimizedAndRestored(const std::function<bool()>& started, const std::function<bool()>& restarted)
    {
        const std::string mark[3] = {At("started"), At("stopped"), At("restarted")};
        const std::vector<std::function<bool()>> moments = {
            [&] { return Count("SESSION_START") >= 1 && started(); },
            [&] { return Count("SESSION_STOP") >= 1; },
            [&] { return Count("SESSION_START") >= 2 && restarted(); },
        };
        std::atomic<bool> over{false};
        std::thread watcher([&] {
            for (size_t i = 0; i < moments.size(); ++i) {
                if (!TavoProgramTest::WaitFor([&] { return over || moments[i](); }, 240.0) || over)
                    return;
                mMoments.push_back(SessionRecords().size());
                mCacheLinesAt.push_back(CacheLines());
                std::ofstream(mark[i]) << "1";
            }
        });
        std::string script =
            TavoProgramTest::kTermsAsked + TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n";
        script += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
        script += std::string(TavoProgramTest::kTapConfirm) + "wait GenericPopup\nframes 10\n" +
                  TavoProgramTest::kTapAccept + TavoProgramTest::kClosePromotion + "waitfile " + mark[0] +
                  "\nminimize\nwaitfile " + mark[1] + "\nrestore\nwaitfile " + mark[2] + "\nwait MainMenu\nframes 30\n";
        const std::string ended = RunProgram(script, "--ask-consent --no-web-engine");
        over = true;
        watcher.join();
        return ended;
    }
    // The bodies of the cache service's requests the server got, in their order.
    std::vector<std::string> CacheBodies()
    {
        std::vector<std::string> bodies;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (request.path == kCachePath)
                bodies.push_back(request.body);
        return bodies;
    }

    // How many session records the server had, and how many cache service lines the program had
    // printed, at each moment the watcher marked.
    std::vector<size_t> mMoments;
    std::vector<size_t> mCacheLinesAt;
};

TEST_F(BackgroundSessionFlowTest, AMinimizedWindowStopsTheSessionAndItsRestoreStartsANewOne)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunMinimizedAndRestored([] { return true; }, [] { return true; }), "");
    ASSERT_EQ(mMoments.size(), 3u);
    const std::vector<Json::Value> records = SessionRecords();
    ASSERT_GE(records.size(), 3u) << ServerLog("analytics.log").substr(0, 4000);
    // The launch's session, its stop while the window was minimized (the restore waited for it
    // at the server), and a new session at the restore; the quit stops that one.
    EXPECT_EQ(records[0]["st2"].asString(), "SESSION_START");
    EXPECT_EQ(records[1]["st2"].asString(), "SESSION_STOP");
    EXPECT_EQ(records[2]["st2"].asString(), "SESSION_START");
    EXPECT_EQ(mMoments[1], 2u) << "minimized, the server had the session's start and stop, and nothing more";
    EXPECT_GE(records[2]["ts"].asInt64(), records[1]["ts"].asInt64());
    EXPECT_EQ(records[2]["i"].asString(), "SDK_STANDARD");
}

// The service refuses every record (500): a refusal counts as sent, so the restore's session
// reply, which hands the cache service the same record again, sends nothing.
TEST_F(BackgroundSessionFlowTest, TheCacheServiceSendsARecordOnceThoughItsServiceRefusesIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().ScriptFailure(kCachePath, {TavoServer::ScriptedFailure::Kind::Status, 500, 1000});
    // Restored, the session's reply has handed the record over once more since the stop.
    ASSERT_EQ(RunMinimizedAndRestored(
                  [&] { return !LinesWith(Output(), "[VKA] CacheService SendRequest: 500").empty(); },
                  [&] { return CacheLines() > mCacheLinesAt.at(1); }),
              "");
    const std::vector<std::string> bodies = CacheBodies();
    ASSERT_GE(bodies.size(), 1u) << "the program sends its identity record to the cache service";
    const std::set<std::string> distinct(bodies.begin(), bodies.end());
    EXPECT_EQ(distinct.size(), bodies.size()) << "a refused record was sent again: " << bodies.back();
    EXPECT_FALSE(LinesWith(Output(), "[VKA] CacheService Ignore: Not expired").empty()) << Output().substr(0, 4000);
    // Its log gives the answer's status and size, never the record it sent.
    Json::Value record;
    ASSERT_TRUE(TavoServer::ParseJson(bodies.front(), record)) << bodies.front();
    for (const char* member : {"s", "uid", "rev_id", "sess_id"}) {
        ASSERT_TRUE(record[member].isString() && !record[member].asString().empty()) << member << " " << bodies.front();
        for (const std::string& line : LinesWith(Output(), "[VKA] CacheService"))
            EXPECT_EQ(line.find(record[member].asString()), std::string::npos) << member << " in: " << line;
    }
}

}  // namespace
