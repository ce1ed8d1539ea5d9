#pragma once

// Whole-file saves written and flushed on a thread of its own, so that no frame waits for the
// device. A save hands over the file's next contents; the writer keeps only the newest contents
// of each file and writes a file at most once a frame, so a burst of changes costs one write.
// How a file is replaced stays the caller's (a temporary file, synced, renamed over the old one,
// the folder synced): a crash at any moment leaves the last good copy or the new one. The writes
// of one batch sync each of their folders once, at the batch's end; contents the file already
// holds are not written again.
//
// Until its write has landed a file's newest contents are here: the file's owners read them from
// here (PendingContents) or wait for them (Settle) before they look at the file on disk. At the
// end every pending write is finished before the writer's thread is joined.
//
// Contents whose write failed (a full device, a folder that cannot be written) stay pending and are
// written again with the file's next save, at a flush, or by themselves once `retryAfter` has passed
// since the failure, for as long as the writer runs.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Tavo {

class BackgroundFileWriter {
public:
    // Replaces the file at `path` with `bytes`; true when they are on the device.
    using Commit = std::function<bool(const std::string& path, const std::string& bytes)>;
    // Told (on the writer's thread) of every write that failed.
    using FailureReport = std::function<void(const std::string& path)>;

    // A file handed over is written once a frame has ended after it (EndFrame), or after
    // `longestWait` where no frame is under way (none drawn, or between BeginFrame and EndFrame).
    static constexpr std::chrono::milliseconds kLongestWait{100};
    // How long failed contents wait before they are tried again by themselves (0: only with the
    // file's next save or a flush).
    static constexpr std::chrono::milliseconds kRetryAfter{5000};

    explicit BackgroundFileWriter(FailureReport report = {}, std::chrono::milliseconds longestWait = kLongestWait,
                                  std::chrono::milliseconds retryAfter = kRetryAfter);
    // Finishes every pending write, then joins the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // The file's next contents, replacing any not yet written. False when the file's last write
    // failed: these contents are written again all the same, but the caller learns that its
    // earlier save did not land.
    bool Submit(const std::string& path, std::string bytes, Commit commit);
    // The newest contents handed over for the file and not yet on disk (also while they are
    // being written, and after their write failed); false when there are none.
    bool PendingContents(const std::string& path, std::string& bytes) const;
    bool HasPending(const std::string& path) const;
    // Returns once the file has no write waiting (written or failed); writes everything pending
    // now when it has.
    void Settle(const std::string& path);
    // A frame has begun: what it hands over waits for its end, however long it runs, so that a
    // slow frame's saves stay one batch (one write a file, one sync a folder).
    void BeginFrame();
    // A frame has ended: what was handed over before it may be written.
    void EndFrame();
    // Writes everything pending now and waits for it; false when a write failed (its contents
    // stay pending: reads still see them).
    bool Flush();

    // Writes made (contents the file already held count as none).
    uint64_t GetWritesDone() const;
    uint64_t GetFailedWrites() const;
    // Whether some file's write failed and none of its contents have landed since (also while
    // they are being tried again, and while newer contents handed over for it wait or are written).
    bool HasFailedContents() const;

    // The process's writer, set by the program's assembly (none: files are written at once on the
    // caller's thread).
    static void Install(BackgroundFileWriter* writer);
    static BackgroundFileWriter* Installed();
    // A save through the installed writer, or written at once by `commit` without one.
    static bool SaveThroughInstalled(const std::string& path, std::string bytes, const Commit& commit);
    // The installed writer's pending contents for the file (false without a writer or contents).
    static bool InstalledPendingContents(const std::string& path, std::string& bytes);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string bytes;
        Commit commit;
        uint64_t version = 0;
        uint64_t frame = 0;
        Clock::time_point handedOver;
        Clock::time_point failedAt;
        bool failed = false;
        bool retrying = false;  // failed contents being tried again by themselves
        bool inFlight = false;
    };

    void Work();
    bool IsDue(const Entry& entry, Clock::time_point now) const;
    // Whether nothing is left to write (only failed contents, none in flight).
    bool IsIdle() const;
    bool FlushLocked(std::unique_lock<std::mutex>& lock);

    FailureReport mReport;
    const Clock::duration mLongestWait;
    const Clock::duration mRetryAfter;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mLanded;
    std::map<std::string, Entry> mPending;
    uint64_t mFrame = 0;
    bool mInFrame = false;
    uint64_t mNextVersion = 0;
    int mFlushing = 0;
    bool mStopping = false;
    uint64_t mWritesDone = 0;
    uint64_t mFailedWrites = 0;
    std::thread mThread;
};

} // namespace Tavo
