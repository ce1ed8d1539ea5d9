#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

#include "NetTestSupport.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/ResumableRequestInfo.h"

// The download's own queue, driven by hand: the info is fed the way the
// network service feeds it, and the task manager is pumped step by step.

namespace {

namespace fs = std::filesystem;

class QueueTestTransaction : public Tavo::IHttpTransaction {
public:
    std::map<std::string, std::string> headers;

    void SetListener(Tavo::IHttpListener*) override {}
    void SetUserData(void*) override {}
    void SetHeader(const std::string& name, const std::string& value) override { headers[name] = value; }
    void SetBody(const void*, std::size_t) override {}
    void SetTimeout(int) override {}
    void SetTotalTimeout(int) override {}
    void SetMaxRedirects(int) override {}
    void SetRequestKind(Tavo::HttpRequestKind) override {}
    void SetSlackCerts(bool) override {}
    void SetBasicAuth(const std::string&, const std::string&) override {}
    void Start() override {}
    void Release() override {}
    std::string GetUrl() const override { return "http://127.0.0.1/pack.zip"; }
    void* GetUserData() const override { return nullptr; }
    long GetStatusCode() const override { return 200; }
    std::string GetStatusLine() const override { return ""; }
    int64_t GetContentLength() const override { return -1; }
    int64_t GetFileTime() const override { return -1; }
    std::string GetResponseHeader(const std::string&) const override { return ""; }
    std::string GetSerializedRequest() const override { return ""; }
    std::string GetErrorMessage() const override { return ""; }
    long GetErrorCode() const override { return 0; }
    std::string GetErrorDescription() const override { return ""; }
};

class QueueTestListener : public Tavo::NetworkServiceListener {
public:
    std::vector<std::string> events;  // "file <path>" or "failed <error JSON>"
    void ServiceRequestCompletedToFile(const std::string& path, uint64_t) override { events.push_back("file " + path); }
    void ServiceRequestFailed(Tavo::StructuredData& error, uint64_t) override
    {
        events.push_back("failed " + NetTest::ToJson(error));
    }
};

std::string QueueTestBytes(size_t size)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    return bytes;
}

