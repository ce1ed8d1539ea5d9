#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/FileSync.h"

namespace background_file_writer_test {

using namespace Tavo;
namespace fs = std::filesystem;

namespace {

// Writes only when a frame ends or a flush asks: no write can slip in between a test's steps.
constexpr std::chrono::milliseconds kNoTimeOut = std::chrono::hours(1);

class BackgroundFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("tavo_writer_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Path(const std::string& name) const { return (root / name).string(); }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A commit that replaces the file as the program's do and records every write it made.
    BackgroundFileWriter::Commit Recording()
    {
        return [this](const std::string& path, const std::string& bytes) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                written.push_back(path + "=" + bytes);
            }
            return !failing && WriteFileReplacing(path, bytes.data(), bytes.size());
        };
    }
    std::vector<std::string> Written()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }
    // Bounded: the writer's thread gets ten seconds.
    static bool WaitForWrites(const BackgroundFileWriter& writer, uint64_t count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (writer.GetWritesDone() + writer.GetFailedWrites() < count) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    fs::path root;
    std::mutex mutex;
    std::vector<std::string> written;
    std::atomic<bool> failing{false};
};

} // namespace

TEST_F(BackgroundFileWriterTest, AFrameOfChangesIsOneWritePerFileWithTheNewestContents)
{
    BackgroundFileWriter writer({}, kNoTimeOut);
    const std::string a = Path("a.dat"), b = Path("b.dat");
    for (const char* text : {"1", "2", "3", "4", "5"})
        EXPECT_TRUE(writer.Submit(a, text, Recording()));
    EXPECT_TRUE(writer.Submit(b, "only", Recording()));
    // Before the frame ends nothing is written, and the newest contents are what a read sees.
    std::string pending;
    ASSERT_TRUE(writer.PendingContents(a, pending));
    EXPECT_EQ(pending, "5");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(Written().empty());

    writer.EndFrame();
    ASSERT_TRUE(WaitForWrites(writer, 2));
    EXPECT_EQ(Written(), (std::vector<std::string>{a + "=5", b + "=only"}));
    EXPECT_EQ(FileText(a), "5");
    EXPECT_EQ(FileText(b), "only");
    EXPECT_FALSE(writer.HasPending(a));
    EXPECT_FALSE(writer.PendingContents(a, pending));

    // The next frame's change is the next write.
    EXPECT_TRUE(writer.Submit(a, "6", Recording()));
    writer.EndFrame();
    ASSERT_TRUE(WaitForWrites(writer, 3));
    EXPECT_EQ(FileText(a), "6");
}

TEST_F(BackgroundFileWriterTest, SettleAndFlushWaitForTheWrites)
{
    BackgroundFileWriter writer({}, kNoTimeOut);
    const std::string a = Path("a.dat"), b = Path("b.dat");
    writer.Settle(a);  // nothing pending: returns at once
    EXPECT_TRUE(writer.Submit(a, "settled", Recording()));
    writer.Settle(a);
    EXPECT_EQ(FileText(a), "settled");
    EXPECT_TRUE(writer.Submit(b, "flushed", Recording()));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(FileText(b), "flushed");
    EXPECT_EQ(writer.GetWritesDone(), 2u);
}

TEST_F(BackgroundFileWriterTest, WithoutFramesAFileIsWrittenAfterTheLongestWait)
{
    BackgroundFileWriter writer({}, std::chrono::milliseconds(1));
    EXPECT_TRUE(writer.Submit(Path("a.dat"), "late", Recording()));
    ASSERT_TRUE(WaitForWrites(writer, 1));
    EXPECT_EQ(FileText(Path("a.dat")), "late");
}

// A frame that runs longer than the longest wait (a loaded machine, the start-up) keeps its saves
// until it ends: a file it saves early and again late is written once, and the folders once.
TEST_F(BackgroundFileWriterTest, ASlowFramesSavesAreOneBatchWrittenWhenItEnds)
{
    const auto wait = std::chrono::milliseconds(5);
    BackgroundFileWriter writer({}, wait);
    const std::string a = Path("a.dat"), b = Path("b.dat");
    writer.BeginFrame();
    EXPECT_TRUE(writer.Submit(a, "early", Recording()));
    std::this_thread::sleep_for(wait * 20);
    EXPECT_TRUE(writer.Submit(b, "late", Recording()));
    EXPECT_TRUE(writer.Submit(a, "late", Recording()));
    std::this_thread::sleep_for(wait * 20);
    EXPECT_TRUE(Written().empty()) << Written().front();
    const FileSyncCounts before = GetFileSyncCounts();
    writer.EndFrame();
    ASSERT_TRUE(WaitForWrites(writer, 2));
    EXPECT_EQ(Written(), (std::vector<std::string>{a + "=late", b + "=late"}));
    // The two files and their one folder.
    EXPECT_EQ(GetFileSyncCounts().otherThreads - before.otherThreads, 3u);
    // Between frames the longest wait holds again.
    EXPECT_TRUE(writer.Submit(a, "after", Recording()));
    ASSERT_TRUE(WaitForWrites(writer, 3));
    EXPECT_EQ(FileText(a), "after");
}

