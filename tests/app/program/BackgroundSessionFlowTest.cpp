// The analytics' sessions follow the window, under Xvfb against the local game server: a
// minimized window sends the session's SESSION_STOP while it is minimized, and its restore opens
// a new session (SESSION_START) and asks the session service again, whose reply hands the
// identity record to the cache service. The cache service sends each record once, even to a
// service that refuses it: only a changed record or the time-out sends it again. A silent
// player-services server makes that SDK's network dead, and its tracked events wait for it.

#include <algorithm>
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
        return AnalyticsRecords([](const Json::Value& record) {
            const std::string kind = record["st2"].asString();
            return record["st1"].asString() == "APP" && (kind == "SESSION_START" || kind == "SESSION_STOP");
        });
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

    // The file an input script waits for until the watcher marks moment `i`.
    std::string Mark(size_t i) const { return At("moment" + std::to_string(i)); }
    // A player who accepted the consent questions reaches the main menu, then the script goes on
    // with `rest`, whose "waitfile Mark(i)" steps wait for the moments: the test's watcher marks
    // each, in their order, once its condition holds, after telling mOnMoment (when set) its number.
    std::string RunWatched(const std::string& rest, const std::vector<std::function<bool()>>& moments)
    {
        std::atomic<bool> over{false};
        std::thread watcher([&] {
            for (size_t i = 0; i < moments.size(); ++i) {
                if (!TavoProgramTest::WaitFor([&] { return over || moments[i](); }, 240.0) || over)
                    return;
                mMoments.push_back(SessionRecords().size());
                mCacheLinesAt.push_back(CacheLines());
                if (mOnMoment)
                    mOnMoment(i);
                std::ofstream(Mark(i)) << "1";
            }
        });
        std::string script =
            TavoProgramTest::kTermsAsked + TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n";
        script += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
        script += std::string(TavoProgramTest::kTapConfirm) + "wait GenericPopup\nframes 10\n" +
                  TavoProgramTest::kTapAccept + TavoProgramTest::kClosePromotion + rest;
        const std::string ended = RunProgram(script, "--ask-consent --no-web-engine");
        over = true;
        watcher.join();
        return ended;
    }
    // The window minimized once its session is at the server and `started` holds (moment 0),
    // until the server has the session's stop (moment 1), then restored until the server has the
    // new session's start and `restarted` holds (moment 2).
    std::string RunMinimizedAndRestored(const std::function<bool()>& started, const std::function<bool()>& restarted)
    {
        return RunWatched("waitfile " + Mark(0) + "\nminimize\nwaitfile " + Mark(1) + "\nrestore\nwaitfile " + Mark(2) +
                              "\nwait MainMenu\nframes 30\n",
                          {[&] { return Count("SESSION_START") >= 1 && started(); },
                           [&] { return Count("SESSION_STOP") >= 1; },
                           [&] { return Count("SESSION_START") >= 2 && restarted(); }});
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
    std::function<void(size_t)> mOnMoment;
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

// The player-services network verifies its servers with pings, which the local server stops
// answering once the player's tracking has reached it. The restore's verification, its first ping
// and the second one's longer wait, ends unanswered, so the network is judged dead (a third ping,
// the periodic re-verification, only follows that) and every request of the player-services SDK
// is refused at once: the next return from the background is tracked, yet no post of it reaches
// the server while the pings stay unanswered, that return to the foreground keeping the network
// dead. Once the server answers a ping the network is there again and the kept event goes out.
TEST_F(BackgroundSessionFlowTest, ASilentPlayerServicesServerMakesItsNetworkDeadUntilAPingIsAnswered)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr const char* kPing = "/ping";
    constexpr const char* kTracking = "/tracking/api/core/logEvent";
    WriteDirectorPostingEachSecond();
    // The returns to the foreground the server's tracking holds, from its log's line `fromLine` on.
    const auto resumeEvents = [this](size_t fromLine) {
        size_t found = 0, line = 0;
        std::istringstream log(ServerLog("tracking.log"));
        for (std::string text; std::getline(log, text); ++line) {
            Json::Value session;
            if (line < fromLine || !TavoServer::ParseJson(text, session))
                continue;
            for (const Json::Value& event : session["events"])
                found += event["eventType"].asString() == "10004" ? 1 : 0;
        }
        return found;
    };
    const auto trackingLines = [this] {
        const std::string log = ServerLog("tracking.log");
        return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    };
    const auto pings = [this] { return mLocal.Server().CountRequests(kPing); };
    const auto posts = [this] { return mLocal.Server().CountRequests(kTracking); };
    size_t pingsAt[5] = {};
    size_t postsDead = 0, resumesDead = 0, postsRestored = 0, linesRestored = 0;
    mOnMoment = [&](size_t moment) {
        if (moment == 0)
            mLocal.Server().HoldReplies(kPing);
        if (moment < 5)
            pingsAt[moment] = pings();
        if (moment == 2) {
            postsDead = posts();
            resumesDead = resumeEvents(0);
        }
        if (moment == 4) {
            postsRestored = posts();
            linesRestored = trackingLines();
            mLocal.Server().ReleaseReplies(kPing);
        }
    };
    const auto minimizedAndRestored = [&](size_t stopped, size_t restored) {
        return "minimize\nwaitfile " + Mark(stopped) + "\nrestore\nwaitfile " + Mark(restored) + "\nwait MainMenu\n";
    };
    ASSERT_EQ(RunWatched("waitfile " + Mark(0) + "\n" + minimizedAndRestored(1, 2) + minimizedAndRestored(3, 4) +
                             "waitfile " + Mark(5) + "\nframes 30\n",
                         {
                             // 0: the tracking reached the server; its pings go unanswered from now.
                             [&] { return Count("SESSION_START") >= 1 && posts() >= 1; },
                             [&] { return Count("SESSION_STOP") >= 1; },
                             // 2: restored, the network was verified twice in vain and judged dead.
                             [&] { return Count("SESSION_START") >= 2 && pings() >= pingsAt[1] + 3; },
                             [&] { return Count("SESSION_STOP") >= 2; },
                             // 4: restored again, its verification's two pings went unanswered too,
                             // while the return's event waited; the pings are answered from now.
                             [&] { return Count("SESSION_START") >= 3 && pings() >= pingsAt[3] + 2; },
                             // 5: the second return's event reached the server.
                             [&] { return resumeEvents(0) > resumesDead; },
                         }),
              "");
    EXPECT_GE(resumesDead, 1u) << "the first return, before the network was judged dead, went out";
    EXPECT_EQ(postsRestored, postsDead) << "a post reached the server while the network was dead";
    EXPECT_GE(resumeEvents(linesRestored), 1u) << "the second return's event went out once a ping was answered";
    EXPECT_GT(posts(), postsRestored);
}

}  // namespace