std::string QueueTestRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void QueueTestWrite(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ResumableDownloadQueueTest : public ::testing::Test {
protected:
    static constexpr int64_t kBufferSize = 4096;
    const std::string kUrl = "http://127.0.0.1/pack.zip";

    void SetUp() override
    {
        folder = ::testing::TempDir() + "/net-download-queue-" + std::to_string(::getpid()) + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // `extra`: more members of the description (JSON text after a comma).
    std::shared_ptr<Tavo::ResumableRequestInfo> MakeInfo(const std::string& target, int64_t resumePos = 0,
                                                         const std::string& extra = std::string())
    {
        Tavo::StructuredData description =
            NetTest::FromJson("{\"url\":\"" + kUrl + "\"" + (extra.empty() ? "" : "," + extra) + "}");
        auto info = std::make_shared<Tavo::ResumableRequestInfo>(description, kBufferSize, target, resumePos,
                                                                 folder + "cacheArea/");
        info->SetTargetFolders({folder});
        info->Attach(nullptr, &tasks, &listener, 7, 1);
        return info;
    }

    // One pump pass, then waits for the worker to finish what it was given.
    void Pump()
    {
        tasks.Update();
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (tasks.GetWorkerBacklog() != 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string MetaCount(const Tavo::ResumableRequestInfo& info)
    {
        std::string text = QueueTestRead(info.GetPartialPath() + ".txt");
        return text.substr(0, text.find('\n'));
    }

    std::string folder;
    Tavo::AsyncTaskManager tasks;
    QueueTestListener listener;
    QueueTestTransaction transaction;
};

TEST_F(ResumableDownloadQueueTest, BuffersAreWrittenInBodyOrderAndTheMetaCountFollowsEachWrite)
{
    const std::string bytes = QueueTestBytes(10000);
    const std::string target = folder + "out/pack.zip";
    auto info = MakeInfo(target);
    ASSERT_EQ(info->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    EXPECT_EQ(transaction.headers["Accept-Encoding"], "identity");
    EXPECT_EQ(info->GetQueueName(), fs::path(info->GetPartialPath()).filename().string() + "_0");
    ASSERT_TRUE(info->OnResponse(200, "", "Tue, 01 Dec 2026 10:00:00 GMT", static_cast<int64_t>(bytes.size())));
    // Chunks of 1000 bytes: a buffer is handed over whenever the next chunk would not fit.
    std::vector<std::string> counts;
    for (size_t at = 0; at < bytes.size(); at += 1000) {
        ASSERT_EQ(info->Write(bytes.data() + at, 1000), Tavo::ResumableRequestInfo::Written::Kept);
        Pump();
        if (fs::exists(info->GetPartialPath() + ".txt") && (counts.empty() || counts.back() != MetaCount(*info))) {
            counts.push_back(MetaCount(*info));
        }
    }
    ASSERT_TRUE(info->Complete());
    EXPECT_TRUE(listener.events.empty());
    for (int i = 0; i < 6 && listener.events.empty(); ++i) {
        Pump();
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "4000", "8000"}));
    ASSERT_EQ(listener.events, std::vector<std::string>{"file " + target});
    EXPECT_TRUE(QueueTestRead(target) == bytes);
    EXPECT_TRUE(fs::is_empty(folder + "cacheArea/"));
    Pump();
    EXPECT_EQ(tasks.GetQueueCount(), 0u);
}

TEST_F(ResumableDownloadQueueTest, ADiskTwoBuffersBehindStopsTheTransferAndKeepsWhatWasWritten)
{
    const std::string bytes = QueueTestBytes(12000);
    auto info = MakeInfo(folder + "pack.zip");
    ASSERT_EQ(info->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    ASSERT_TRUE(info->OnResponse(200, "", "V", static_cast<int64_t>(bytes.size())));
    // Nothing is pumped: both buffers fill and wait for the disk.
    Tavo::ResumableRequestInfo::Written last = Tavo::ResumableRequestInfo::Written::Kept;
    size_t at = 0;
    for (; at < bytes.size() && last == Tavo::ResumableRequestInfo::Written::Kept; at += 1000) {
        last = info->Write(bytes.data() + at, 1000);
    }
    EXPECT_EQ(last, Tavo::ResumableRequestInfo::Written::SendAgain);
    EXPECT_EQ(at, 9000u);  // the ninth chunk found both buffers busy and was dropped
    for (int i = 0; i < 5; ++i) {
        Pump();
    }
    // Create, two writes, then the send-again task (no service here, so nothing is sent).
    EXPECT_EQ(MetaCount(*info), "8000");
    EXPECT_EQ(QueueTestRead(info->GetPartialPath()).substr(0, 8000), bytes.substr(0, 8000));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(tasks.GetQueueCount(), 0u);

    // The next request for the same pair resumes at the recorded count.
    QueueTestTransaction again;
    auto next = MakeInfo(folder + "pack.zip");
    ASSERT_EQ(next->PrepareRequest(&again, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    EXPECT_EQ(again.headers["Range"], "bytes=8000-");
    EXPECT_EQ(again.headers["If-Range"], "V");
    EXPECT_TRUE(next->OnResponse(206, "bytes 8000-11999/12000", "V", 4000));
    EXPECT_EQ(next->GetReceived(), 8000u);
}

TEST_F(ResumableDownloadQueueTest, AFailedMoveReportsOnceAndSkipsTheCompletion)
{
    const std::string bytes = QueueTestBytes(3000);
    QueueTestWrite(folder + "blocker", "a file where a folder is needed");
    auto info = MakeInfo(folder + "blocker/pack.zip");
    ASSERT_EQ(info->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    ASSERT_TRUE(info->OnResponse(200, "", "", static_cast<int64_t>(bytes.size())));
    ASSERT_EQ(info->Write(bytes.data(), bytes.size()), Tavo::ResumableRequestInfo::Written::Kept);
    ASSERT_TRUE(info->Complete());
    std::weak_ptr<Tavo::ResumableRequestInfo> watch = info;
    info.reset();
    for (int i = 0; i < 8; ++i) {
        Pump();
    }
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], "failed {\"errorID\":1403,\"error\":\"failed_to_copy_file\"}");
    EXPECT_EQ(tasks.GetQueueCount(), 0u);
    EXPECT_TRUE(watch.expired());  // the info went with the last task that held it
}

TEST_F(ResumableDownloadQueueTest, AWholePartialFileIsMovedWithoutSendingAndPairsGetTheirOwnQueues)
{
    auto probe = MakeInfo(folder + "dl/pack.zip");
    ASSERT_EQ(probe->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    const std::string partial = probe->GetPartialPath();
    const std::string firstQueue = probe->GetQueueName();
    probe->ReleasePartial();  // the probe's download has ended: its partial file is free again
    const std::string bytes = QueueTestBytes(5000);
    QueueTestWrite(partial, bytes);
    QueueTestWrite(partial + ".txt", "5000\nV\n");

    // The first queue still exists, so the same pair gets the next suffix.
    QueueTestTransaction again;
    auto info = MakeInfo(folder + "dl/pack.zip");
    ASSERT_EQ(info->PrepareRequest(&again, kUrl), Tavo::ResumableRequestInfo::Prepared::AlreadyComplete);
    EXPECT_EQ(info->GetQueueName(), firstQueue.substr(0, firstQueue.size() - 1) + "1");
    EXPECT_TRUE(again.headers.count("Range") == 0);
    for (int i = 0; i < 4; ++i) {
        Pump();
    }
    ASSERT_EQ(listener.events, std::vector<std::string>{"file " + folder + "dl/pack.zip"});
    EXPECT_TRUE(QueueTestRead(folder + "dl/pack.zip") == bytes);
    EXPECT_FALSE(fs::exists(partial + ".txt"));
    // The probe's queue never got a task: it stays idle until its download ends.
    EXPECT_TRUE(probe->IsFinished());
    probe->Finish();
    Pump();
    EXPECT_EQ(tasks.GetQueueCount(), 0u);
}

TEST_F(ResumableDownloadQueueTest, ALiveDownloadKeepsItsPartialFileToItself)
{
    auto first = MakeInfo(folder + "a/pack.zip");
    ASSERT_EQ(first->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    // The same URL to the same target while the first lives: refused, the files stay the first's.
    QueueTestTransaction second;
    auto same = MakeInfo(folder + "a/pack.zip");
    EXPECT_EQ(same->PrepareRequest(&second, kUrl), Tavo::ResumableRequestInfo::Prepared::Error);
    EXPECT_EQ(same->GetErrorCode(), Tavo::ResumableRequestInfo::kCouldNotCreateFile);
    // The same URL and file name in another folder has partial files of its own.
    QueueTestTransaction third;
    auto other = MakeInfo(folder + "b/pack.zip");
    ASSERT_EQ(other->PrepareRequest(&third, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    EXPECT_NE(other->GetPartialPath(), first->GetPartialPath());
    // Once the first is gone its pair can be downloaded again; but a partial file another
    // download left under the name keeps its bytes, and this one takes a name of its own.
    const std::string firstPartial = first->GetPartialPath();
    first.reset();
    QueueTestWrite(firstPartial, "theirs");
    QueueTestWrite(firstPartial + ".txt", "6\nV\n0123456789abcdef0123456789abcdef\n");
    QueueTestTransaction fourth;
    auto again = MakeInfo(folder + "a/pack.zip");
    EXPECT_EQ(again->PrepareRequest(&fourth, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    EXPECT_NE(again->GetPartialPath(), firstPartial);
    EXPECT_NE(again->GetPartialPath(), other->GetPartialPath());
    EXPECT_EQ(QueueTestRead(firstPartial), "theirs");
    EXPECT_TRUE(fourth.headers.count("Range") == 0);
}

TEST_F(ResumableDownloadQueueTest, DownloadsStayUnderTheirTargetFolders)
{
    const std::string outside = ::testing::TempDir() + "/net-download-outside-" + std::to_string(::getpid()) + "/";
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, folder + "link");
    struct Case {
        std::string target;
        bool inside;
    };
    const Case cases[] = {
        {folder + "dl/pack.zip", true},
        {"rel/pack.zip", true},  // relative: under the first folder
        {folder + "../pack.zip", false},
        {folder + "dl/../../pack.zip", false},
        {folder + "dl/./pack.zip", false},
        {folder + "dl//pack.zip", false},
        {"../pack.zip", false},
        {outside + "pack.zip", false},
        {"/etc/pack.zip", false},
        {folder + "dl\\..\\..\\pack.zip", false},
        {folder + "link/pack.zip", false},  // a folder on the way leads outside
        {folder.substr(0, folder.size() - 1) + "-sibling/pack.zip", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string confined;
        EXPECT_EQ(Tavo::ResumableRequestInfo::ConfineTarget(c.target, {folder}, confined), c.inside);
        QueueTestTransaction t;
        auto info = MakeInfo(c.target);
        EXPECT_EQ(info->PrepareRequest(&t, kUrl), c.inside ? Tavo::ResumableRequestInfo::Prepared::Send
                                                           : Tavo::ResumableRequestInfo::Prepared::Error);
        if (!c.inside) {
            EXPECT_EQ(info->GetErrorCode(), Tavo::ResumableRequestInfo::kBadTargetPath);
        } else {
            EXPECT_EQ(info->GetTargetPath().rfind(folder, 0), 0u);
        }
    }
    std::string confined;
    EXPECT_FALSE(Tavo::ResumableRequestInfo::ConfineTarget(folder + "x.zip", {}, confined));
    EXPECT_FALSE(Tavo::ResumableRequestInfo::ConfineTarget("x.zip", {"relative/"}, confined));

    // A link that appears on the way after the request was prepared: the move is refused.
    const std::string bytes = QueueTestBytes(3000);
    auto info = MakeInfo(folder + "late/pack.zip");
    ASSERT_EQ(info->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    fs::create_directory_symlink(outside, folder + "late");
    ASSERT_TRUE(info->OnResponse(200, "", "", static_cast<int64_t>(bytes.size())));
    ASSERT_EQ(info->Write(bytes.data(), bytes.size()), Tavo::ResumableRequestInfo::Written::Kept);
    ASSERT_TRUE(info->Complete());
    for (int i = 0; i < 8; ++i) {
        Pump();
    }
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], "failed {\"errorID\":1403,\"error\":\"failed_to_copy_file\"}");
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove_all(outside);
}

TEST_F(ResumableDownloadQueueTest, DownloadsAreCappedWithOrWithoutALength)
{
    const std::string bytes = QueueTestBytes(6000);
    // Without a length: the body is cut off where it passes the cap.
    auto unannounced = MakeInfo(folder + "a.zip", 0, "\"maxDownloadBytes\":5000");
    ASSERT_EQ(unannounced->PrepareRequest(&transaction, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
    ASSERT_TRUE(unannounced->OnResponse(200, "", "", -1));
    EXPECT_EQ(unannounced->Write(bytes.data(), 4000), Tavo::ResumableRequestInfo::Written::Kept);
    EXPECT_EQ(unannounced->Write(bytes.data() + 4000, 2000), Tavo::ResumableRequestInfo::Written::Failed);
    EXPECT_EQ(unannounced->GetErrorCode(), Tavo::ResumableRequestInfo::kSizeMismatch);
    // An announced length past the cap fails before any byte is kept, 64-bit lengths included.
    const struct {
        std::string extra;
        int64_t length;
        const char* range;
    } refused[] = {
        {"\"maxDownloadBytes\":5000", 6000, ""},
        {"", 5000000000ll, ""},
    };
    int n = 0;
    for (const auto& r : refused) {
        SCOPED_TRACE(n);
        QueueTestTransaction t;
        auto info = MakeInfo(folder + "b" + std::to_string(n++) + ".zip", 0, r.extra);
        ASSERT_EQ(info->PrepareRequest(&t, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
        EXPECT_FALSE(info->OnResponse(200, r.range, "", r.length));
        EXPECT_EQ(info->GetErrorCode(), Tavo::ResumableRequestInfo::kSizeMismatch);
    }
}

// A disk that never catches up (no worker takes the buffers): the download is sent again from what
// is on disk, each time with buffers twice as large, until its tries are used up; then it fails.
TEST_F(ResumableDownloadQueueTest, ADiskThatFallsBehindSendsAgainABoundedNumberOfTimes)
{
    const std::string bytes = QueueTestBytes(4 * kBufferSize);
    for (int64_t tries = 0; tries <= Tavo::ResumableRequestInfo::kMaxSendAgain; ++tries) {
        SCOPED_TRACE(tries);
        Tavo::StructuredData description =
            NetTest::FromJson("{\"url\":\"" + kUrl + "\",\"sentAgain\":" + std::to_string(tries) + "}");
        auto info = std::make_shared<Tavo::ResumableRequestInfo>(description, kBufferSize,
                                                                 folder + "slow" + std::to_string(tries) + ".zip", 0,
                                                                 folder + "cacheArea/");
        info->SetTargetFolders({folder});
        info->Attach(nullptr, nullptr, &listener, 7, 1);
        QueueTestTransaction t;
        ASSERT_EQ(info->PrepareRequest(&t, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
        ASSERT_TRUE(info->OnResponse(200, "", "", static_cast<int64_t>(bytes.size())));
        Tavo::ResumableRequestInfo::Written written = Tavo::ResumableRequestInfo::Written::Kept;
        for (size_t at = 0; at < bytes.size() && written == Tavo::ResumableRequestInfo::Written::Kept; at += 1024)
            written = info->Write(bytes.data() + at, 1024);
        if (tries < Tavo::ResumableRequestInfo::kMaxSendAgain) {
            ASSERT_EQ(written, Tavo::ResumableRequestInfo::Written::SendAgain);
            Tavo::StructuredData again;
            info->MakeSendAgainDescription(again);
            EXPECT_EQ(again.GetString("$.url", ""), kUrl);
            EXPECT_EQ(again.GetInt64("$.sentAgain", -1), tries + 1);
            EXPECT_EQ(again.GetInt64("$.diskBufferSize", -1), 2 * kBufferSize);
            EXPECT_EQ(again.GetInt64("$.restartedFromZero", -1), 0);
        } else {
            EXPECT_EQ(written, Tavo::ResumableRequestInfo::Written::Failed);
            EXPECT_EQ(info->GetErrorCode(), Tavo::ResumableRequestInfo::kCouldNotWriteToFile);
        }
    }
}

// A server that answers the request for the rest with the whole file restarts it from zero, as
// often as the download's tries allow; then the partial file goes and the download fails.
TEST_F(ResumableDownloadQueueTest, AServerIgnoringTheRangeRestartsTheFileABoundedNumberOfTimes)
{
    const std::string target = folder + "pack.zip";
    for (int64_t restarts = 0; restarts <= Tavo::ResumableRequestInfo::kMaxRestartsFromZero; ++restarts) {
        SCOPED_TRACE(restarts);
        // What an earlier try left: half of the file, its count recorded.
        fs::create_directories(folder + "cacheArea/");
        const std::string partial =
            folder + "cacheArea/" + Tavo::ResumableRequestInfo::PartialFileName(target, kUrl);
        QueueTestWrite(partial, QueueTestBytes(2000));
        QueueTestWrite(partial + ".txt", "1000\nTue, 01 Dec 2026 10:00:00 GMT\n");
        auto info = MakeInfo(target, 0, "\"restartedFromZero\":" + std::to_string(restarts));
        QueueTestTransaction t;
        ASSERT_EQ(info->PrepareRequest(&t, kUrl), Tavo::ResumableRequestInfo::Prepared::Send);
        EXPECT_EQ(t.headers["Range"], "bytes=1000-");
        const bool restarted = info->OnResponse(200, "", "", 2000);
        EXPECT_EQ(restarted, restarts < Tavo::ResumableRequestInfo::kMaxRestartsFromZero);
        if (restarted) {
            Tavo::StructuredData again;
            info->MakeSendAgainDescription(again);
            EXPECT_EQ(again.GetInt64("$.restartedFromZero", -1), restarts + 1);
            info->Abandon();
            for (int i = 0; i < 4; ++i)
                Pump();
        } else {
            EXPECT_EQ(info->GetErrorCode(), Tavo::ResumableRequestInfo::kSizeMismatch);
            EXPECT_FALSE(fs::exists(partial));
            EXPECT_FALSE(fs::exists(partial + ".txt"));
        }
        info->ReleasePartial();
    }
}

} // namespace
