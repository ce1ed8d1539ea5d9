#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/content/download/ContentDownloadAgents.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"

namespace {

// The network service as the agents use it: requests are recorded, answers are given by the test.
class RecordingService : public Tavo::INetworkServiceManager {
public:
    struct Sent {
        std::string url, target, channel;
        bool resumable = false;
        int64_t timeout = -1;
        Tavo::NetworkServiceListener* listener = nullptr;
        uint64_t userValue = 0;
        int32_t id = 0;
    };
    std::vector<Sent> sent;
    std::vector<std::string> cancelledChannels;
    std::set<int32_t> abandoned;
    std::vector<Tavo::NetworkServiceListener*> abandonedListeners;
    // Refused as the service refuses an address it will not send to: dropped from inside the send.
    bool refuse = false;
    // The file is on disk whole already: nothing is sent and nothing told now; its end is told
    // later, as the service's file work moves it (FinishWhole).
    bool wholeAlready = false;
    std::vector<std::pair<Tavo::NetworkServiceListener*, uint64_t>> whole;
    // Refused with a failure told from inside the send, as the service refuses a second download
    // of a file whose first is still running.
    bool failAtOnce = false;

    int32_t SendRequest(const Tavo::StructuredData& d, Tavo::NetworkServiceListener* listener, uint64_t value) override
    {
        if (refuse) {
            listener->ServiceRequestCancelled(value);
            return -1;
        }
        if (wholeAlready) {
            whole.emplace_back(listener, value);
            return -1;
        }
        if (failAtOnce) {
            Tavo::StructuredData error;
            Tavo::NetworkServiceManager::MakeErrorData(error, d.GetString("$.url", ""), "E_TWICE");
            listener->ServiceRequestFailed(error, value);
            return -1;
        }
        Sent s;
        s.url = d.GetString("$.url", "");
        s.target = d.GetString("$.targetFilePath", "");
        s.channel = d.GetString("$.channel", "");
        const Tavo::StructuredData::Node* resumable = d.Find("$.resumable");
        s.resumable = resumable && resumable->IsBool() && resumable->GetBoolValue();
        s.timeout = d.GetInt64("$.timeout", -1);
        s.listener = listener;
        s.userValue = value;
        s.id = static_cast<int32_t>(sent.size()) + 10;
        sent.push_back(s);
        return s.id;
    }
    void CancelChannel(const std::string& channel) override { cancelledChannels.push_back(channel); }
    void AbandonRequest(int32_t id) override { abandoned.insert(id); }
    void AbandonListener(Tavo::NetworkServiceListener* listener) override { abandonedListeners.push_back(listener); }
    void FinishWhole(std::size_t n, const std::string& target)
    {
        whole[n].first->ServiceRequestCompletedToFile(target, whole[n].second);
    }

    // Answers of the network service for the n-th request.
    void Finish(std::size_t n) { sent[n].listener->ServiceRequestCompletedToFile(sent[n].target, sent[n].userValue); }