TEST_F(BackgroundFileWriterTest, AFailedWriteIsReportedKeptForReadsAndTriedAgain)
{
    std::vector<std::string> reported;
    std::mutex reportMutex;
    BackgroundFileWriter writer(
        [&](const std::string& path) {
            std::lock_guard<std::mutex> lock(reportMutex);
            reported.push_back(path);
        },
        kNoTimeOut, kNoTimeOut);
    const std::string a = Path("a.dat");
    failing = true;
    EXPECT_TRUE(writer.Submit(a, "first", Recording()));
    EXPECT_FALSE(writer.Flush());
    {
        std::lock_guard<std::mutex> lock(reportMutex);
        EXPECT_EQ(reported, std::vector<std::string>{a});
    }
    EXPECT_EQ(writer.GetFailedWrites(), 1u);
    std::string pending;
    ASSERT_TRUE(writer.PendingContents(a, pending));
    EXPECT_EQ(pending, "first");
    EXPECT_FALSE(fs::exists(a));

    // The next save says the last one did not land, and writes its own contents.
    failing = false;
    EXPECT_TRUE(writer.HasFailedContents());
    EXPECT_FALSE(writer.Submit(a, "second", Recording()));
    // Until they land the file is still failing: newer contents are its next try.
    EXPECT_TRUE(writer.HasFailedContents());
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(FileText(a), "second");
    EXPECT_FALSE(writer.HasPending(a));
    EXPECT_FALSE(writer.HasFailedContents());
    EXPECT_TRUE(writer.Submit(a, "third", Recording()));
}

TEST_F(BackgroundFileWriterTest, AWriteThatFailsWhileNewerContentsComeKeepsTheFileFailing)
{
    BackgroundFileWriter writer({}, kNoTimeOut, kNoTimeOut);
    const std::string a = Path("a.dat");
    // The first write fails, and newer contents are handed over while it is under way; their own
    // write holds until the test has looked, so the look falls between the two whatever the pace.
    std::atomic<bool> writing{false}, handedOver{false}, secondWriting{false}, looked{false};
    const BackgroundFileWriter::Commit failingSlowly = [&](const std::string&, const std::string&) {
        writing = true;
        while (!handedOver.load())
            std::this_thread::yield();
        return false;
    };
    const BackgroundFileWriter::Commit landingLater = [&](const std::string& path, const std::string& bytes) {
        secondWriting = true;
        while (!looked.load())
            std::this_thread::yield();
        return WriteFileReplacing(path, bytes.data(), bytes.size());
    };
    EXPECT_TRUE(writer.Submit(a, "first", failingSlowly));
    std::thread flush([&writer] { writer.Flush(); });
    while (!writing.load())
        std::this_thread::yield();
    EXPECT_TRUE(writer.Submit(a, "second", landingLater));
    handedOver = true;
    while (!secondWriting.load())
        std::this_thread::yield();
    // The failed write is counted, and the file counts as failing while its newer contents are
    // written.
    EXPECT_EQ(writer.GetFailedWrites(), 1u);
    EXPECT_TRUE(writer.HasFailedContents());
    looked = true;
    flush.join();
    EXPECT_EQ(FileText(a), "second");
    EXPECT_FALSE(writer.HasFailedContents());
}

TEST_F(BackgroundFileWriterTest, FailedContentsAreTriedAgainByThemselvesUntilTheyLand)
{
    BackgroundFileWriter writer({}, std::chrono::milliseconds(1), std::chrono::milliseconds(20));
    const std::string a = Path("a.dat");
    failing = true;
    EXPECT_TRUE(writer.Submit(a, "kept", Recording()));
    ASSERT_TRUE(WaitForWrites(writer, 2));  // the first write and a try of its own after it
    EXPECT_TRUE(writer.HasFailedContents());
    EXPECT_FALSE(fs::exists(a));

    // The cause gone, a later try lands with no new save.
    failing = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writer.GetWritesDone() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(writer.GetWritesDone(), 1u);
    EXPECT_EQ(FileText(a), "kept");
    EXPECT_FALSE(writer.HasFailedContents());
    EXPECT_FALSE(writer.HasPending(a));
}

