// The metrics reports a start could not deliver outlive it, under Xvfb against the local game
// server: the metrics server refuses every batch of a new player's first start, which keeps its
// reports in the metrics state file when it quits; the next start reads them back and delivers
// them ahead of its own. The state file also carries the client version of the first start, so
// the first session counts as the install and the next one as a standard launch. The keychain item
// the metrics share with the other apps of their group is kept under the device id the requests
// send, with the address the batches go to.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBatch = "/metrics/batch";

class MetricsStateFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MetricsStateFlowTest() : ProgramFlowTest("metricsstateflow")
    {
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }

    // The launch types of the session-start reports of one batch body, in the order sent.
    static std::vector<std::string> SessionLaunches(const std::string& body)
    {
        std::vector<std::string> launches;
        Json::Value batch;
        if (!TavoServer::ParseJson(body, batch) || !batch["payloads"].isArray())
            return launches;
        for (const Json::Value& report : batch["payloads"])
            if (report["MetricsType"].asString() == "SessionStart")
                launches.push_back(report["LaunchType"].asString());
        return launches;
    }

    // The metrics state file of the program's data folder.
    fs::path StateFile() const
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
        return folders.Init() ? fs::path(folders.GetDocumentsFolder()) / "MetricsCache" : fs::path();
    }
};

TEST_F(MetricsStateFlowTest, ReportsTheServerRefusedGoAtTheNextStartAheadOfItsOwn)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoServer::GameServer& server = mLocal.Server();
    const TavoServer::RouteHandler served = server.GetRoute(kBatch);
    ASSERT_TRUE(served);

    // The first start: every batch is refused; the run quits once a session's start report was
    // among the refused.
    const std::string refusedMark = At("refused");
    server.AddRoute(kBatch, [refusedMark](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
        if (!SessionLaunches(request.body).empty())
            std::ofstream(refusedMark) << "refused\n";
        return TavoServer::ServerReply::Status(500);
    });
    ASSERT_EQ(RunProgram("waitfile " + refusedMark + "\nframes 30\n"), "");
    EXPECT_EQ(TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "") << "nothing was delivered";

    // What the quit left: the state file, its magic first ("CRMM") and its version 2.
    const std::string state = TavoProgramTest::FileText(StateFile());
    ASSERT_GE(state.size(), 8u) << StateFile();
    EXPECT_EQ(state.substr(0, 4), "CRMM");
    EXPECT_EQ(state.substr(4, 4), std::string("\x02\x00\x00\x00", 4));

    // The next start: batches are delivered; the run quits once the first start's session report
    // and its own have come.
    const std::string deliveredMark = At("delivered");
    struct Deliveries {
        std::mutex mutex;
        std::vector<std::string> launches;  // of the session reports, in the order taken
    };
    const auto deliveries = std::make_shared<Deliveries>();
    server.AddRoute(kBatch, [deliveries, deliveredMark, served](const TavoServer::ServerRequest& request,
                                                                TavoServer::GameServer& s) {
        const TavoServer::ServerReply reply = served(request, s);
        std::lock_guard<std::mutex> lock(deliveries->mutex);
        for (const std::string& launch : SessionLaunches(request.body))
            deliveries->launches.push_back(launch);
        if (deliveries->launches.size() >= 2)
            std::ofstream(deliveredMark) << "delivered\n";
        return reply;
    });
    const std::string second = RunProgram("waitfile " + deliveredMark + "\nframes 30\n");
    server.AddRoute(kBatch, served);
    ASSERT_EQ(second, "");

    // The session reports in the order the server took them: the first start's, which counted as
    // the install, then the next start's own, a standard launch of the same version.
    std::vector<std::string> launches;
    {
        std::lock_guard<std::mutex> lock(deliveries->mutex);
        launches = deliveries->launches;
    }
    EXPECT_EQ(launches, (std::vector<std::string>{"Install", "Standard"}));
    const std::vector<Json::Value> logged = TavoProgramTest::LoggedEntries(
        TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "payloads",
        [](const Json::Value& report) { return report["MetricsType"].asString() == "SessionStart"; });
    ASSERT_GE(logged.size(), 1u);
    EXPECT_EQ(logged.front()["LaunchType"].asString(), "Install");
}

// The link the program was opened with reaches every open-URL listener of the app driver, the
// metrics among them (which take their launch source from a link of the app's own scheme), not
// only the gift links' handler.
TEST_F(MetricsStateFlowTest, TheLinkThatOpenedTheProgramReachesTheMetrics)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\n",
                         "--open-url 'com.vexlin.vantrellekrusp://open?st=mail&sst1=winter'"),
              "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("MetricsManager handling URL"), std::string::npos) << log.substr(0, 2000);
}

TEST_F(MetricsStateFlowTest, TheSharedItemIsKeptUnderTheRequestsDeviceIdWithTheBatchesAddress)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\n"), "");
    const auto configs = mLocal.Server().GetRequests("iosUniversal/getConfigV2.php");
    ASSERT_FALSE(configs.empty());
    const std::string deviceId = configs.front().BodyParam("device_id");
    ASSERT_EQ(deviceId.size(), 44u) << deviceId;

    // The one shared group's store in the keychain folder.
    Tavo::LinuxUserFolders folders("vantrelle-krusp", (mDir / "data").string());
    ASSERT_TRUE(folders.Init());
    std::string group;
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.GetKeychainFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".VexlinSharing.prefs"))
            group = name.substr(0, name.size() - std::string(".prefs").size());
    }
    ASSERT_FALSE(group.empty());
    Tavo::PrivateValueStore shared(folders.GetKeychainFolder());
    ASSERT_TRUE(shared.Open(group));
    const auto item = [&shared, &deviceId](const char* field) {
        Tavo::RegistryValue value;
        EXPECT_TRUE(shared.Get("Pelmaris\n" + deviceId + "\n" + field, value)) << field;
        return std::string(value.data.begin(), value.data.end());
    };
    EXPECT_EQ(item("server"), "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + kBatch);
    const std::string key = item("key");
    ASSERT_EQ(key.size(), 8u);
    double sampling = -1.0;
    std::memcpy(&sampling, key.data(), sizeof(sampling));
    EXPECT_GE(sampling, 0.0);
    EXPECT_LT(sampling, 1.0);
}

}  // namespace
