#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "TavoAppFramework/core/BackgroundThread.h"
#include "TavoAppFramework/core/storage/FileSync.h"

namespace Tavo {

namespace {

std::atomic<BackgroundFileWriter*> gInstalled{nullptr};

// Whether the plain file at the path holds exactly these bytes already (read on the writer's
// thread: a save that changed nothing costs no write and no sync).
bool FileHolds(const std::string& path, const std::string& bytes)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && held == bytes;
}

} // namespace

BackgroundFileWriter::BackgroundFileWriter(FailureReport report, std::chrono::milliseconds longestWait,
                                           std::chrono::milliseconds retryAfter)
    : mReport(std::move(report)), mLongestWait(longestWait), mRetryAfter(retryAfter)
{
    mThread = std::thread([this] { Work(); });
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    BackgroundFileWriter* self = this;
    gInstalled.compare_exchange_strong(self, nullptr);
    {
        std::unique_lock<std::mutex> lock(mMutex);
        FlushLocked(lock);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

void BackgroundFileWriter::Install(BackgroundFileWriter* writer)
{
    gInstalled.store(writer);
}

BackgroundFileWriter* BackgroundFileWriter::Installed()
{
    return gInstalled.load();
}

bool BackgroundFileWriter::SaveThroughInstalled(const std::string& path, std::string bytes, const Commit& commit)
{
    BackgroundFileWriter* writer = Installed();
    return writer != nullptr ? writer->Submit(path, std::move(bytes), commit) : commit(path, bytes);
}

bool BackgroundFileWriter::InstalledPendingContents(const std::string& path, std::string& bytes)
{
    BackgroundFileWriter* writer = Installed();
    return writer != nullptr && writer->PendingContents(path, bytes);
}

bool BackgroundFileWriter::Submit(const std::string& path, std::string bytes, Commit commit)
{
    bool lastLanded = true;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Entry& entry = mPending[path];
        lastLanded = !entry.failed;
        entry.bytes = std::move(bytes);
        entry.commit = std::move(commit);
        entry.version = ++mNextVersion;
        entry.frame = mFrame;
        entry.handedOver = Clock::now();
        // Newer contents for a file whose write failed are its next try: the file stays failing
        // until a write of it lands (else a notice of the failures, seeing none for a moment,
        // would take the next failure of the same spell for a new one).
        entry.retrying = entry.retrying || entry.failed;
        entry.failed = false;
    }
    mWake.notify_all();
    return lastLanded;
}

bool BackgroundFileWriter::PendingContents(const std::string& path, std::string& bytes) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mPending.find(path);
    if (found == mPending.end())
        return false;
    bytes = found->second.bytes;
    return true;
}

bool BackgroundFileWriter::HasPending(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending.count(path) != 0;
}

void BackgroundFileWriter::Settle(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto found = mPending.find(path);
    if (found == mPending.end() || (found->second.failed && !found->second.inFlight))
        return;
    ++mFlushing;
    mWake.notify_all();
    mLanded.wait(lock, [this, &path] {
        const auto entry = mPending.find(path);
        return entry == mPending.end() || (entry->second.failed && !entry->second.inFlight);
    });
    --mFlushing;
}

void BackgroundFileWriter::BeginFrame()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mInFrame = true;
}

void BackgroundFileWriter::EndFrame()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mFrame;
        mInFrame = false;
    }
    mWake.notify_all();
}

bool BackgroundFileWriter::Flush()
{
    std::unique_lock<std::mutex> lock(mMutex);
    return FlushLocked(lock);
}

bool BackgroundFileWriter::FlushLocked(std::unique_lock<std::mutex>& lock)
{
    // Contents whose write failed get one more try.
    for (auto& [path, entry] : mPending) {
        entry.retrying = entry.retrying || entry.failed;
        entry.failed = false;
    }
    ++mFlushing;
    mWake.notify_all();
    mLanded.wait(lock, [this] { return IsIdle(); });
    --mFlushing;
    return mPending.empty();
}

uint64_t BackgroundFileWriter::GetWritesDone() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mWritesDone;
}