    bool RegisterSchemaFromFile(const std::string&, const std::string&, Tavo::StructuredData*) override { return false; }
    bool RegisterSchemaFromString(const std::string&, const std::string&, Tavo::StructuredData*) override { return false; }
    bool RegisterSchemaFromBytes(const std::string&, const void*, size_t, Tavo::StructuredData*) override { return false; }
    void SetChannelConcurrency(const std::string&, int) override {}
    int32_t SendRequestWithUrl(const Tavo::StructuredData&, const Tavo::NetworkUrl&, Tavo::NetworkServiceListener*,
                               uint64_t) override
    {
        return -1;
    }
    int32_t SendRequestToUrl(const Tavo::StructuredData&, const std::string&, Tavo::NetworkServiceListener*,
                             uint64_t) override
    {
        return -1;
    }
    void CancelRequest(int32_t) override {}
    void CancelAllRequests() override {}
    void SetTraceLevel(int) override {}
    bool CleanPartialDownloads() override { return true; }
    Tavo::AsyncTaskManager* GetAsyncTaskManager() override { return nullptr; }
    void ProcessPendingSlots() override {}
    void LogChannelState() override {}
};

// What subscribers of an agent heard, in order.
struct Heard {
    std::vector<std::string> log;
    void Downloaded(const std::string& path, const void* user)
    {
        log.push_back("done " + path + (user ? " " + *static_cast<const std::string*>(user) : ""));
    }
    void Progress(uint32_t got, uint32_t all, const void*) { log.push_back("progress " + std::to_string(got) + "/" + std::to_string(all)); }
    void Failed(const std::list<std::string>& urls, const std::string& error)
    {
        log.push_back("failed " + (urls.empty() ? std::string() : urls.front()) + " " + error);
    }
    void Listen(Tavo::DownloadAgent& agent)
    {
        agent.mDownloadedEvent.Add(Tavo::Delegate2<const std::string&, const void*>(this, &Heard::Downloaded));
        agent.mProgressEvent.Add(Tavo::Delegate3<uint32_t, uint32_t, const void*>(this, &Heard::Progress));
        agent.AddFailureDelegate(Tavo::DownloadFailureDelegate(this, &Heard::Failed));
    }
};

struct Server {
    Server()
    {
        urls = std::make_shared<Tavo::URLManager>(nullptr);
        urls->SetLoopbackEnvironment(8123);
    }
    Tavo::ContentServerInfo Info()
    {
        Tavo::ContentServerInfo info;
        info.urls = urls;
        info.clientVersionCode = [this] { return version; };
        return info;
    }
    std::shared_ptr<Tavo::URLManager> urls;
    int32_t version = 17;
};

TEST(ContentDownloadAgents, ResumableAgentSendsOneResumableRequestPerFile)
{
    Server server;
    RecordingService service;
    Heard heard;
    const std::string me = "me";
    {
        Tavo::ResumableDownloadAgent agent(server.Info(), &service);
        heard.Listen(agent);

        // The address: assets base, platform folder, version code, assets folder, remote path.
        const std::string base = server.urls->GetAssetsUrl();
        ASSERT_FALSE(base.empty());
        ASSERT_EQ(base.back(), '/');
        agent.Download({"SHA1S_LIST", "/tmp/dl/SHA1S_LIST", &me});
        ASSERT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(service.sent[0].url, base + "iphone/17/game_assets/SHA1S_LIST");
        EXPECT_TRUE(service.sent[0].resumable);
        EXPECT_EQ(service.sent[0].timeout, 0);
        EXPECT_EQ(service.sent[0].channel, "downloadablecontent");
        EXPECT_EQ(service.sent[0].target, "/tmp/dl/SHA1S_LIST");
        // The version code is read for every request.
        server.version = 1;
        agent.Download({"SHA1", "/tmp/dl/SHA1", nullptr});
        EXPECT_EQ(service.sent[1].url, base + "iphone/1/game_assets/SHA1");

        // The same item twice: two requests, two completions with the item's user data.
        agent.DownloadAll({{"a.pak", "/tmp/dl/a.pak", &me}, {"a.pak", "/tmp/dl/a.pak", &me}});
        agent.DownloadAll({});
        ASSERT_EQ(service.sent.size(), 4u);
        service.sent[2].listener->ServiceRequestProgress(5, 10, service.sent[2].userValue);
        service.Finish(2);
        service.Finish(3);
        service.Finish(0);
        EXPECT_EQ(heard.log, (std::vector<std::string>{"progress 5/10", "done /tmp/dl/a.pak me", "done /tmp/dl/a.pak me",
                                                       "done /tmp/dl/SHA1S_LIST me"}));
        heard.log.clear();

        // Replies of the wrong kind and failures: the failure event, never a completion.
        agent.Download({"j", "/tmp/dl/j", nullptr});
        agent.Download({"i", "/tmp/dl/i", nullptr});
        agent.Download({"b", "/tmp/dl/b", nullptr});
        agent.Download({"f", "/tmp/dl/f", nullptr});
        Tavo::StructuredData json;
        json.BeginObject();
        json.AddInt64("errorID", 1402);
        json.EndObject();
        service.sent[4].listener->ServiceRequestCompleted(json, service.sent[4].userValue);
        auto image = std::make_unique<ImageLib::Image>();
        image->mWidth = 64;
        image->mHeight = 32;
        service.sent[5].listener->ServiceRequestCompletedImage(image, service.sent[5].userValue);
        Tavo::Buffer body;
        for (char c : {'a', 'b', 'c'})
            body.WriteChar(c);
        service.sent[6].listener->ServiceRequestCompletedRaw(body, service.sent[6].userValue);
        Tavo::StructuredData failure;
        Tavo::NetworkServiceManager::MakeErrorData(failure, "HTTP://ELSEWHERE.example/X", "404");
        service.sent[7].listener->ServiceRequestFailed(failure, service.sent[7].userValue);
        ASSERT_EQ(heard.log.size(), 4u);
        // Without a URL of its own the failure names a default one (masked like any URL, so lower case).
        EXPECT_EQ(heard.log[0], "failed unknown url from resumabledownloadagent::servicerequestfailed "
                                "Unknown from ResumableDownloadAgent");
        EXPECT_EQ(heard.log[1], "failed " + server.urls->ReplaceBaseUrlWithTag("unknown image 64x32") +
                                    " com.vexlin.WrongType: 100");
        EXPECT_EQ(heard.log[2], "failed " + server.urls->ReplaceBaseUrlWithTag("unknown buffer 3") +
                                    " com.vexlin.WrongType: 101");
        EXPECT_EQ(heard.log[3], "failed " + server.urls->ReplaceBaseUrlWithTag("HTTP://ELSEWHERE.example/X") + " 404");

        // A refused request fails at once; removing a failure delegate removes every copy.
        service.refuse = true;
        agent.AddFailureDelegate(Tavo::DownloadFailureDelegate(&heard, &Heard::Failed));
        agent.Download({"r", "/tmp/dl/r", nullptr});
        EXPECT_EQ(std::count_if(heard.log.begin(), heard.log.end(),
                                [](const std::string& e) { return e.rfind("failed", 0) == 0; }),
                  6);
        agent.RemoveFailureDelegate(Tavo::DownloadFailureDelegate(&heard, &Heard::Failed));
        agent.Download({"r", "/tmp/dl/r", nullptr});
        EXPECT_EQ(heard.log.size(), 6u);
        service.refuse = false;
        // A refusal the service tells as a failure from inside the send is heard once, as it told it.
        agent.AddFailureDelegate(Tavo::DownloadFailureDelegate(&heard, &Heard::Failed));
        service.failAtOnce = true;
        agent.Download({"twice", "/tmp/dl/twice", nullptr});
        service.failAtOnce = false;
        ASSERT_EQ(heard.log.size(), 7u);
        EXPECT_EQ(heard.log.back(),
                  "failed " + server.urls->ReplaceBaseUrlWithTag(agent.MakeUrl("twice")) + " E_TWICE");

        EXPECT_TRUE(agent.IsNewDownload(""));
        agent.CancelAll();
        EXPECT_EQ(service.cancelledChannels, std::vector<std::string>{"downloadablecontent"});
        // One request is left unanswered.
        agent.Download({"late", "/tmp/dl/late", nullptr});
    }
    // The agent is gone: its unanswered requests are abandoned, the answered ones are not.
    EXPECT_EQ(service.abandoned, (std::set<int32_t>{service.sent[1].id, service.sent.back().id}));
}

// A file the service finds whole on disk already (what arrived of an earlier transfer was all of
// it) is not sent: the send answers -1 and tells nothing, and the file's end comes later, when the
// service has moved it to its target. The agent waits for it, tells it with the item's own user
// data and fails nothing; gone before it, it leaves the service no listener to call.
TEST(ContentDownloadAgents, AFileFoundWholeOnDiskIsToldDoneWithItsUserDataNotFailed)
{
    Server server;
    RecordingService service;
    service.wholeAlready = true;
    Heard heard;
    const std::string owner = "me";
    auto agent = std::make_unique<Tavo::ResumableDownloadAgent>(server.Info(), &service);
    heard.Listen(*agent);
    agent->Download({"dudu/gem/A.rsg.dat", "/tmp/dl/A.rsg.dat", &owner});
    agent->Download({"dudu/gem/B.rsg.dat", "/tmp/dl/B.rsg.dat", &owner});
    EXPECT_EQ(heard.log, std::vector<std::string>{});
    ASSERT_EQ(service.whole.size(), 2u);
    service.FinishWhole(0, "/tmp/dl/A.rsg.dat");
    EXPECT_EQ(heard.log, std::vector<std::string>{"done /tmp/dl/A.rsg.dat me"});
    EXPECT_EQ(service.abandonedListeners, std::vector<Tavo::NetworkServiceListener*>{});
    // Gone while the second one's end is still to come.
    Tavo::NetworkServiceListener* gone = agent.get();
    agent.reset();
    EXPECT_EQ(service.abandonedListeners, std::vector<Tavo::NetworkServiceListener*>{gone});
    EXPECT_EQ(heard.log, std::vector<std::string>{"done /tmp/dl/A.rsg.dat me"});
}

// File presence from a fixed set of paths.
class PresentFiles : public IFileUtils {
public:
    std::set<std::string> present;
    bool FileExists(const std::string& path) override { return present.count(path) != 0; }
    bool ReadLines(const std::string&, std::vector<std::string>&) override { return false; }
};

// Holds background work until the test runs it.
class HeldQueue : public Tavo::BackgroundTaskQueue {
public:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
    void Enqueue(std::function<void()> work, std::function<void()> done) override { held.emplace_back(work, done); }
    void RunAll()
    {
        auto jobs = std::move(held);
        for (auto& [work, done] : jobs) {
            work();
            done();
        }
    }
};

TEST(ContentDownloadAgents, CachedAgentReportsPresentFilesAndFetchesTheRestAFewAtATime)
{
    Server server;
    RecordingService service;
    auto files = std::make_shared<PresentFiles>();
    auto queue = std::make_shared<HeldQueue>();
    files->present = {"/c/b.pak"};
    Tavo::CachedDownloadAgent agent(std::make_unique<Tavo::ResumableDownloadAgent>(server.Info(), &service), queue,
                                    files);
    Heard heard;
    heard.Listen(agent);
    auto targets = [&] {
        std::vector<std::string> sent;
        for (const auto& request : service.sent)
            sent.push_back(request.target);
        return sent;
    };

    // Before any check every name is new.
    EXPECT_TRUE(agent.IsNewDownload("b.pak"));
    std::list<Tavo::DownloadItem> items;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"})
        items.push_back({std::string(name) + ".pak", "/c/" + std::string(name) + ".pak", nullptr});
    agent.DownloadAll(items);
    EXPECT_FALSE(agent.IsReady());
    EXPECT_TRUE(service.sent.empty());
    queue->RunAll();
    // The present file is reported first, then the first ten missing ones travel side by side.
    EXPECT_EQ(heard.log, std::vector<std::string>{"done /c/b.pak"});
    static_assert(Tavo::ResumableDownloadAgent::kTransfersInFlight == 10);
    EXPECT_EQ(targets(), (std::vector<std::string>{"/c/a.pak", "/c/c.pak", "/c/d.pak", "/c/e.pak", "/c/f.pak",
                                                   "/c/g.pak", "/c/h.pak", "/c/i.pak", "/c/j.pak", "/c/k.pak"}));
    EXPECT_EQ(agent.GetQueuedCount(), 12u);
    EXPECT_FALSE(agent.IsNewDownload("b.pak"));
    EXPECT_FALSE(agent.IsNewDownload(""));
    EXPECT_TRUE(agent.IsNewDownload("a.pak"));

    // A transfer that ends (in any order) makes room for the next file.
    service.Finish(1);
    EXPECT_EQ(targets().back(), "/c/l.pak");
    // Paused: the files in transfer complete, the next waits for Resume.
    agent.Pause();
    service.sent[0].listener->ServiceRequestProgress(1, 2, service.sent[0].userValue);
    service.Finish(0);
    service.Finish(2);
    EXPECT_EQ(service.sent.size(), 11u);
    agent.Resume();
    ASSERT_EQ(service.sent.size(), 12u);
    EXPECT_EQ(service.sent[11].target, "/c/m.pak");
    for (std::size_t n = 3; n < 12; ++n)
        service.Finish(n);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"done /c/b.pak", "done /c/c.pak", "progress 1/2", "done /c/a.pak",
                                                   "done /c/d.pak", "done /c/e.pak", "done /c/f.pak", "done /c/g.pak",
                                                   "done /c/h.pak", "done /c/i.pak", "done /c/j.pak", "done /c/k.pak",
                                                   "done /c/l.pak", "done /c/m.pak"}));
    EXPECT_EQ(agent.GetQueuedCount(), 0u);
    EXPECT_FALSE(agent.IsDownloading());

    // A single download of a present file is answered at once; a missing one goes straight out.
    agent.Download({"b.pak", "/c/b.pak", nullptr});
    EXPECT_EQ(heard.log.back(), "done /c/b.pak");
    agent.Download({"d.pak", "/c/d.pak", nullptr});
    EXPECT_EQ(service.sent.back().target, "/c/d.pak");
}