TEST_F(BackgroundFileWriterTest, TheEndFinishesEveryPendingWrite)
{
    const std::string a = Path("a.dat");
    {
        BackgroundFileWriter writer({}, kNoTimeOut);
        BackgroundFileWriter::Install(&writer);
        EXPECT_EQ(BackgroundFileWriter::Installed(), &writer);
        EXPECT_TRUE(writer.Submit(a, "kept", Recording()));
    }
    EXPECT_EQ(BackgroundFileWriter::Installed(), nullptr);
    EXPECT_EQ(FileText(a), "kept");
}

TEST_F(BackgroundFileWriterTest, OnlyTheWritersThreadSyncsTheFilesItWrites)
{
    const std::string a = Path("a.dat");
    const FileSyncCounts before = GetFileSyncCounts();
    // Written here, on the main thread: the file and its folder.
    ASSERT_TRUE(WriteFileReplacing(a, "now", 3));
    const FileSyncCounts direct = GetFileSyncCounts();
    EXPECT_EQ(direct.mainThread - before.mainThread, 2u);
    {
        BackgroundFileWriter writer({}, kNoTimeOut);
        EXPECT_TRUE(writer.Submit(a, "later", Recording()));
        EXPECT_TRUE(writer.Flush());
    }
    const FileSyncCounts after = GetFileSyncCounts();
    EXPECT_EQ(after.mainThread, direct.mainThread);
    EXPECT_EQ(after.otherThreads - direct.otherThreads, 2u);
    EXPECT_EQ(FileText(a), "later");
}

TEST_F(BackgroundFileWriterTest, ABatchOfWritesSyncsEachOfItsFoldersOnce)
{
    fs::create_directories(root / "sub");
    const std::vector<std::string> files = {Path("a.dat"), Path("b.dat"), Path("c.dat"), Path("sub/d.dat"),
                                            Path("sub/e.dat")};
    BackgroundFileWriter writer({}, kNoTimeOut);
    for (const std::string& file : files)
        EXPECT_TRUE(writer.Submit(file, "batched " + file, Recording()));
    const FileSyncCounts before = GetFileSyncCounts();
    EXPECT_TRUE(writer.Flush());
    const FileSyncCounts after = GetFileSyncCounts();
    // Each file once, and each of the two folders once (not once per file).
    EXPECT_EQ(after.otherThreads - before.otherThreads, files.size() + 2);
    EXPECT_EQ(after.mainThread, before.mainThread);
    for (const std::string& file : files)
        EXPECT_EQ(FileText(file), "batched " + file);
}

TEST(FolderSyncBatch, FoldersAreSyncedOnceAtTheOutermostBatchsEnd)
{
    const fs::path folder = fs::temp_directory_path() / ("tavo_folder_batch_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const uint64_t start = GetFileSyncCounts().mainThread;
    {
        FolderSyncBatch outer;
        {
            FolderSyncBatch inner;
            EXPECT_TRUE(SyncFolder(folder.string()));
            EXPECT_TRUE(inner.Finish());
        }
        EXPECT_TRUE(SyncFolder(folder.string()));
        // A folder that is not there fails at once, batched or not.
        EXPECT_FALSE(SyncFolder((folder / "missing").string()));
        EXPECT_EQ(GetFileSyncCounts().mainThread, start);
        EXPECT_TRUE(outer.Finish());
        EXPECT_EQ(GetFileSyncCounts().mainThread, start + 1);
    }
    // Outside a batch a folder is synced at once.
    EXPECT_TRUE(SyncFolder(folder.string()));
    EXPECT_EQ(GetFileSyncCounts().mainThread, start + 2);
    fs::remove_all(folder);
}

TEST_F(BackgroundFileWriterTest, ASaveOfTheContentsAFileHasWritesNothing)
{
    const std::string a = Path("a.dat");
    std::string read;
    struct Step {
        const char* contents;
        bool installed;    // through the installed writer, or written at once
        uint64_t handedOver;  // the writer's writes once the step is flushed
    } steps[] = {{"one", false, 0}, {"one", true, 0}, {"two", true, 1}, {"two", true, 1}, {"two", false, 1}};
    BackgroundFileWriter writer({}, kNoTimeOut);
    for (const Step& step : steps) {
        BackgroundFileWriter::Install(step.installed ? &writer : nullptr);
        EXPECT_TRUE(SaveFileReplacing(a, step.contents, std::string(step.contents).size())) << step.contents;
        // The newest contents are what a reader gets, landed or not.
        ASSERT_TRUE(ReadFileOrPending(a, read, 100));
        EXPECT_EQ(read, step.contents);
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(writer.GetWritesDone(), step.handedOver) << step.contents;
        EXPECT_EQ(FileText(a), step.contents);
    }
    BackgroundFileWriter::Install(nullptr);
    EXPECT_FALSE(ReadFileOrPending(a, read, 2)) << "larger than asked for";
    EXPECT_FALSE(ReadFileOrPending(Path("missing.dat"), read, 100));
}

} // namespace background_file_writer_test
