/*
 * Drives resumable downloads from end to end: a local server scripts the replies, a real HTTP
 * driver and service manager fetch them, and a recording listener collects the outcomes. The
 * fixture gives the tests a scratch folder with a cache area for partial files and two permitted
 * target folders. The download tests share a pattern: send a request, pump the driver and the task
 * queues until its user value has ended, then compare the events, the files on disk and the
 * requests the server saw. The last two tests need no server and check the parsing of
 * Content-Range and the naming of partial files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "NetTestSupport.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/ResumableRequestInfo.h"
#include "gameserver/NetRoutes.h"

namespace {

using TavoTest::GameServer;
namespace fs = std::filesystem;

// The bytes come from a fixed generator, so two calls with one size give equal bodies, and a part
// joined at a wrong offset shows up as a mismatch, which a body of one repeated byte would hide.
std::string ResumableTestBytes(size_t size)
{
    std::string bytes(size, 0);
    uint32_t x = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 32 bits by definition. The top byte is the one taken: the
        // first step gives x = 3554416254, whose top byte is 211.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// A file that is missing or can't be opened reads as an empty string, so a comparison with the
// expected bytes fails without an exception.
std::string ResumableReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResumableDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart, and the removal
        // clears what an earlier process with the same id may have left.
        folder = ::testing::TempDir() + "/net-resumable-" + std::to_string(::getpid()) + "/";
        fs::remove_all(folder);
        Tavo::NetworkServiceManager::SetResumableCacheFolder(folder + "cacheArea/");
        // Both out/ and the folder above it are permitted, because some tests save straight into
        // the upper one.
        Tavo::NetworkServiceManager::SetDownloadTargetFolders({folder + "out/", folder});
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        // The body is 5242880 bytes, so a cut at two fifths falls at byte 2097152.
        routes.files["pack.zip"] = ResumableTestBytes(5 * 1024 * 1024);
        TavoTest::AddFileRoute(server, routes, "pack.zip");
    }
    void TearDown() override
    {
        // The manager goes before the driver because it was built on a raw pointer to it.
        manager.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        // The two folder settings are static and would otherwise carry over into the next test.
        Tavo::NetworkServiceManager::SetResumableCacheFolder("");
        Tavo::NetworkServiceManager::SetDownloadTargetFolders({});
        driver.reset();
        server.Stop();
        fs::remove_all(folder);
    }

    // Hands back what SendRequest returns, which the tests expect to be -1 for a refused target.
    // The user value tags the events, so two downloads of one target in the same test can be told
    // apart.
    int32_t Download(const std::string& target, uint64_t userValue, bool thisStartOnly = false)
    {
        Tavo::StructuredData description;
        description.BeginObject();
        description.AddString("url", server.GetRootUrl().c_str());
        description.AddString("path", "files/pack.zip");
        description.AddBool("resumable", true);
        description.AddString("targetFilePath", target.c_str());
        // One buffer holds the whole body, so the disk never falls behind
        // here and a cut transfer ends in a failure (not in sending again).
        description.AddInt64("diskBufferSize", 8 << 20);
        // The key is added only on request, so the other downloads run with a description that
        // lacks it.
        if (thisStartOnly)
            description.AddBool(Tavo::NetworkServiceManager::kThisStartOnlyKey, true);
        description.EndObject();
        return manager->SendRequest(description, &listener, userValue);
    }

    // Callers assert the result before they read listener.events.back(), since back() on an empty
    // vector is undefined.
    bool WaitForEnd(uint64_t userValue)
    {
        // The download's file work and its report come through the manager's task queues.
        return NetTest::RunUntil(*driver, [&] { return listener.HasEnded(userValue); }, 20.0,
                                 [&] { manager->GetAsyncTaskManager()->Update(); });
    }

    std::string folder;
    GameServer server;
    // A test may change this after SetUp has added the route: one turns ignoreRanges on between
    // two requests and expects the second reply to follow it.
    TavoTest::NetRouteState routes;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> manager;
    NetTest::RecordingListener listener;
};

// The same target is requested twice. The first try fails and leaves its part in the cache area,
// and the second has to ask for the remainder only and join the two.
TEST_F(ResumableDownloadTest, InterruptedDownloadResumesWithRangeAndEndsIdentical)
{
    const std::string& bytes = routes.files["pack.zip"];
    // The first reply breaks off after 40 % of the body.
    server.ScriptFailure("/files/pack.zip",
                         {TavoTest::ScriptedFailure::Kind::CutBody, static_cast<int>(bytes.size() * 2 / 5), 1});
    std::string target = folder + "out/pack.zip";
    Download(target, 1);
    ASSERT_TRUE(WaitForEnd(1));
    ASSERT_EQ(listener.events.back().kind, "failed");
    // A failed try must leave nothing at the target, so a file found there is a finished one.
    EXPECT_FALSE(fs::exists(target));

    Download(target, 2);
    ASSERT_TRUE(WaitForEnd(2));
    ASSERT_EQ(listener.events.back().kind, "file") << listener.events.back().text;
    EXPECT_EQ(listener.events.back().text, target);
    EXPECT_TRUE(ResumableReadFile(target) == bytes);

    auto requests = server.GetRequests("/files/pack.zip");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].Header("range").empty());
    std::string range = requests[1].Header("range");
    ASSERT_EQ(range.rfind("bytes=", 0), 0u);
    // The text after "bytes=" is the offset, and stoul stops at the dash: "bytes=2097152-" gives
    // 2097152.
    size_t resumedAt = std::stoul(range.substr(6));
    EXPECT_GT(resumedAt, 0u);
    // The client can't hold more than was sent before the cut, but it may resume from an earlier
    // byte, so the exact offset is left open.
    EXPECT_LE(resumedAt, bytes.size() * 2 / 5);
    // Rebuilding the header from the number proves that the range is open-ended and has nothing
    // after the dash.
    EXPECT_EQ(range, "bytes=" + std::to_string(resumedAt) + "-");
    // If-Range makes the server send the whole file when it has changed since, so parts of two
    // versions are never joined.
    EXPECT_EQ(requests[1].Header("if-range"), routes.lastModified);
    // Nothing is left in the cache area.
    EXPECT_TRUE(fs::is_empty(folder + "cacheArea/"));
}

// A part kept for this start only is this start's to resume: the sweep of the partial downloads
// (which takes such parts of earlier starts) leaves it, and the next request for it resumes it.
TEST_F(ResumableDownloadTest, APartKeptForThisStartOnlyOutlivesTheSweepAndIsResumed)
{
    const std::string& bytes = routes.files["pack.zip"];
    server.ScriptFailure("/files/pack.zip",
                         {TavoTest::ScriptedFailure::Kind::CutBody, static_cast<int>(bytes.size() / 2), 1});
    const std::string target = folder + "out/pack.zip";
    Download(target, 1, true);
    ASSERT_TRUE(WaitForEnd(1));
    ASSERT_EQ(listener.events.back().kind, "failed");
    // The sweep has to run between the two tries: the part must still be there afterwards, or the
    // second request would start from zero.
    ASSERT_TRUE(manager->CleanPartialDownloads());
    EXPECT_FALSE(fs::is_empty(folder + "cacheArea/"));

    Download(target, 2, true);
    ASSERT_TRUE(WaitForEnd(2));
    ASSERT_EQ(listener.events.back().kind, "file") << listener.events.back().text;
    EXPECT_TRUE(ResumableReadFile(target) == bytes);
    const auto requests = server.GetRequests("/files/pack.zip");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("range").rfind("bytes=", 0), 0u);
    EXPECT_GT(std::stoul(requests[1].Header("range").substr(6)), 0u);
    EXPECT_TRUE(fs::is_empty(folder + "cacheArea/"));
}

// The second request does send a Range header, but the reply is the whole body. The client has to
// drop its stored part: appending would give 2097152 + 5242880 = 7340032 bytes and not the 5242880
// expected.
TEST_F(ResumableDownloadTest, ServerIgnoringTheRangeRestartsTheFile)
{
    const std::string& bytes = routes.files["pack.zip"];
    server.ScriptFailure("/files/pack.zip",
                         {TavoTest::ScriptedFailure::Kind::CutBody, static_cast<int>(bytes.size() * 2 / 5), 1});
    std::string target = folder + "pack.zip";
    Download(target, 1);
    ASSERT_TRUE(WaitForEnd(1));
    routes.ignoreRanges = true;
    Download(target, 2);
    ASSERT_TRUE(WaitForEnd(2));
    ASSERT_EQ(listener.events.back().kind, "file");
    EXPECT_FALSE(server.GetRequests("/files/pack.zip")[1].Header("range").empty());
    EXPECT_TRUE(ResumableReadFile(target) == bytes);
}

TEST_F(ResumableDownloadTest, BadTargetsAndShortBodiesFail)
{
    // An empty target: refused before sending.
    EXPECT_EQ(Download("", 1), -1);
    // Nothing has been pumped yet, so the failure must have been reported from within SendRequest
    // itself.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].kind, "failed");
    EXPECT_EQ(listener.events[0].text, "com.vexlin.ResumeRequestError: 1404");
    EXPECT_EQ(server.CountRequests("/files/pack.zip"), 0u);

    // Targets that would land outside the download folders: refused before sending, nothing written.
    const std::string escapes[] = {folder + "out/../../escape.zip", "../escape.zip", "/tmp/escape-" + std::to_string(::getpid()),
                                   folder + "out\\..\\..\\escape.zip"};
    uint64_t userValue = 10;
    // The targets try a climb out of a permitted folder, a relative path, an absolute path
    // elsewhere and a climb written with backslashes.
    for (const std::string& target : escapes) {
        SCOPED_TRACE(target);
        // Clearing first makes the count of one below refer to this target alone.
        listener.events.clear();
        EXPECT_EQ(Download(target, userValue++), -1);
        ASSERT_EQ(listener.events.size(), 1u);
        EXPECT_EQ(listener.events[0].text, "com.vexlin.ResumeRequestError: 1404");
    }
    EXPECT_EQ(server.CountRequests("/files/pack.zip"), 0u);
    // The folder ends in a slash, so the first parent_path() only strips that:
    // "/t/net-resumable-7/" becomes "/t/net-resumable-7", and the second call gives "/t", where
    // the first target would have landed.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "escape.zip"));
    EXPECT_FALSE(fs::exists("/tmp/escape-" + std::to_string(::getpid())));
    listener.events.clear();

    // A body that claims more than it sends never lands at the target.
    server.AddRoute("/files/short.bin", [](const TavoTest::ServerRequest&, GameServer&) {
        TavoTest::ServerReply reply = TavoTest::ServerReply::Bytes(std::string(100, 'x'), "application/octet-stream");
        // The reply stops after 90 of its 100 bytes.
        reply.cutAfter = 90;
        return reply;
    });
    Tavo::StructuredData description = NetTest::FromJson("{\"url\":\"" + server.GetRootUrl() +
                                                         "files/short.bin\",\"resumable\":true,\"targetFilePath\":\"" +
                                                         folder + "short.bin\"}");
    manager->SendRequest(description, &listener, 2);
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(listener.events.back().kind, "failed");
    EXPECT_FALSE(fs::exists(folder + "short.bin"));
}

// Hostile answers to a download its kind bounds to 4 KB (as the content's master digest is): each
// fails at its first request, without sending again, and leaves nothing in the cache area or at the
// target.
TEST_F(ResumableDownloadTest, AHostileServerCannotMakeABoundedDownloadLargeOrEndless)
{
    struct Case {
        const char* name;
        TavoTest::ServerReply reply;
    };
    // The 100 bytes fit well within the limit of 4096, so size can't be what fails this case. What
    // is wrong is a 206 status for a request that named no range.
    TavoTest::ServerReply partialOfNothing = TavoTest::ServerReply::Bytes(std::string(100, 'x'), "text/plain");
    partialOfNothing.status = 206;
    partialOfNothing.headers.push_back({"Content-Range", "bytes 0-99/100"});
    const Case cases[] = {
        {"a page far larger than the kind", TavoTest::ServerReply::Bytes(std::string(2 << 20, '<'), "text/html")},
        {"a large body cut off early", [] {
             TavoTest::ServerReply reply = TavoTest::ServerReply::Bytes(ResumableTestBytes(1 << 20), "application/octet-stream");
             // The cut comes at 8192 bytes, twice the limit, so the client meets the limit before
             // the connection breaks.
             reply.cutAfter = 8192;
             return reply;
         }()},
        {"a range nobody asked for", partialOfNothing},
    };
    uint64_t userValue = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case keeps the request counts separate.
        const std::string path = "/files/hostile" + std::to_string(userValue) + ".bin";
        server.AddRoute(path, [reply = c.reply](const TavoTest::ServerRequest&, GameServer&) { return reply; });
        const std::string target = folder + "hostile.bin";
        // The root URL already ends in a slash, so the leading one of the path is cut off.
        Tavo::StructuredData description = NetTest::FromJson(
            "{\"url\":\"" + server.GetRootUrl() + path.substr(1) + "\",\"resumable\":true,\"maxDownloadBytes\":4096," +
            "\"diskBufferSize\":4096,\"targetFilePath\":\"" + target + "\"}");
        manager->SendRequest(description, &listener, userValue);
        ASSERT_TRUE(WaitForEnd(userValue));
        EXPECT_EQ(listener.events.back().kind, "failed");
        EXPECT_EQ(server.CountRequests(path), 1u);
        EXPECT_FALSE(fs::exists(target));
        // With an error code the iterator becomes an end iterator when the folder doesn't exist,
        // so a cache area that was never created passes instead of throwing.
        std::error_code error;
        for (const auto& left : fs::directory_iterator(folder + "cacheArea/", error))
            ADD_FAILURE() << "left in the cache area: " << left.path();
        ++userValue;
    }
}

// A download whose disk fell behind goes again only after its back-off: a second, then two, then
// four, by its tries so far. It then downloads from the server as any other; a cancel of its
// request while it waits drops it, and nothing is sent.
TEST_F(ResumableDownloadTest, ADownloadSentAgainWaitsItsBackOffAndACancelDropsIt)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The lambda reads the local by reference, so time moves for the manager only when the test
    // adds to it.
    manager->SetClockForTesting([&] { return now; });
    struct Case {
        int64_t tries;
        bool cancelled;
    };
    uint64_t userValue = 40;
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.tries);
        SCOPED_TRACE(c.cancelled);
        // The cases fetch the same path, so the log is emptied to let each count its own requests.
        server.ClearRequests();
        const std::string target = folder + "out/again" + std::to_string(userValue) + ".zip";
        const Tavo::StructuredData description = NetTest::FromJson(
            "{\"url\":\"" + server.GetRootUrl() + "files/pack.zip\",\"resumable\":true,\"sentAgain\":" +
            std::to_string(c.tries) + ",\"diskBufferSize\":8388608,\"targetFilePath\":\"" + target + "\"}");
        auto info = std::make_shared<Tavo::ResumableRequestInfo>(description, 8 << 20, target, 0, folder + "cacheArea/");
        // Taking the next id and moving the counter past it reserves the id for this hand-built
        // request, so CancelRequest(id) below can mean no other.
        const int32_t id = manager->PeekNextRequestId();
        manager->SetNextRequestIdForTesting(id + 1);
        info->Attach(manager.get(), manager->GetAsyncTaskManager(), &listener, userValue, id);
        manager->SendAgainAfterBackOff(info);
        // With the test's own reference gone, the waiting download has to be kept alive by the
        // manager.
        info.reset();

        const auto wait = std::chrono::milliseconds(Tavo::NetworkServiceManager::kSendAgainBackOffMs << c.tries);
        // Time stops one millisecond short of the back-off, where the download must still be
        // waiting and must not yet count as running or queued.
        now += wait - std::chrono::milliseconds(1);
        manager->ProcessPendingSlots();
        EXPECT_EQ(manager->GetWaitingSendAgainCount(), 1u);
        EXPECT_EQ(manager->GetRunningCount(Tavo::NetworkServiceManager::kDefaultChannelName) +
                      manager->GetQueuedCount(Tavo::NetworkServiceManager::kDefaultChannelName),
                  0);
        if (c.cancelled)
            manager->CancelRequest(id);
        // This last millisecond reaches the due time exactly, so the wait ends at the limit and
        // not after it.
        now += std::chrono::milliseconds(1);
        manager->ProcessPendingSlots();
        EXPECT_EQ(manager->GetWaitingSendAgainCount(), 0u);
        if (c.cancelled) {
            EXPECT_EQ(manager->GetRunningCount(Tavo::NetworkServiceManager::kDefaultChannelName) +
                          manager->GetQueuedCount(Tavo::NetworkServiceManager::kDefaultChannelName),
                      0);
            // The cancelled download is dropped silently: the listener hears of no end for it.
            EXPECT_FALSE(listener.HasEnded(userValue));
            EXPECT_EQ(server.CountRequests("/files/pack.zip"), 0u);
        } else {
            ASSERT_TRUE(WaitForEnd(userValue));
            ASSERT_EQ(listener.events.back().kind, "file") << listener.events.back().text;
            EXPECT_TRUE(ResumableReadFile(target) == routes.files["pack.zip"]);
            EXPECT_EQ(server.CountRequests("/files/pack.zip"), 1u);
        }
        ++userValue;
    }
}

TEST(ContentRangeTest, OnlyWellFormedRangesParse)
{
    struct Case {
        const char* text;
        bool ok;
        uint64_t first, last, total;
    };
    // An unknown total, written as *, is returned as UINT64_MAX. The last byte has to lie below
    // the total, so 0-0/1 parses and 10-20/15 doesn't. The values above 4294967295 show that 64
    // bits are kept, and the 23-digit number overflows even those and is refused.
    const Case cases[] = {
        {"bytes 2048-4999/5000", true, 2048, 4999, 5000},
        {"bytes 0-0/1", true, 0, 0, 1},
        {"bytes 10-20/*", true, 10, 20, UINT64_MAX},
        {"bytes 5000000000-5000000001/5000000002", true, 5000000000ull, 5000000001ull, 5000000002ull},
        {"bytes 20-10/30", false, 0, 0, 0},
        {"bytes 10-20/15", false, 0, 0, 0},
        {"bytes -20/30", false, 0, 0, 0},
        {"items 0-1/2", false, 0, 0, 0},
        {"bytes 1-2", false, 0, 0, 0},
        {"bytes 99999999999999999999999-1/2", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint64_t first = 0, last = 0, total = 0;
        EXPECT_EQ(Tavo::ResumableRequestInfo::ParseContentRange(c.text, first, last, total), c.ok);
        // The outputs are compared only after a successful parse, so their values after a refusal
        // are left open.
        if (c.ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(total, c.total);
        }
    }
}

// The result is a bare file name built from the target's last component, or an empty string when
// that component can't be used.
TEST(PartialFileNameTest, NamesStayInsideTheCacheArea)
{
    std::string name = Tavo::ResumableRequestInfo::PartialFileName("/data/dlc/pack.zip", "http://h/pack.zip");
    EXPECT_EQ(name.rfind("partial_pack_", 0), 0u);
    EXPECT_EQ(name.find('/'), std::string::npos);
    // The last component here is "..", which would lead out of the cache area.
    EXPECT_EQ(Tavo::ResumableRequestInfo::PartialFileName("../../x/..", "u"), "");
    EXPECT_EQ(Tavo::ResumableRequestInfo::PartialFileName("dir/", "u"), "");
    EXPECT_EQ(Tavo::ResumableRequestInfo::PartialFileName("", "u"), "");
    // The explicit length of 9 keeps the zero byte inside the string, where a plain literal would
    // end after "pa".
    EXPECT_EQ(Tavo::ResumableRequestInfo::PartialFileName(std::string("pa\0ck.zip", 9), "u"), "");
    EXPECT_EQ(Tavo::ResumableRequestInfo::PartialFileName("pa\nck.zip", "u"), "");
}

} // namespace