TEST(ContentDownloadAgents, CachedAgentStartsNothingNewAfterAFailedTransfer)
{
    Server server;
    RecordingService service;
    auto files = std::make_shared<PresentFiles>();
    auto queue = std::make_shared<HeldQueue>();
    Tavo::CachedDownloadAgent agent(std::make_unique<Tavo::ResumableDownloadAgent>(server.Info(), &service), queue,
                                    files);
    Heard heard;
    heard.Listen(agent);
    // Two files more than travel at once: "a", "b", then "n2" and on.
    constexpr std::size_t kInFlight = Tavo::ResumableDownloadAgent::kTransfersInFlight;
    std::list<Tavo::DownloadItem> items;
    for (std::size_t n = 0; n < kInFlight + 2; ++n) {
        const std::string name = n == 0 ? "a" : n == 1 ? "b" : "n" + std::to_string(n);
        items.push_back({name + ".pak", "/c/" + name + ".pak", nullptr});
    }
    agent.DownloadAll(items);
    queue->RunAll();
    ASSERT_EQ(service.sent.size(), kInFlight);
    Tavo::StructuredData error;
    Tavo::NetworkServiceManager::MakeErrorData(error, "http://x/b.pak", "E404");
    service.sent[1].listener->ServiceRequestFailed(error, service.sent[1].userValue);
    // The owner heard of it and decides; the others in transfer still land, nothing new starts.
    EXPECT_EQ(heard.log.back(), "failed http://x/b.pak E404");
    service.Finish(0);
    EXPECT_EQ(service.sent.size(), kInFlight);
    EXPECT_EQ(heard.log.back(), "done /c/a.pak");
    // A new list starts afresh.
    agent.DownloadAll({{"b.pak", "/c/b.pak", nullptr}});
    queue->RunAll();
    ASSERT_EQ(service.sent.size(), kInFlight + 1);
    EXPECT_EQ(service.sent[kInFlight].target, "/c/b.pak");
}

