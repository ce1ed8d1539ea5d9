/*
 * Runs an analytics recorder against a loopback server and compares what the server received with
 * what the recorder still holds on disk. The usual path is putRecord, submitRecords, then
 * waitIdle, because both the storing and the sending happen on the recorder's own thread and
 * results are settled only once it is idle. Tests that need an upload in flight put in a route
 * handler that blocks on a promise, wait until the handler has been entered, and only then queue
 * more work. The last tests hand damaged or hand-written cache text to the recorder and to the
 * cache's parser.
 */
#include "sdk/vokanalytics/upload/RecordCache.h"
#include "sdk/vokanalytics/upload/Recorder.h"

#include "AnalyticsTestSupport.h"
#include "tests/support/BelowFramesProbe.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <set>

namespace vokanalytics::test {
namespace {

using VJson = vokcentralservices::Json; // jsoncpp takes the name Json here

// Member order matters: the scratch folder is built first because the server and the platform are
// made from it, and it is destroyed last, after both have stopped using it.
struct RecorderFixture : ::testing::Test {
    Scratch scratch;
    LoopbackServer server{scratch};
    std::shared_ptr<vokcentralservices::VokPlatformLinux> platform = makeLinuxPlatform(scratch);
    // Shared rather than plain, so that a recorder's predicate or a route handler can keep its own
    // hold on the flag while the test flips it from outside.
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);

    // Each recorder made here uses the same folder, so a second one made after the first has ended
    // stands for the program's next start and finds the records left behind.
    std::unique_ptr<VokAnalyticsRecorder> makeRecorder(std::size_t batchSize = 100)
    {
        VokAnalyticsRecorder::Settings settings;
        settings.folder = scratch.sub("records");
        settings.endpoint = server.url("/analytics/v1/records");
        settings.batchSize = batchSize;
        settings.timeoutMs = 5000;
        // A local copy lets the lambda hold the flag itself instead of the fixture's this pointer.
        auto flag = online;
        return std::make_unique<VokAnalyticsRecorder>(platform, settings, [flag] { return flag->load(); },
                                                      [] { return true; });
    }
    // The records the server kept, by their "n".
    std::vector<std::string> keptNames()
    {
        // Names come back in log order and with repeats, so comparing the whole list checks the
        // order of sending and would show a record kept twice.
        std::vector<std::string> names;
        for (const std::string& line : server.logLines("analytics.log")) {
            VJson entry = VJson::parse(line);
            names.push_back(entry["record"]["n"].get<std::string>());
        }
        return names;
    }
    // The name is pasted in without escaping, so it must hold no quotes or backslashes;
    // record("a") gives {"event_type":"evt","n":"a"}.
    static std::string record(const std::string& name) { return R"({"event_type":"evt","n":")" + name + R"("})"; }
    // Counts requests whatever their answer, so tries that were refused or failed are included.
    int uploads() { return static_cast<int>(server.server->Server().CountRequests("/analytics/v1/records")); }
};

TEST_F(RecorderFixture, ItsThreadRunsBelowTheFrames)
{
    // Set up before the recorder, so that the recorder's thread starts while the probe is there.
    Tavo::test::BelowFramesProbe probe;
    // Its thread ends once it has run what was queued.
    makeRecorder().reset();
    // Comparing with a list of one checks the count as well as the value: a second entry would
    // fail the test too.
    EXPECT_EQ(probe.Nices(), std::vector<int>{Tavo::test::BelowFramesProbe::Expected()});
}

TEST_F(RecorderFixture, RecordsWaitOnDiskWhileOfflineAndLeaveOnceTheNetworkReturns)
{
    // Set before the recorder exists, so no submission can find the network up.
    online->store(false);
    {
        auto recorder = makeRecorder();
        recorder->putRecord(record("a"), "events");
        recorder->putRecord(record("b"), "events");
        recorder->submitRecords();
        // Idle means that the queue has been worked off, not that anything was sent: an offline
        // submission ends too, and leaves its records in place.
        ASSERT_TRUE(recorder->waitIdle(10000));
        EXPECT_EQ(uploads(), 0);
        EXPECT_EQ(recorder->keptRecords().size(), 2u);
    }
    // The program ended offline: a new recorder over the same folder still holds both.
    online->store(true);
    // The block above has destroyed the first recorder by now, so two recorders never work on the
    // one folder at once.
    auto recorder = makeRecorder();
    EXPECT_EQ(recorder->keptRecords().size(), 2u);
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(recorder->keptRecords().empty());
}

TEST_F(RecorderFixture, AFailedBatchIsResentOnceItSucceedsWithNothingLostOrDoubled)
{
    // A batch size of 2 splits the three records into {a, b} and {c}, which lets the test see that
    // {c} is not sent ahead after {a, b} has failed.
    auto recorder = makeRecorder(2);
    for (const char* name : {"a", "b", "c"})
        recorder->putRecord(record(name), "events");
    // The first batch fails in the server; the submission stops there and keeps everything.
    server.server->Server().ScriptFailure("/analytics/v1/records", {TavoServer::ScriptedFailure::Kind::Status, 500, 1});
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_TRUE(keptNames().empty());
    EXPECT_EQ(recorder->keptRecords().size(), 3u);

    // The one scripted failure is used up, so this submission sends {a, b} and then {c}, and the
    // log must show the three names once each in the order they were put.
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(recorder->keptRecords().empty());
}

TEST_F(RecorderFixture, ABatchWhoseReplyIsLostIsKeptOnceByTheServer)
{
    auto recorder = makeRecorder();
    recorder->putRecord(record("a"), "events");
    // The server keeps the batch but the reply never arrives whole: the client sends it again.
    server.server->Server().ScriptFailure("/analytics/v1/records", {TavoServer::ScriptedFailure::Kind::CutBody, 0, 1});
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    // After a broken reply the client can't tell whether the batch arrived, so it has to keep the
    // record and offer it again.
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_TRUE(recorder->keptRecords().empty());
    // An empty cache together with a single "a" in the log shows that the repeat was answered as a
    // success without being stored a second time.
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"a"}));
}

