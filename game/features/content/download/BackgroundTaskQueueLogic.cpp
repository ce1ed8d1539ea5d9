#include "game/features/content/download/BackgroundTaskQueueLogic.h"

#include <system_error>
#include <thread>
#include <vector>

namespace Tavo {

BackgroundTaskQueueLogic::BackgroundTaskQueueLogic()
    : BackgroundTaskQueueLogic([](std::function<void()> body) { std::thread(std::move(body)).detach(); })
{
}

BackgroundTaskQueueLogic::BackgroundTaskQueueLogic(ThreadStarter startThread) : mStartThread(std::move(startThread)) {}

BackgroundTaskQueueLogic::~BackgroundTaskQueueLogic()
{
    // Running threads keep their records; their answers are simply never given.
    mRunning.clear();
}

void BackgroundTaskQueueLogic::Enqueue(std::function<void()> work, std::function<void()> done)
{
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    task->done = std::move(done);
    mRunning.push_back(task);
    const auto body = [task] {
        if (task->work)
            task->work();
        task->finished.store(true, std::memory_order_release);
    };
    try {
        mStartThread(body);
    } catch (const std::system_error&) {
        // Out of threads: the work is done here rather than never, so the step it belongs to
        // still ends (an install still lands, a check still answers).
        body();
    }
}

void BackgroundTaskQueueLogic::Update()
{
    // Taken off first: an answer may queue new work, which the next Update looks at.
    std::vector<std::shared_ptr<Task>> finished;
    for (auto it = mRunning.begin(); it != mRunning.end();) {
        if ((*it)->finished.load(std::memory_order_acquire)) {
            finished.push_back(*it);
            it = mRunning.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::shared_ptr<Task>& task : finished) {
        if (task->done)
            task->done();
    }
}

} // namespace Tavo