TEST(ContentDownloadAgents, CachedAgentDropsChecksItNoLongerWaitsFor)
{
    Server server;
    RecordingService service;
    auto files = std::make_shared<PresentFiles>();
    auto queue = std::make_shared<HeldQueue>();
    Heard heard;
    {
        Tavo::CachedDownloadAgent agent(std::make_unique<Tavo::ResumableDownloadAgent>(server.Info(), &service), queue,
                                        files);
        heard.Listen(agent);
        // Cancelled while checking: the check's answer starts nothing.
        agent.DownloadAll({{"a.pak", "/c/a.pak", nullptr}});
        agent.CancelAll();
        queue->RunAll();
        EXPECT_TRUE(service.sent.empty());
        EXPECT_EQ(service.cancelledChannels.size(), 1u);
        // A newer list replaces an older one whose check is still out.
        agent.DownloadAll({{"old.pak", "/c/old.pak", nullptr}});
        agent.DownloadAll({{"new.pak", "/c/new.pak", nullptr}});
        queue->RunAll();
        ASSERT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(service.sent[0].target, "/c/new.pak");
        // The agent goes while a check is out.
        agent.DownloadAll({{"x.pak", "/c/x.pak", nullptr}});
    }
    queue->RunAll();
    EXPECT_EQ(service.sent.size(), 1u);
    EXPECT_TRUE(heard.log.empty());
}