// The recorder let go on the platform's own thread (the last holder ending in a platform callback)
// while its upload waits for a reply that only that thread can deliver: the upload ends at once as
// a transport failure instead of holding every request of the platform until its time-out, and
// the record stays for the next start.
TEST_F(RecorderFixture, LetGoOnThePlatformsThreadWhileUploadingItEndsAtOnceAndKeepsTheRecord)
{
    std::promise<void> release;
    // A shared future can be copied into the handler and waited on by more than one request, which
    // a plain future does not allow.
    std::shared_future<void> released = release.get_future().share();
    // Held by shared pointer because the handler belongs to the fixture's server, which outlives
    // the locals of this test body.
    auto entered = std::make_shared<std::atomic<bool>>(false);
    server.server->Server().AddRoute("/analytics/v1/records", [released, entered](const TavoServer::ServerRequest&,
                                                                               TavoServer::GameServer&) {
        entered->store(true);
        // The bound keeps a test that stops early from blocking the server's handler for ever.
        released.wait_for(std::chrono::seconds(60));
        return TavoServer::ServerReply::Json("{}");
    });
    // Filled in by hand instead of through makeRecorder, whose time-out of 5000 ms could end the
    // upload by itself and hide whether letting go of the recorder did it.
    VokAnalyticsRecorder::Settings settings;
    settings.folder = scratch.sub("records");
    settings.endpoint = server.url("/analytics/v1/records");
    settings.timeoutMs = 600000;  // far past the test's own wait
    // The outer shared pointer makes the callback below copyable, while resetting the inner unique
    // pointer destroys the recorder at that very point, on the platform's thread, however many
    // copies of the outer one remain.
    auto recorder = std::make_shared<std::unique_ptr<VokAnalyticsRecorder>>(std::make_unique<VokAnalyticsRecorder>(
        platform, settings, [] { return true; }, [] { return true; }));
    (*recorder)->putRecord(record("a"), "events");
    (*recorder)->submitRecords();
    // Without this wait the recorder could be destroyed before its request was under way, and the
    // test would miss the case it is about.
    ASSERT_TRUE(eventually([&] { return entered->load(); }));
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    platform->runAfter(0, [recorder, destroyed] {
        recorder->reset();
        destroyed->store(true);
    });
    // Checked while the handler is still blocked, so the destructor can't have been helped by a
    // reply. It is an EXPECT so that the release below still happens when it fails.
    EXPECT_TRUE(eventually([&] { return destroyed->load(); }));
    release.set_value();
    // The recorder must be gone before another opens the same folder, even if the check above has
    // failed.
    ASSERT_TRUE(eventually([&] { return destroyed->load(); }));
    auto again = makeRecorder();
    ASSERT_EQ(again->keptRecords().size(), 1u);
    EXPECT_EQ(again->keptRecords()[0].stream, "events");
}

