#include "sdk/vokanalytics/upload/Recorder.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "TavoAppFramework/core/BackgroundThread.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/FileSync.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <sstream>

namespace vokanalytics {

namespace {

constexpr const char* kCacheName = "records.dat";
// Far above any storage limit the settings give: a larger file is not the cache's.
constexpr std::size_t kMaxCacheFileBytes = 256u << 20;

// The cache's files are the user's alone (mode 0600), written at once.
std::unique_ptr<Tavo::IPrivateFileStream> openCacheFile(const std::string& path, Tavo::PrivateStreamOptions::Mode mode)
{
    Tavo::PrivateStreamOptions options;
    options.mode = mode;
    return Tavo::OpenPrivateStream(path, options);
}

std::uint64_t sizeOf(const StoredRecord& record)
{
    return record.data.size() + record.stream.size() + record.id.size();
}

} // namespace

VokAnalyticsRecorder::VokAnalyticsRecorder(std::shared_ptr<vokcentralservices::IPlatform> platform, Settings settings,
                                           Gate reachable, Gate allowed)
    : mPlatform(std::move(platform))
    , mSettings(std::move(settings))
    , mReachable(std::move(reachable))
    , mAllowed(std::move(allowed))
    , mWorker("csdk.vokanalytics.recorder")
{
    if (mSettings.batchSize == 0)
        mSettings.batchSize = 1;
    Tavo::MakePrivateFolderThroughDriver(mSettings.folder);
    load();
    mWorker.start();
    // Its uploads and its cache's rewrites are nobody's frame: the first job lowers its thread.
    mWorker.run([] { Tavo::RunCurrentThreadBelowFrames(); });
}

VokAnalyticsRecorder::~VokAnalyticsRecorder()
{
    {
        std::lock_guard<std::mutex> lock(mPostMutex);
        mClosing = true;
        if (mInFlight)
            mInFlight->finish(-1);
    }
    mWorker.stopOnce();
}

std::string VokAnalyticsRecorder::cachePath() const
{
    return mSettings.folder + "/" + kCacheName;
}

void VokAnalyticsRecorder::load()
{
    std::string text;
    const Tavo::KeptFileRead read = Tavo::ReadKeptFile(cachePath(), text, kMaxCacheFileBytes);
    if (read == Tavo::KeptFileRead::Absent)
        return;
    if (read == Tavo::KeptFileRead::Damaged) {
        // Nothing of it can be read (a folder in its place): set aside whole, the cache starts empty.
        Tavo::SetKeptFileAside(cachePath());
        logLine("[VKA] Record cache unreadable: set aside");
        return;
    }
    bool clean = true;
    mRecords = RecordCache::parse(text, clean);
    mBytes = 0;
    for (const StoredRecord& record : mRecords)
        mBytes += sizeOf(record);
    if (!clean) {
        // Keep the damaged file aside before the good entries replace it.
        const std::string aside = cachePath() + ".damaged";
        if (auto out = openCacheFile(aside, Tavo::PrivateStreamOptions::Replace))
            out->Write(text.data(), text.size());
        logLine("[VKA] Record cache damaged: kept " + std::to_string(mRecords.size()) +
                " records, the rest set aside");
        rewrite();
    }
}

void VokAnalyticsRecorder::rewrite()
{
    const std::string path = cachePath();
    const std::string temp = path + ".tmp";
    auto out = openCacheFile(temp, Tavo::PrivateStreamOptions::Replace);
    if (!out)
        return;
    const std::string bytes = RecordCache::serialise(mRecords);
    const bool ok = out->Write(bytes.data(), bytes.size()) && out->Sync();
    out->Close();
    if (!ok || !Tavo::MoveFolderOutOfFilePlace(path) || std::rename(temp.c_str(), path.c_str()) != 0)
        std::remove(temp.c_str());
}

void VokAnalyticsRecorder::append(const StoredRecord& record)
{
    const std::string path = cachePath();
    auto out = openCacheFile(path, Tavo::PrivateStreamOptions::Append);
    if (!out)
        return;
    // A new or empty cache starts with its header.
    const std::string bytes = (out->Size() == 0 ? RecordCache::header() : std::string()) + RecordCache::entry(record);
    out->Write(bytes.data(), bytes.size());
}

void VokAnalyticsRecorder::trimToLimit()
{
    std::size_t dropped = 0;
    while (!mRecords.empty() && mBytes > mSettings.maxStorageBytes) {
        mBytes -= sizeOf(mRecords.front());
        mRecords.erase(mRecords.begin());
        ++dropped;
    }
    if (dropped > 0) {
        logLine("[VKA] Record cache full: dropped the " + std::to_string(dropped) + " oldest records");
        rewrite();
    }
}

void VokAnalyticsRecorder::setRefusing(bool refusing)
{
    mRefusing.store(refusing);
    if (!refusing)
        return;
    mWorker.run([this] {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mRecords.empty())
            return;
        logLine("[VKA] " + std::to_string(mRecords.size()) + " kept records dropped: the user refused analytics");
        mRecords.clear();
        mBytes = 0;
        rewrite();
    });
}

void VokAnalyticsRecorder::putRecord(const std::string& bytes, const std::string& stream)
{
    if (mRefusing.load())
        return;
    StoredRecord record;
    record.id = mPlatform->makeUUID();
    record.stream = stream;
    record.data = bytes;
    if (RecordCache::entry(record).empty()) {
        logLine("[VKA] Record refused: " + std::to_string(bytes.size()) + " bytes for a stream of " +
                std::to_string(stream.size()) + " characters");
        return;
    }
    mWorker.run([this, record = std::move(record)] {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mRefusing.load())
            return;
        mRecords.push_back(record);
        mBytes += sizeOf(record);
        if (mBytes > mSettings.maxStorageBytes)
            trimToLimit();
        else
            append(record);
    });
}

