#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "game/features/content/ContentGroupDownload.h"
#include "game/features/content/ContentSystem.h"
#include "game/features/content/digests/DigestUpdaters.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

using Tavo::Content::HashListing;
using Tavo::Content::HashListings;
namespace fs = std::filesystem;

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

class DigestRegistry : public ::RegistryAccess {
public:
    std::string GetString(const std::string&) override { return committed; }
    void SetString(const std::string&, const std::string& value) override { committed = value; }
    std::string committed;
};

std::string DigestFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The master digest a check fetches replaces the one kept in the download folder only when it
// parses: whatever else the server sends (a page, bytes, nothing) is removed and the good digest
// stays. The fetch is bounded to what a master digest can be.
TEST(MasterDigestUpdate, OnlyADigestThatParsesReplacesTheOneKept)
{
    const fs::path folder = fs::temp_directory_path() / ("master-digest-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string download = folder.string() + "/";
    auto files = std::make_shared<Tavo::FileUtilsTavo>(download + "content/", download, download, std::string());
    auto agent = std::make_shared<RecordingAgent>();
    auto registry = std::make_shared<DigestRegistry>();
    Tavo::Content::MasterDigestUpdaterLogic updater(
        registry, agent, std::make_unique<Tavo::Content::MasterDigestParserLogic>(files), [] { return int64_t{7}; });
    std::vector<std::string> heard;
    struct Listener {
        std::vector<std::string>* heard;
        void Checked(const std::string& digest, bool changed) { heard->push_back(digest + (changed ? " changed" : "")); }
    } listener{&heard};
    updater.mDigestCheckedEvent.Add(
        Tavo::Delegate2<const std::string&, bool>(&listener, &Listener::Checked));

    const std::string good = "SHA1(SHA1S_LIST)= 0123456789abcdef0123456789abcdef01234567\n";
    struct Case {
        const char* name;
        std::string answer;
        std::string heard;  // the digest the check goes on with
        std::string kept;   // the download folder's "SHA1" afterwards
    };
    const Case cases[] = {
        {"a digest", good, "0123456789abcdef0123456789abcdef01234567 changed", good},
        {"a page", "<html><body>Service unavailable</body></html>", "", good},
        {"random bytes", std::string("\x01\xfe\x00\x7f", 4), "", good},
        {"nothing", "", "", good},
        {"a new digest", "SHA1(SHA1S_LIST)= fedcba9876543210fedcba9876543210fedcba98\n",
         "fedcba9876543210fedcba9876543210fedcba98 changed",
         "SHA1(SHA1S_LIST)= fedcba9876543210fedcba9876543210fedcba98\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        updater.Update(download);
        ASSERT_FALSE(agent->items.empty());
        EXPECT_EQ(agent->items.back().remotePath, "v7/SHA1");
        EXPECT_EQ(agent->items.back().maxBytes, Tavo::Content::MasterDigestUpdaterLogic::kMaxBytes);
        // The server's answer lands at the item's target.
        std::ofstream(agent->items.back().targetPath, std::ios::binary) << c.answer;
        agent->Complete(agent->items.size() - 1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.heard);
        EXPECT_EQ(DigestFileText(folder / "SHA1"), c.kept);
        // Nothing but the kept digest is left in the download folder.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"SHA1"});
    }
    fs::remove_all(folder);
}

} // namespace

namespace {

// Runs the work at once and keeps each report for the test to give, in whatever order.
class HeldReports : public Tavo::BackgroundTaskQueue {
public:
    std::vector<std::function<void()>> reports;
    void Enqueue(std::function<void()> work, std::function<void()> done) override
    {
        work();
        reports.push_back(std::move(done));
    }
    void Update() override {}
};

struct EveryFile : Tavo::Content::DownloadPolicy {
    bool ShouldDownload(const std::string&, const std::string&) override { return true; }
};

}  // namespace

// A phased check reads the lists it had at once and, later, the rest; the two reads run on workers
// that may end in either order, and the check hears them in the order they were asked for: the
// first with more to come, the last without. Heard the other way round, the check took the last
// read's files as the whole check and then waited for more groups that never came.
TEST(ContentGroupListUpdate, APhasedChecksReadsAreHeardInTheOrderTheyWereAsked)
{
    const fs::path folder = fs::temp_directory_path() / ("group-lists-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "lists");
    const std::string download = folder.string() + "/";
    auto files = std::make_shared<Tavo::FileUtilsTavo>(download + "content/", download, download, std::string());
    auto parser = std::make_shared<Tavo::Content::HashListingParser>();
    auto baked = std::make_shared<Tavo::Content::BakedInContentDigest>(*parser, std::vector<std::string>{});
    auto agent = std::make_shared<RecordingAgent>();
    auto early = std::make_shared<RecordingAgent>();
    auto queue = std::make_shared<HeldReports>();
    auto updater =
        Tavo::Content::CreateListingEvent(queue, agent, files, parser, std::make_shared<EveryFile>(), baked, 7, early);
    struct Heard {
        Tavo::Content::ContentGroupListUpdater* updater;
        std::vector<std::string> reads;
        void Ready(const HashListings& download, const HashListings&, int)
        {
            std::string names;
            for (const HashListing& entry : download)
                names += entry.mName;
            reads.push_back(names + (updater->MoreToCome() ? " more" : " last"));
        }
    } heard{updater.get(), {}};
    updater->mGroupsReadyEvent.Add(
        Tavo::Delegate3<const HashListings&, const HashListings&, int>(&heard, &Heard::Ready));

    // The first group's list was asked for beside the digests list and has come.
    updater->Prefetch(download, {{"first", "", "/"}});
    ASSERT_EQ(early->items.size(), 1u);
    std::ofstream(early->items[0].targetPath, std::ios::binary)
        << "SHA1(a.rsg)= 0123456789abcdef0123456789abcdef01234567\n";
    early->Complete(0);
    const std::string firstDigest = files->GetFileSha1(early->items[0].targetPath);
    ASSERT_FALSE(firstDigest.empty());
    updater->Start(download + "lists/", {{"first", firstDigest, "/"}, {"second", "", "/"}}, true);
    ASSERT_EQ(queue->reports.size(), 1u) << "the list at hand is read at once";
    ASSERT_EQ(agent->items.size(), 1u);
    std::ofstream(agent->items[0].targetPath, std::ios::binary)
        << "SHA1(b.rsg)= fedcba9876543210fedcba9876543210fedcba98\n";
    agent->Complete(0);
    ASSERT_EQ(queue->reports.size(), 2u) << "the rest is read once it has all come";

    // The last read's worker ends first.
    queue->reports[1]();
    EXPECT_TRUE(heard.reads.empty()) << heard.reads.front();
    queue->reports[0]();
    EXPECT_EQ(heard.reads, (std::vector<std::string>{"a.rsg more", "b.rsg last"}));
    updater.reset();
    fs::remove_all(folder);
}