// Submissions that pile up while an upload waits for its reply go as one: the last of them sends
// every record put meanwhile, and the earlier ones send nothing of their own.
TEST_F(RecorderFixture, SubmissionsQueuedBehindAnUploadGoAsOneUploadWithEveryRecord)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto names = std::make_shared<std::vector<std::string>>();
    // The handler writes the names on a server thread while the test reads them on its own, so
    // both sides take this mutex.
    auto namesMutex = std::make_shared<std::mutex>();
    server.server->Server().AddRoute(
        "/analytics/v1/records",
        [released, entered, names, namesMutex](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
            entered->store(true);
            released.wait_for(std::chrono::seconds(60));
            // The body is JSON whose "data" members are strings that hold JSON themselves, so each
            // record is parsed a second time to reach its "n".
            const VJson body = VJson::parse(request.body);
            std::lock_guard<std::mutex> lock(*namesMutex);
            for (const VJson& entry : body["records"])
                names->push_back(VJson::parse(entry["data"].get<std::string>())["n"].get<std::string>());
            return TavoServer::ServerReply::Json("{}");
        });
    auto recorder = makeRecorder();
    recorder->putRecord(record("a"), "events");
    recorder->submitRecords();
    // Makes sure that the first upload carries "a" alone; otherwise "b" could still join it and
    // the split checked below would depend on timing.
    ASSERT_TRUE(eventually([&] { return entered->load(); }));
    for (const char* name : {"b", "c", "d"}) {
        recorder->putRecord(record(name), "events");
        recorder->submitRecords();
    }
    release.set_value();
    ASSERT_TRUE(recorder->waitIdle(10000));
    // One upload for {a} and one for {b, c, d}. Had each submission sent its own, there would be
    // four.
    EXPECT_EQ(uploads(), 2);
    std::lock_guard<std::mutex> lock(*namesMutex);
    EXPECT_EQ(*names, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(recorder->keptRecords().empty());
}

