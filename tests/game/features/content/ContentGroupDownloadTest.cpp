#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "game/features/content/ContentGroupDownload.h"

namespace {

using Tavo::Content::HashListing;
using Tavo::Content::HashListings;

// Remembers every download; the test completes them.
class RecordingAgent : public Tavo::DownloadAgent {
public:
    std::vector<Tavo::DownloadItem> items;
    void Download(const Tavo::DownloadItem& item) override { items.push_back(item); }
    void DownloadAll(const std::list<Tavo::DownloadItem>& list) override
    {
        for (const auto& item : list)
            Download(item);
    }
    void CancelAll() override {}
    bool IsNewDownload(const std::string&) override { return true; }
    void AddFailureDelegate(const Tavo::DownloadFailureDelegate&) override {}
    void RemoveFailureDelegate(const Tavo::DownloadFailureDelegate&) override {}
    void Complete(std::size_t n, const void* user = nullptr)
    {
        mDownloadedEvent.Fire(items[n].targetPath, user ? user : items[n].userData);
    }
};

// Runs the work at once and reports it on the next Update.
class StepQueue : public Tavo::BackgroundTaskQueue {
public:
    std::vector<std::function<void()>> reports;
    void Enqueue(std::function<void()> work, std::function<void()> done) override
    {
        work();
        reports.push_back(std::move(done));
    }
    void Update() override
    {
        auto now = std::move(reports);
        reports.clear();
        for (auto& report : now)
            report();
    }
};

class RecordingInstaller : public Tavo::ContentGroupInstaller {
public:
    std::string destination;
    std::map<std::string, std::string> files;
    int runs = 0;
    HashListings first, second;
    void Set(const std::string& d, const std::map<std::string, std::string>& f) override
    {
        destination = d;
        files = f;
    }
    void Run() override { ++runs; }
    void Clear() override
    {
        destination.clear();
        files.clear();
    }
    const HashListings& GetFirstResults() const override { return first; }
    const HashListings& GetSecondResults() const override { return second; }
    int32_t GetResultCount() const override { return static_cast<int32_t>(first.size() + second.size()); }
};

struct GroupJob {
    std::shared_ptr<RecordingAgent> agent = std::make_shared<RecordingAgent>();
    std::shared_ptr<StepQueue> queue = std::make_shared<StepQueue>();
    RecordingInstaller installer;
    Tavo::ContentGroupDownload job{agent, queue, &installer, [] { return 42; }};
    int done = 0;
    int results = 0;
    GroupJob()
    {
        job.mDoneEvent.Add(Tavo::Delegate0(this, &GroupJob::OnDone));
        job.Add(Tavo::Delegate3<const HashListings&, const HashListings&, int32_t>(this, &GroupJob::OnResults));
    }
    void OnDone() { ++done; }
    void OnResults(const HashListings&, const HashListings&, int32_t) { ++results; }
};

TEST(ContentGroupDownload, InstallsAfterTheLastOwnCompletion)
{
    GroupJob g;
    g.job.Start("/dest/", {{"a/x.rsg", "1", "/"}, {"y.png", "2", "dudu/ruby/"}, {"../../evil", "3", "/"}});
    ASSERT_EQ(g.agent->items.size(), 2u);
    EXPECT_EQ(g.agent->items[0].remotePath, "v42/a/x.rsg");
    EXPECT_EQ(g.agent->items[0].targetPath, "/dest/a/x.rsg");
    EXPECT_EQ(g.agent->items[1].targetPath, "/dest/ruby.y");
    int other = 0;
    g.agent->Complete(0, &other);
    g.agent->Complete(0);
    EXPECT_EQ(g.installer.runs, 0);
    g.agent->Complete(1);
    EXPECT_EQ(g.installer.runs, 1);
    EXPECT_EQ(g.installer.destination, "/dest/");
    EXPECT_EQ(g.installer.files, (std::map<std::string, std::string>{{"a/x.rsg", "/"}, {"ruby.y", "dudu/ruby/"}}));
    g.queue->Update();
    EXPECT_EQ(g.done, 1);
    EXPECT_EQ(g.results, 0);

    g.installer.first = {{"a/x.rsg", "1", "/"}};
    g.job.Start("/dest/", {{"b.rsg", "1", "/"}});
    g.agent->Complete(2);
    g.queue->Update();
    EXPECT_EQ(g.results, 1);
}

TEST(ContentGroupDownload, CancelStopsTheCountdown)
{
    GroupJob g;
    g.job.Start("/dest/", {{"a.rsg", "1", "/"}, {"b.rsg", "1", "/"}});
    g.agent->Complete(0);
    g.job.Cancel();
    g.agent->Complete(1);
    g.queue->Update();
    EXPECT_EQ(g.installer.runs, 0);
    EXPECT_FALSE(g.job.IsBusy());
    g.job.Start("/dest/", {{"c.rsg", "1", "/"}});
    g.agent->Complete(2);
    g.queue->Update();
    EXPECT_EQ(g.installer.runs, 1);
    EXPECT_EQ(g.done, 1);
}

} // namespace
