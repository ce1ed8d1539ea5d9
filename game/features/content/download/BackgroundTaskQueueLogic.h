#pragma once

// The content system's background queue: each task runs at once on a short-lived
// thread of its own (the file work of one content step), and its completion is
// reported on the main thread by the next Update, which the downloader calls on
// every update step. Tasks found finished by one Update are reported in the
// order they were queued. Destroying the queue waits for the threads still
// running: a task's work reaches the downloader's files and folders, which go
// with it, and a step's file work is short. When the system gives no thread for
// a task, the task runs in Enqueue itself and is reported by the next Update all
// the same: a content step is slower then, never lost or stalled.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "game/features/content/download/ContentDownloadAgents.h"

namespace Tavo {

class BackgroundTaskQueueLogic : public BackgroundTaskQueue {
public:
    // Starts a thread running the function and hands it to the queue, which joins it; throws
    // std::system_error when none can be had.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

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
        std::thread thread;
    };
    ThreadStarter mStartThread;
    std::list<std::shared_ptr<Task>> mRunning;
};

} // namespace Tavo