uint64_t BackgroundFileWriter::GetFailedWrites() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFailedWrites;
}

bool BackgroundFileWriter::HasFailedContents() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [path, entry] : mPending)
        if (entry.failed || entry.retrying)
            return true;
    return false;
}

bool BackgroundFileWriter::IsDue(const Entry& entry, Clock::time_point now) const
{
    if (entry.failed || entry.inFlight)
        return false;
    // A frame under way keeps what it handed over until it ends, however long it takes: written
    // halfway, a file it saves again (or another of the same folder) would cost its syncs twice.
    return mFlushing > 0 || mStopping || entry.frame < mFrame || (!mInFrame && now - entry.handedOver >= mLongestWait);
}

bool BackgroundFileWriter::IsIdle() const
{
    for (const auto& [path, entry] : mPending)
        if (!entry.failed || entry.inFlight)
            return false;
    return true;
}

void BackgroundFileWriter::Work()
{
    // Its writes and syncs take their turns below the frames': a frame waits on them only where a
    // save must be on the device first (Flush, Settle), and then sleeps and leaves them the core.
    RunCurrentThreadBelowFrames();
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::vector<std::string> due;
        Clock::time_point wakeAt = Clock::time_point::max();
        for (auto& [path, entry] : mPending) {
            // Failed contents are tried again by themselves after a while (never while stopping:
            // the end's flush has given them their last try).
            if (entry.failed && !entry.inFlight && !mStopping && mRetryAfter > Clock::duration::zero()) {
                if (now - entry.failedAt >= mRetryAfter) {
                    entry.failed = false;
                    entry.retrying = true;
                } else if (entry.failedAt + mRetryAfter < wakeAt) {
                    wakeAt = entry.failedAt + mRetryAfter;
                }
            }
            if (IsDue(entry, now))
                due.push_back(path);
            else if (!entry.failed && !entry.inFlight && !mInFrame && entry.handedOver + mLongestWait < wakeAt)
                wakeAt = entry.handedOver + mLongestWait;
        }
        if (due.empty()) {
            if (mStopping && IsIdle())
                return;
            if (wakeAt == Clock::time_point::max())
                mWake.wait(lock);
            else
                mWake.wait_until(lock, wakeAt);
            continue;
        }
        // One write per file per batch: contents handed over meanwhile wait for the next frame. The
        // batch's folders are synced once each at its end (a burst of saves into one folder costs
        // one folder sync), and only then are its writes landed.
        struct Written {
            std::string path;
            uint64_t version;
            bool ok;
            bool unchanged;
        };
        std::vector<Written> written;
        lock.unlock();
        FolderSyncBatch folders;
        for (const std::string& path : due) {
            lock.lock();
            Entry& entry = mPending[path];
            entry.inFlight = true;
            const std::string bytes = entry.bytes;
            const Commit commit = entry.commit;
            const uint64_t version = entry.version;
            lock.unlock();
            if (FileHolds(path, bytes))
                written.push_back({path, version, true, true});
            else
                written.push_back({path, version, commit && commit(path, bytes), false});
        }
        const bool foldersSynced = folders.Finish();
        for (Written& write : written) {
            write.ok = write.ok && foldersSynced;
            if (!write.ok && mReport)
                mReport(write.path);
        }
        lock.lock();
        for (const Written& write : written) {
            Entry& after = mPending[write.path];
            after.inFlight = false;
            if (!write.ok)
                ++mFailedWrites;
            else if (!write.unchanged)
                ++mWritesDone;
            if (after.version == write.version) {
                if (write.ok) {
                    mPending.erase(write.path);
                } else {
                    after.failed = true;
                    after.retrying = false;
                    after.failedAt = Clock::now();
                }
            } else if (!write.ok) {
                // Newer contents came while these were written: they are the file's next try, so
                // the file stays failing until a write of it lands (else, for a moment, no file
                // would count as failing and the next failure would seem a new spell).
                after.retrying = true;
            }
        }
        mLanded.notify_all();
    }
}

} // namespace Tavo