// The quit's watch turns true only once the records put before it have been sent, even when a
// later submission is queued behind it: that one may come too late for the quit.
TEST_F(RecorderFixture, AWatchedSubmissionIsDoneOnlyOnceItsRecordsAreSent)
{
    // Two gates, so the test can let the first request finish and still hold the second one open
    // while it looks at the watch.
    std::promise<void> releaseFirst, releaseRest;
    std::shared_future<void> firstReleased = releaseFirst.get_future().share();
    std::shared_future<void> restReleased = releaseRest.get_future().share();
    auto entered = std::make_shared<std::atomic<int>>(0);
    auto batches = std::make_shared<std::vector<std::vector<std::string>>>();
    auto batchesMutex = std::make_shared<std::mutex>();
    server.server->Server().AddRoute(
        "/analytics/v1/records", [=](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
            const VJson body = VJson::parse(request.body);
            std::vector<std::string> names;
            for (const VJson& entry : body["records"])
                names.push_back(VJson::parse(entry["data"].get<std::string>())["n"].get<std::string>());
            {
                // The lock covers just the push and is let go before the wait, so a held request
                // does not keep the mutex. The gate is then chosen by fetch_add, which returns the
                // count before adding: the first request gets 0 and waits on the first gate, later
                // ones wait on the other.
                std::lock_guard<std::mutex> lock(*batchesMutex);
                batches->push_back(names);
            }
            (entered->fetch_add(1) == 0 ? firstReleased : restReleased).wait_for(std::chrono::seconds(60));
            return TavoServer::ServerReply::Json("{}");
        });
    auto recorder = makeRecorder();
    recorder->putRecord(record("a"), "events");
    recorder->submitRecords();
    ASSERT_TRUE(eventually([&] { return entered->load() == 1; }));
    recorder->putRecord(record("b"), "events");
    // The watch stands for the records put so far, "a" and "b"; "c" comes after it and must not
    // hold it back.
    const std::function<bool()> watch = recorder->submitAndWatch();
    recorder->putRecord(record("c"), "events");
    recorder->submitRecords();
    releaseFirst.set_value();
    // A count of two means that the request with "b" has reached the server and is held there
    // unanswered, so the watch must still be false.
    ASSERT_TRUE(eventually([&] { return entered->load() == 2; }));
    EXPECT_FALSE(watch());
    releaseRest.set_value();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_TRUE(watch());
    std::lock_guard<std::mutex> lock(*batchesMutex);
    // "c" was put before the second upload began and yet travels apart: a watched submission is
    // not folded into a later one, unlike the plain submissions of the test above.
    EXPECT_EQ(*batches, (std::vector<std::vector<std::string>>{{"a"}, {"b"}, {"c"}}));
    EXPECT_TRUE(recorder->keptRecords().empty());
}

// The tries a burst of submissions leaves to its last one each ask the network again, as the
// submissions would have: once the network is gone the failed upload is not tried again.
TEST_F(RecorderFixture, TheTriesLeftToTheLastSubmissionStopOnceTheNetworkIsGone)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto entered = std::make_shared<std::atomic<int>>(0);
    // Copied to a local so that the handler's [=] captures the shared flag itself and not the
    // fixture.
    auto flag = online;
    server.server->Server().AddRoute("/analytics/v1/records",
                                     [=](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                                         if (entered->fetch_add(1) == 0)
                                             released.wait_for(std::chrono::seconds(60));
                                         else
                                             flag->store(false);
                                         return TavoServer::ServerReply::Json(R"({"error":"busy"})", 500);
                                     });
    auto recorder = makeRecorder();
    recorder->putRecord(record("a"), "events");
    recorder->submitRecords();
    ASSERT_TRUE(eventually([&] { return entered->load() == 1; }));
    // These queue up behind the held request and leave their tries to the last of them.
    for (int i = 0; i < 3; ++i)
        recorder->submitRecords();
    release.set_value();
    ASSERT_TRUE(recorder->waitIdle(10000));
    // The first upload fails once released, and the second takes the network away while failing.
    // The next try then finds the network gone, so the count stops at two and the record stays.
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(recorder->keptRecords().size(), 1u);
}

TEST_F(RecorderFixture, ARefusedBatchIsDroppedAfterThreeRefusalsNotRetriedForEver)
{
    auto recorder = makeRecorder();
    recorder->putRecord(record("bad"), "events");
    server.server->Server().ScriptFailure("/analytics/v1/records", {TavoServer::ScriptedFailure::Kind::Status, 400, 100});
    // Five submissions offer more tries than the record is allowed: the third 400 drops it and
    // what is left finds nothing to send, hence three uploads. The 500 answers in the tests above
    // leave their records kept.
    for (int i = 0; i < 5; ++i)
        recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_EQ(uploads(), 3);
    EXPECT_TRUE(recorder->keptRecords().empty());
    // A record that arrives afterwards is not held up.
    server.server->Server().ClearScripts();
    recorder->putRecord(record("good"), "events");
    recorder->submitRecords();
    ASSERT_TRUE(recorder->waitIdle(10000));
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"good"}));
}