// Files of groups whose lists came later join the running download: checked for presence after
// the first files' check, queued behind them, sharing the transfers in flight; a new list drops
// more files whose check is still out.
TEST(ContentDownloadAgents, CachedAgentTakesMoreFilesIntoTheRunningDownload)
{
    Server server;
    RecordingService service;
    auto files = std::make_shared<PresentFiles>();
    auto queue = std::make_shared<HeldQueue>();
    files->present = {"/c/here.pak"};
    Tavo::CachedDownloadAgent agent(std::make_unique<Tavo::ResumableDownloadAgent>(server.Info(), &service), queue,
                                    files);
    Heard heard;
    heard.Listen(agent);
    std::list<Tavo::DownloadItem> first;
    for (int n = 0; n < Tavo::ResumableDownloadAgent::kTransfersInFlight - 1; ++n)
        first.push_back({"f" + std::to_string(n), "/c/f" + std::to_string(n), nullptr});
    agent.DownloadAll(first);
    agent.DownloadMore({{"here.pak", "/c/here.pak", nullptr}, {"m1", "/c/m1", nullptr}, {"m2", "/c/m2", nullptr}});
    queue->RunAll();
    // The first files and one more fill the transfers; the present one is reported.
    ASSERT_EQ(service.sent.size(), static_cast<std::size_t>(Tavo::ResumableDownloadAgent::kTransfersInFlight));
    EXPECT_EQ(service.sent.back().target, "/c/m1");
    EXPECT_EQ(heard.log, std::vector<std::string>{"done /c/here.pak"});
    EXPECT_EQ(agent.GetQueuedCount(), first.size() + 2);
    service.Finish(0);
    EXPECT_EQ(service.sent.back().target, "/c/m2");

    // A new list while more files are being checked: they never start.
    agent.DownloadAll({{"new", "/c/new", nullptr}});
    agent.DownloadMore({{"stale", "/c/stale", nullptr}});
    agent.CancelAll();
    agent.DownloadAll({{"after", "/c/after", nullptr}});
    queue->RunAll();
    for (const auto& request : service.sent)
        EXPECT_NE(request.target, "/c/stale");
    EXPECT_EQ(service.sent.back().target, "/c/after");
}

