#include "game/features/content/download/BackgroundTaskQueueLogic.h"

#include <thread>
#include <vector>

namespace Tavo {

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
    std::thread([task] {
        if (task->work)
            task->work();
        task->finished.store(true, std::memory_order_release);
    }).detach();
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