TEST_F(RecorderFixture, TheCacheKeepsToItsLimitByDroppingTheOldest)
{
    online->store(false);
    auto recorder = makeRecorder();
    const std::string big(600, 'x');
    // Each record is 628 bytes, 27 of frame and 601 of name. Three come to 1884 bytes, which
    // leaves 216 for what the cache adds, while four come to 2512 and can't fit.
    recorder->setMaxStorageSize(2100); // room for three of the records below
    for (const char* name : {"a", "b", "c", "d"})
        recorder->putRecord(record(std::string(name) + big), "events");
    ASSERT_TRUE(recorder->waitIdle(10000));
    const std::vector<StoredRecord> kept = recorder->keptRecords();
    ASSERT_EQ(kept.size(), 3u);
    // Records are listed oldest first, so finding "b" in front means that "a" was the one dropped.
    EXPECT_NE(kept.front().data.find("\"b"), std::string::npos);
}

TEST_F(RecorderFixture, ADamagedCacheKeepsItsGoodEntriesAndSetsTheRestAside)
{
    std::filesystem::create_directories(scratch.sub("records"));
    StoredRecord good{"id-1", "events", record("a"), 1};
    // The second entry's header announces 6 bytes of stream and 999 of data, but a single byte
    // follows "events", so reading has to stop after the good entry.
    const std::string text = RecordCache::serialise({good}) + "R id-2 0 6 999\nevents{";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // recorder reads it.
    std::ofstream(scratch.sub("records") + "/records.dat", std::ios::binary) << text;
    online->store(false);
    auto recorder = makeRecorder();
    ASSERT_EQ(recorder->keptRecords().size(), 1u);
    // The refusal count is stored with the record, so a restart does not give a refused record a
    // fresh set of tries.
    EXPECT_EQ(recorder->keptRecords()[0].refusals, 1);
    EXPECT_TRUE(std::filesystem::exists(scratch.sub("records") + "/records.dat.damaged"));
    // The damaged bytes set aside, and the rewritten cache, are the user's alone.
    std::ifstream aside(scratch.sub("records") + "/records.dat.damaged", std::ios::binary);
    // The whole old file is set aside, the good entry included, not just the part that could not
    // be read.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()), text);
    const auto privateFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    for (const char* name : {"/records.dat.damaged", "/records.dat"})
        EXPECT_EQ(std::filesystem::status(scratch.sub("records") + name).permissions() & std::filesystem::perms::all,
                  privateFile)
            << name;
}

TEST(RecordCacheTest, EntriesRoundTripAndBadOnesStopTheReading)
{
    // The line break and the lone brace inside the data show that an entry ends by its stated
    // length and not at a line end; the second record covers empty data.
    const std::vector<StoredRecord> records = {{"a-1", "events", "{\"n\":\"x\"}\n{", 0}, {"b-2", "profile", "", 2}};
    bool clean = false;
    const std::vector<StoredRecord> back = RecordCache::parse(RecordCache::serialise(records), clean);
    EXPECT_TRUE(clean);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].data, records[0].data);
    EXPECT_EQ(back[1].refusals, 2);

    struct Case {
        const char* tail;
        std::size_t kept;
    };
    const std::string head = RecordCache::serialise({records[0]});
    // The bad tails in turn: a slash in the id, a length far beyond the text, 5 bytes announced
    // with 2 present, no header at all, and a refusal count out of range. The entry before them
    // must survive each time.
    for (const Case& c : {Case{"", 1}, Case{"R b/2 0 1 1\nxy\n", 1}, Case{"R b 0 1 99999999\nx", 1},
                          Case{"R b 0 1 5\nxab", 1}, Case{"garbage", 1}, Case{"R b 1001 1 1\nxy\n", 1}}) {
        // Set to true before each pass, so a false afterwards can only come from the parser.
        clean = true;
        EXPECT_EQ(RecordCache::parse(head + c.tail, clean).size(), c.kept) << c.tail;
        EXPECT_EQ(clean, std::string(c.tail).empty()) << c.tail;
    }
    // Header fields are separated by spaces, so an id with a space in it could not be read back;
    // such a record yields no text at all.
    EXPECT_TRUE(RecordCache::entry({"bad id", "events", "x", 0}).empty());
    clean = true;
    EXPECT_TRUE(RecordCache::parse("not a cache", clean).empty());
    EXPECT_FALSE(clean);
}

} // namespace
} // namespace vokanalytics::test
