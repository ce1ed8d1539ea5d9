#include "game/features/content/download/BackgroundTaskQueueLogic.h"

#include <system_error>
#include <vector>

#include "TavoAppFramework/core/BackgroundThread.h"

namespace Tavo {

BackgroundTaskQueueLogic::BackgroundTaskQueueLogic()
    : BackgroundTaskQueueLogic([](std::function<void()> body) {
          return std::thread([body = std::move(body)] {
              // The content's installs and checks are answered in a later frame's Update.
              RunCurrentThreadBelowFrames();
              body();
          });
      })
{
}

BackgroundTaskQueueLogic::BackgroundTaskQueueLogic(ThreadStarter startThread) : mStartThread(std::move(startThread)) {}

BackgroundTaskQueueLogic::~BackgroundTaskQueueLogic()
{
    // Their answers are never given, but their work ends before what it works on goes.
    for (const std::shared_ptr<Task>& task : mRunning) {
        if (task->thread.joinable())
            task->thread.join();
    }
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
        task->thread = mStartThread(body);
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
        // Its work is over: the thread has at most its last steps to take.
        if (task->thread.joinable())
            task->thread.join();
        if (task->done)
            task->done();
    }
}

} // namespace Tavo