TEST(ContentDownloadAgents, FactoriesBuildAgentsOnTheNetworkService)
{
    Server server;
    Tavo::NetworkServiceManager::DestroyInstance();
    auto resumable = Tavo::CreateResumableDownloadAgent(server.Info());
    ASSERT_NE(dynamic_cast<Tavo::ResumableDownloadAgent*>(resumable.get()), nullptr);
    EXPECT_TRUE(resumable->IsNewDownload("x"));
    auto files = std::make_shared<PresentFiles>();
    files->present = {"/c/here.pak"};
    auto cached = Tavo::CreateCachedDownloadAgent(std::make_shared<Tavo::AsyncBackgroundTaskQueue>(), files,
                                                  server.Info());
    ASSERT_NE(dynamic_cast<Tavo::CachedDownloadAgent*>(cached.get()), nullptr);
    Heard heard;
    heard.Listen(*cached);
    // The presence check runs on the service's worker; the answer comes with its main-thread pump.
    cached->DownloadAll({{"here.pak", "/c/here.pak", nullptr}});
    Tavo::AsyncTaskManager* tasks = Tavo::NetworkServiceManager::GetInstance().GetAsyncTaskManager();
    ASSERT_NE(tasks, nullptr);
    for (int i = 0; i < 2000 && heard.log.empty(); ++i) {
        tasks->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(heard.log, std::vector<std::string>{"done /c/here.pak"});
    cached.reset();
    resumable.reset();
    Tavo::NetworkServiceManager::DestroyInstance();
}

} // namespace
