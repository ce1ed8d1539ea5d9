// The analytics' sessions follow the window, under Xvfb against the local game server: a
// minimized window sends the session's SESSION_STOP while it is minimized, and its restore opens
// a new session (SESSION_START).

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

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
    // How many session records the server had at each moment the watcher marked.
    std::vector<size_t> mMoments;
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

}  // namespace
