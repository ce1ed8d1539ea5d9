#pragma once

// The content system's background queue: each task runs at once on a short-lived
// thread of its own (the file work of one content step), and its completion is
// reported on the main thread by the next Update, which the downloader calls on
// every update step. Tasks found finished by one Update are reported in the
// order they were queued; a task's record lives until both its thread and the
// queue are done with it, so destroying the queue never waits for a thread.
// When the system gives no thread for a task, the task runs in Enqueue itself
// and is reported by the next Update all the same: a content step is slower
// then, never lost or stalled.

#include <atomic>
#include <functional>
#include <list>
#include <memory>

#include "game/features/content/download/ContentDownloadAgents.h"

namespace Tavo {

class BackgroundTaskQueueLogic : public BackgroundTaskQueue {
public:
    // Starts a detached thread running the function; throws std::system_error when none
    // can be had.
    using ThreadStarter = std::function<void(std::function<void()>)>;

    BackgroundTaskQueueLogic();
    explicit BackgroundTaskQueueLogic(ThreadStarter startThread);
    ~BackgroundTaskQueueLogic() override;
    void Enqueue(std::function<void()> work, std::function<void()> done) override;
    void Update() override;
    std::size_t GetRunningCount() const { return mRunning.size(); }

private:
    struct Task {
        std::function<void()> work;
        std::function<void()> done;
        std::atomic<bool> finished{false};
    };
    ThreadStarter mStartThread;
    std::list<std::shared_ptr<Task>> mRunning;
};

} // namespace Tavo
