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

#include "game/features/content/digests/ContentGroupDownload.h"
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
    void AddFailureDelegate(const Tavo::DownloadFailureDelegate& delegate) override { failed.Add(delegate); }
    void RemoveFailureDelegate(const Tavo::DownloadFailureDelegate& delegate) override { failed.Remove(delegate); }
    void Complete(std::size_t n, const void* user = nullptr)
    {
        mDownloadedEvent.Fire(items[n].targetPath, user ? user : items[n].userData);
    }
    // The failure of item n, its address ending with its remote path as a server's would.
    void Fail(std::size_t n) { failed.Fire({"http://content/game_assets/" + items[n].remotePath}, "404"); }
    Tavo::Event2<const std::list<std::string>&, const std::string&> failed;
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

// Keeps both the work and its report for the test to run.
class HeldWork : public Tavo::BackgroundTaskQueue {
public:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> tasks;
    void Enqueue(std::function<void()> work, std::function<void()> done) override
    {
        tasks.emplace_back(std::move(work), std::move(done));
    }
    void Update() override {}
    void Finish(std::size_t n)
    {
        tasks[n].first();
        tasks[n].second();
    }
};

template <class Queue = StepQueue>
struct GroupJob {
    std::shared_ptr<RecordingAgent> agent = std::make_shared<RecordingAgent>();
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
    std::unique_ptr<Tavo::ContentGroupDownload> job =
        std::make_unique<Tavo::ContentGroupDownload>(agent, queue, installer, [] { return 42; });
    int done = 0;
    // The first file of each result heard.
    std::vector<std::string> results;
    GroupJob()
    {
        job->mDoneEvent.Add(Tavo::Delegate0(this, &GroupJob::OnDone));
        job->Add(Tavo::Delegate3<const HashListings&, const HashListings&, int32_t>(this, &GroupJob::OnResults));
    }
    void OnDone() { ++done; }
    void OnResults(const HashListings& first, const HashListings&, int32_t)
    {
        results.push_back(first.empty() ? std::string() : first.front().mName);
    }
};

TEST(ContentGroupDownload, InstallsAfterTheLastOwnCompletion)
{
    GroupJob<> g;
    g.job->Start("/dest/", {{"a/x.rsg", "1", "/"}, {"y.png", "2", "dudu/ruby/"}, {"../../evil", "3", "/"}});
    ASSERT_EQ(g.agent->items.size(), 2u);
    EXPECT_EQ(g.agent->items[0].remotePath, "v42/a/x.rsg");
    EXPECT_EQ(g.agent->items[0].targetPath, "/dest/a/x.rsg");
    EXPECT_EQ(g.agent->items[1].targetPath, "/dest/ruby.y");
    int other = 0;
    g.agent->Complete(0, &other);
    g.agent->Complete(0);
    EXPECT_EQ(g.installer->runs, 0);
    g.agent->Complete(1);
    EXPECT_EQ(g.installer->runs, 1);
    EXPECT_EQ(g.installer->destination, "/dest/");
    EXPECT_EQ(g.installer->files, (std::map<std::string, std::string>{{"a/x.rsg", "/"}, {"ruby.y", "dudu/ruby/"}}));
    g.queue->Update();
    EXPECT_EQ(g.done, 1);
    EXPECT_TRUE(g.results.empty());

    g.installer->first = {{"a/x.rsg", "1", "/"}};
    g.job->Start("/dest/", {{"b.rsg", "1", "/"}});
    g.agent->Complete(2);
    g.queue->Update();
    EXPECT_EQ(g.results.size(), 1u);
}

TEST(ContentGroupDownload, CancelStopsTheCountdown)
{
    GroupJob<> g;
    g.job->Start("/dest/", {{"a.rsg", "1", "/"}, {"b.rsg", "1", "/"}});
    g.agent->Complete(0);
    g.job->Cancel();
    g.agent->Complete(1);
    g.queue->Update();
    EXPECT_EQ(g.installer->runs, 0);
    EXPECT_FALSE(g.job->IsBusy());
    g.job->Start("/dest/", {{"c.rsg", "1", "/"}});
    g.agent->Complete(2);
    g.queue->Update();
    EXPECT_EQ(g.installer->runs, 1);
    EXPECT_EQ(g.done, 1);
}