void VokAnalyticsRecorder::submitRecords(bool wait)
{
    // There is no background task to hold the program open here: a waited submission is queued
    // like any other, and the destructor finishes the queue.
    (void)wait;
    // A submission that another queued after it follows is left to that one, with its try: the
    // worker runs in call order, so the later one sees every record this one would and those put
    // between them, and a failed upload is tried again as often as the submissions asked. A burst
    // of submissions (a first start's profile values, each submitting) then costs one upload and
    // one rewrite of the cache, not one for each.
    mQueuedSubmissions.fetch_add(1);
    if (!mWorker.run([this] {
            if (mQueuedSubmissions.fetch_sub(1) > 1) {
                ++mCarriedTries;
                return;
            }
            ++mCarriedTries;
            submitCarried();
        }))
        mQueuedSubmissions.fetch_sub(1);
}

void VokAnalyticsRecorder::submitCarried()
{
    if (mCarriedTries == 0)
        return;
    const int tries = mCarriedTries;
    mCarriedTries = 0;
    submitNow(tries);
}

void VokAnalyticsRecorder::setMaxStorageSize(std::uint64_t bytes)
{
    mWorker.run([this, bytes] {
        std::lock_guard<std::mutex> lock(mMutex);
        mSettings.maxStorageBytes = bytes;
        trimToLimit();
    });
}

std::function<bool()> VokAnalyticsRecorder::submitAndWatch()
{
    submitRecords();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // A submission before this one that left its upload to a later one is done here, as the
    // check promises, not after whatever was queued behind it.
    if (!mWorker.run([this, done] {
            submitCarried();
            done->store(true);
        }))
        return [] { return true; };
    return [done] { return done->load(); };
}

bool VokAnalyticsRecorder::waitIdle(std::int64_t timeoutMs)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> future = done->get_future();
    if (!mWorker.run([this, done] {
            submitCarried();
            done->set_value();
        }))
        return true;
    return future.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

std::vector<StoredRecord> VokAnalyticsRecorder::keptRecords()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRecords;
}

int VokAnalyticsRecorder::post(const std::string& body)
{
    auto reply = std::make_shared<PendingReply>();
    {
        std::lock_guard<std::mutex> lock(mPostMutex);
        if (mClosing)
            return -1;
        mInFlight = reply;
    }
    mPlatform->sendRequest(
        mSettings.endpoint, "POST", {{"Content-Type", "application/json"}}, body, mSettings.timeoutMs,
        [reply](int status, std::vector<std::uint8_t>, vokcentralservices::HeaderMap) { reply->finish(status); });
    // The platform's own time-out ends the request; the margin only guards against a platform
    // that never answers.
    const int status = reply->wait(mSettings.timeoutMs + 5000).value_or(-1);
    std::lock_guard<std::mutex> lock(mPostMutex);
    mInFlight.reset();
    return status;
}

bool VokAnalyticsRecorder::maySend() const
{
    return !mSettings.endpoint.empty() && (!mAllowed || mAllowed()) && (!mReachable || mReachable());
}

void VokAnalyticsRecorder::submitNow(int tries)
{
    if (!maySend())
        return;
    while (true) {
        std::vector<StoredRecord> batch;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (std::size_t i = 0; i < mRecords.size() && batch.size() < mSettings.batchSize; ++i)
                batch.push_back(mRecords[i]);
        }
        if (batch.empty())
            return;
        Json records = Json::array();
        for (const StoredRecord& record : batch)
            records.push_back({{"id", record.id}, {"stream", record.stream}, {"data", record.data}});
        std::string body;
        try {
            body = Json{{"records", records}}.dump(-1, ' ', false, Json::error_handler_t::replace);
        } catch (const Json::exception&) {
            return;
        }
        const int status = post(body);
        std::lock_guard<std::mutex> lock(mMutex);
        // Only this thread removes records, so the batch is still the front of the list.
        if (status >= 200 && status < 300) {
            for (const StoredRecord& record : batch)
                mBytes -= sizeOf(record);
            mRecords.erase(mRecords.begin(), mRecords.begin() + static_cast<long>(batch.size()));
            rewrite();
            continue;
        }
        if (status >= 400 && status < 500 && status != 408 && status != 429) {
            std::size_t dropped = 0;
            std::size_t i = 0;
            for (std::size_t k = 0; k < batch.size(); ++k) {
                StoredRecord& record = mRecords[i];
                if (++record.refusals >= mSettings.maxRefusals) {
                    mBytes -= sizeOf(record);
                    mRecords.erase(mRecords.begin() + static_cast<long>(i));
                    ++dropped;
                } else {
                    ++i;
                }
            }
            rewrite();
            logLine("[VKA] Upload refused with status " + std::to_string(status) +
                    (dropped ? ", dropped " + std::to_string(dropped) + " records refused too often" : ""));
        } else {
            logLine("[VKA] Upload failed (" + std::to_string(status) + "), records kept");
        }
        // Each try asks the gates again, as the submission it stands for would have: a choice
        // withdrawn or a network lost after the failure stops the rest.
        if (--tries > 0 && maySend())
            continue;
        return;
    }
}

} // namespace vokanalytics
