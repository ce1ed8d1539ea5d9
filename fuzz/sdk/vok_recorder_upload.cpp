// fuzz-deps: vok_analytics tavo_services_linux tavo_platform_linux
// The analytics records' cache file ("records.dat") of any bytes, and any bytes as the upload
// endpoint's whole answer, through the central services' Linux platform (the real driver over
// loopback) into what the recorder keeps: the recorder loads what the cache reader reads, an
// upload takes away only records it sent, in their order, and what it kept is what a restart
// finds. The platform's own request hands its caller one end with the reply's status, body and
// headers, never more than came.
//
// Input: a control byte (bits 0-2: the batch size less one, bit 3: a record is put before the
// upload), two bytes of the cache file's length, the cache file, then the server's answer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/FuzzLoopbackServer.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/FuzzVokPlatform.h"
#include "sdk/vokanalytics/upload/RecordCache.h"
#include "sdk/vokanalytics/upload/Recorder.h"
#include "fuzz/support/FuzzSdkDrivers.h"

using vokanalytics::RecordCache;
using vokanalytics::StoredRecord;
using vokanalytics::VokAnalyticsRecorder;

namespace {

std::vector<StoredRecord> Kept(const std::string& folder, std::shared_ptr<vokcentralservices::IPlatform> platform)
{
    VokAnalyticsRecorder::Settings settings;
    settings.folder = folder;
    VokAnalyticsRecorder again(std::move(platform), settings, [] { return true; }, [] { return true; });
    return again.keptRecords();
}

bool SameRecords(const std::vector<StoredRecord>& a, const std::vector<StoredRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].stream != b[i].stream || a[i].data != b[i].data || a[i].refusals != b[i].refusals)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > (1u << 20))
        return 0;
    const std::size_t fileSize = std::size_t{data[1]} | (std::size_t{data[2]} << 8);
    if (3 + fileSize > size)
        return 0;
    static const std::string scratch = FuzzScratchPath("vok_recorder_upload", true);
    static FuzzLoopbackServer* server = new FuzzLoopbackServer();
    static const std::shared_ptr<vokcentralservices::VokPlatformLinux> platform = FuzzVokPlatform(scratch);
    const std::uint8_t control = data[0];
    const std::string file(reinterpret_cast<const char*>(data) + 3, fileSize);
    const std::string reply(reinterpret_cast<const char*>(data) + 3 + fileSize, size - 3 - fileSize);
    server->Serve(reply);

    // The platform's own request: one end, with no more body than the server sent.
    {
        auto ended = std::make_shared<std::promise<std::size_t>>();
        std::future<std::size_t> future = ended->get_future();
        auto calls = std::make_shared<int>(0);
        platform->sendRequest(server->Url("/records"), "POST", {{"Content-Type", "application/json"}}, "{}", 2000,
                                 [ended, calls](int status, std::vector<std::uint8_t> body, vokcentralservices::HeaderMap) {
                                     if (++*calls != 1 || (status == -1 && !body.empty()))
                                         __builtin_trap();
                                     ended->set_value(body.size());
                                 });
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            __builtin_trap();
        if (future.get() > reply.size())
            __builtin_trap();
    }

    const std::string folder = scratch + "/records";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder + "/records.dat", std::ios::binary);
        out << file;
    }
    bool clean = true;
    const std::vector<StoredRecord> read = RecordCache::parse(file, clean);
    std::vector<StoredRecord> after;
    {
        VokAnalyticsRecorder::Settings settings;
        settings.folder = folder;
        settings.endpoint = server->Url("/records");
        settings.batchSize = 1 + (control & 7);
        settings.timeoutMs = 2000;
        settings.maxRefusals = 2;
        VokAnalyticsRecorder recorder(platform, settings, [] { return true; }, [] { return true; });
        std::vector<StoredRecord> before = recorder.keptRecords();
        if (before.size() > read.size())
            __builtin_trap();
        if (control & 8) {
            recorder.putRecord("{\"event\": 1}", "events");
            if (!recorder.waitIdle(20000))
                __builtin_trap();
            before = recorder.keptRecords();
        }
        recorder.submitRecords();
        if (!recorder.waitIdle(60000))
            __builtin_trap();
        after = recorder.keptRecords();
        // What is left is what was there, in its order, less what was sent or refused too often.
        std::size_t at = 0;
        for (const StoredRecord& record : after) {
            while (at < before.size() && before[at].id != record.id)
                ++at;
            if (at == before.size() || before[at].data != record.data || record.refusals < before[at].refusals)
                __builtin_trap();
            ++at;
        }
    }
    // What the upload left is what a restart finds.
    if (!SameRecords(Kept(folder, platform), after))
        __builtin_trap();
    std::filesystem::remove_all(folder);
    return 0;
}