// The installer is set up on the main thread and run on a worker: a job started again while an
// earlier install is still on the queue sets the installer up only once that one has reported,
// and only the newer job's answer is fired.
TEST(ContentGroupDownload, AJobStartedDuringAnInstallWaitsForItAndOnlyItsOwnAnswerCounts)
{
    GroupJob<HeldWork> g;
    g.job->Start("/old/", {{"a.rsg", "1", "/"}});
    g.agent->Complete(0);
    ASSERT_EQ(g.queue->tasks.size(), 1u);
    g.job->Start("/new/", {{"b.rsg", "1", "/"}});
    g.agent->Complete(1);
    EXPECT_EQ(g.queue->tasks.size(), 1u) << "the second install waits";
    EXPECT_EQ(g.installer->destination, "/old/");

    g.installer->first = {{"b.rsg", "1", "/"}};
    g.queue->Finish(0);
    ASSERT_EQ(g.queue->tasks.size(), 2u);
    EXPECT_TRUE(g.results.empty()) << "the replaced install's answer is dropped";
    EXPECT_EQ(g.installer->destination, "/new/");
    EXPECT_EQ(g.installer->files, (std::map<std::string, std::string>{{"b.rsg", "/"}}));
    g.queue->Finish(1);
    EXPECT_EQ(g.results, std::vector<std::string>{"b.rsg"});
    EXPECT_EQ(g.installer->runs, 2);
    EXPECT_FALSE(g.job->IsBusy());
}

// The install waits for the job's holds as for its files; a hold may turn into one more file.
// A job destroyed while its install is on the queue leaves the installer to the worker, whose
// report then finds no job.
TEST(ContentGroupDownload, HoldsKeepTheInstallWaitingAndADestroyedJobLeavesTheWorkersInstallerWhole)
{
    GroupJob<HeldWork> g;
    g.job->Start("/dest/", {{"a.rsg", "1", "/"}}, 2);
    g.agent->Complete(0);
    g.job->Release();
    EXPECT_TRUE(g.queue->tasks.empty());
    EXPECT_TRUE(g.job->AddFile({"late.rsg", "1", "/"}));
    EXPECT_FALSE(g.job->AddFile({"late.rsg", "1", "/"})) << "a target already queued";
    g.job->Release();
    EXPECT_TRUE(g.queue->tasks.empty()) << "the added file is still on its way";
    g.agent->Complete(1);
    ASSERT_EQ(g.queue->tasks.size(), 1u);
    EXPECT_EQ(g.installer->files, (std::map<std::string, std::string>{{"a.rsg", "/"}, {"late.rsg", "/"}}));
    EXPECT_FALSE(g.job->AddFile({"after.rsg", "1", "/"})) << "nothing is under way";

    g.job.reset();
    g.queue->Finish(0);
    EXPECT_EQ(g.installer->runs, 1);
    EXPECT_EQ(g.done, 0);
}

// Entries that could leave the destination, and a second entry for a queued target, are not
// fetched and not waited for: a job with none left installs at once and still ends.
TEST(ContentGroupDownload, OnlyQueuedFilesAreWaitedFor)
{
    GroupJob<> g;
    g.job->Start("/dest/", {{"../x.rsg", "1", "/"}, {"/etc/passwd", "1", "/"}});
    EXPECT_TRUE(g.agent->items.empty());
    EXPECT_EQ(g.installer->runs, 1);
    g.queue->Update();
    EXPECT_EQ(g.done, 1);

    g.job->Start("/dest/", {{"a.rsg", "1", "/"}, {"a.rsg", "2", "/"}, {"b/../../c", "1", "/"}});
    ASSERT_EQ(g.agent->items.size(), 1u);
    g.agent->Complete(0);
    EXPECT_EQ(g.installer->runs, 2);
    EXPECT_EQ(g.installer->files, (std::map<std::string, std::string>{{"a.rsg", "/"}}));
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

struct EveryFile : Tavo::Content::DownloadPolicy {
    bool ShouldDownload(const std::string&, const std::string&) override { return true; }
};

// A group list updater over a folder of its own, recording agents and the given task queue.
struct ListUpdaterRig {
    fs::path folder;
    std::string download;
    std::shared_ptr<Tavo::FileUtilsTavo> files;
    std::shared_ptr<RecordingAgent> agent = std::make_shared<RecordingAgent>();
    std::shared_ptr<RecordingAgent> early = std::make_shared<RecordingAgent>();
    std::unique_ptr<Tavo::Content::ContentGroupListUpdater> updater;
    // Each report: the names to download, then whether more are to come.
    std::vector<std::string> reads;
    void Ready(const HashListings& download, const HashListings&, int)
    {
        std::string names;
        for (const HashListing& entry : download)
            names += entry.mName + " ";
        reads.push_back(names + (updater->MoreToCome() ? "more" : "last"));
    }
    ListUpdaterRig(const std::string& name, std::shared_ptr<Tavo::BackgroundTaskQueue> queue)
        : folder(fs::temp_directory_path() / (name + std::to_string(::getpid()))), download(folder.string() + "/")
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "lists");
        files = std::make_shared<Tavo::FileUtilsTavo>(download + "content/", download, download, std::string());
        auto parser = std::make_shared<Tavo::Content::HashListingParser>();
        auto baked = std::make_shared<Tavo::Content::BakedInContentDigest>(*parser, std::vector<std::string>{});
        updater = Tavo::Content::CreateListingEvent(std::move(queue), agent, files, parser,
                                                    std::make_shared<EveryFile>(), baked, 7, early);
        updater->mGroupsReadyEvent.Add(
            Tavo::Delegate3<const HashListings&, const HashListings&, int>(this, &ListUpdaterRig::Ready));
    }
    ~ListUpdaterRig()
    {
        updater.reset();
        fs::remove_all(folder);
    }
};

}  // namespace

// A phased check reads the lists it had at once and, later, the rest; the two reads run on workers
// that may end in either order, and the check hears them in the order they were asked for: the
// first with more to come, the last without. Heard the other way round, the check took the last
// read's files as the whole check and then waited for more groups that never came.
TEST(ContentGroupListUpdate, APhasedChecksReadsAreHeardInTheOrderTheyWereAsked)
{
    auto queue = std::make_shared<HeldWork>();
    ListUpdaterRig rig("group-lists-", queue);

    // The first group's list was asked for beside the digests list and has come.
    rig.updater->Prefetch(rig.download, {{"first", "", "/"}});
    ASSERT_EQ(rig.early->items.size(), 1u);
    std::ofstream(rig.early->items[0].targetPath, std::ios::binary)
        << "SHA1(a.rsg)= 0123456789abcdef0123456789abcdef01234567\n";
    rig.early->Complete(0);
    const std::string firstDigest = rig.files->GetFileSha1(rig.early->items[0].targetPath);
    ASSERT_FALSE(firstDigest.empty());
    rig.updater->Start(rig.download + "lists/", {{"first", firstDigest, "/"}, {"second", "", "/"}}, true);
    ASSERT_EQ(queue->tasks.size(), 1u) << "the list at hand is read at once";
    ASSERT_EQ(rig.agent->items.size(), 1u);
    std::ofstream(rig.agent->items[0].targetPath, std::ios::binary)
        << "SHA1(b.rsg)= fedcba9876543210fedcba9876543210fedcba98\n";
    rig.agent->Complete(0);
    ASSERT_EQ(queue->tasks.size(), 2u) << "the rest is read once it has all come";

    // The last read's worker ends first.
    queue->Finish(1);
    EXPECT_TRUE(rig.reads.empty()) << rig.reads.front();
    queue->Finish(0);
    EXPECT_EQ(rig.reads, (std::vector<std::string>{"a.rsg more", "b.rsg last"}));
}

// A named group's list asked for beside the digests list and still on its way when the check
// starts: the lists nobody asked for early go out at once, and the group list job holds its read
// for the awaited one. When that one comes with another digest than the digests list gives, or
// fails, the job fetches it anew, and reads them all, with the one that was at hand, in one read.
TEST(ContentGroupListUpdate, TheJobHoldsItsReadForAnAwaitedEarlyListAndFetchesItAnewWhenItIsNoGood)
{
    const auto write = [](const std::string& path, const char* name, char digit) {
        std::ofstream(path, std::ios::binary) << "SHA1(" << name << ")= " << std::string(40, digit) << "\n";
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the awaited list fails" : "the awaited list has another digest");
        auto queue = std::make_shared<StepQueue>();
        ListUpdaterRig rig("group-lists-wait-", queue);
        rig.updater->Prefetch(rig.download, {{"ready", "", "/"}, {"late", "", "/"}});
        ASSERT_EQ(rig.early->items.size(), 2u);
        write(rig.early->items[0].targetPath, "a.rsg", '1');
        rig.early->Complete(0);
        const std::string readyDigest = rig.files->GetFileSha1(rig.early->items[0].targetPath);
        rig.updater->Start(rig.download + "lists/",
                           {{"ready", readyDigest, "/"}, {"late", std::string(40, 'f'), "/"}, {"other", "", "g/"}});
        ASSERT_EQ(rig.agent->items.size(), 1u);
        EXPECT_EQ(rig.agent->items[0].remotePath, "v7/other");
        EXPECT_EQ(rig.agent->items[0].targetPath, rig.download + "lists/g.other");
        EXPECT_EQ(rig.agent->items[0].maxBytes, Tavo::Content::ContentGroupListUpdater::kMaxListBytes);
        EXPECT_FALSE(rig.agent->items[0].resumableAfterRestart);
        write(rig.agent->items[0].targetPath, "c.rsg", '3');
        rig.agent->Complete(0);
        queue->Update();
        EXPECT_TRUE(rig.reads.empty()) << "the read waits for the awaited list";

        if (fails) {
            rig.early->Fail(1);
        } else {
            write(rig.early->items[1].targetPath, "stale.rsg", '2');
            rig.early->Complete(1);
        }
        ASSERT_EQ(rig.agent->items.size(), 2u);
        EXPECT_EQ(rig.agent->items[1].remotePath, "v7/late");
        write(rig.agent->items[1].targetPath, "b.rsg", '4');
        rig.agent->Complete(1);
        queue->Update();
        EXPECT_EQ(rig.reads, std::vector<std::string>{"c.rsg b.rsg a.rsg last"});
    }
}
