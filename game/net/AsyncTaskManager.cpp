#include "game/net/AsyncTaskManager.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "TavoAppFramework/app/MachineDriver.h"
#include "TavoAppFramework/core/BackgroundThread.h"
#include "game/net/NetworkServiceManager.h"

namespace Tavo {

// ---- tasks --------------------------------------------------------------------

IAsyncNetworkTask::IAsyncNetworkTask(std::string name) : mName(std::move(name)) {}

IAsyncNetworkTask::~IAsyncNetworkTask() = default;

std::string IAsyncNetworkTask::GetName() const
{
    return mName;
}

void IAsyncNetworkTask::SetQueue(AsyncTaskQueue* queue)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mQueue = queue;
}

AsyncTaskQueue* IAsyncNetworkTask::GetQueue() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mQueue;
}

void IAsyncNetworkTask::SetState(int32_t state)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mState = state;
}

int32_t IAsyncNetworkTask::GetState() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mState;
}

bool IAsyncNetworkTask::HasEnded() const
{
    int32_t state = GetState();
    return state == ASYNC_TASK_DONE || state == ASYNC_TASK_FAILED;
}

void IAsyncNetworkTask::Fail(std::unique_ptr<IAsyncNetworkTask> followUp)
{
    SetState(ASYNC_TASK_FAILED);
    AsyncTaskQueue* queue = GetQueue();
    if (followUp && queue) {
        queue->AddFailureTask(std::move(followUp));
    }
}

void IAsyncNetworkTask::RunOnMainThread()
{
    SetState(ASYNC_TASK_RUNNING);
    Execute();
    if (GetState() != ASYNC_TASK_FAILED) {
        SetState(ASYNC_TASK_DONE);
    }
    if (EndsQueue() || IsTerminal()) {
        if (AsyncTaskQueue* queue = GetQueue()) {
            queue->End();
        }
    }
}

// ---- queues -------------------------------------------------------------------

AsyncTaskQueue::AsyncTaskQueue(std::string name) : IAsyncNetworkTask(std::move(name))
{
    SetState(ASYNC_TASK_RUNNING);
}

AsyncTaskQueue::~AsyncTaskQueue() = default;

bool AsyncTaskQueue::IsFailed() const
{
    std::lock_guard<std::recursive_mutex> lock(mQueueMutex);
    return mFailed;
}

IAsyncNetworkTask* AsyncTaskQueue::Front() const
{
    return mActive.empty() ? nullptr : mActive.front().get();
}

void AsyncTaskQueue::TakePending()
{
    std::lock_guard<std::recursive_mutex> lock(mQueueMutex);
    for (auto& task : mPending) {
        mActive.push_back(std::move(task));
    }
    mPending.clear();
}

void AsyncTaskQueue::AddTask(std::unique_ptr<IAsyncNetworkTask> task)
{
    if (!task) {
        return;
    }
    task->SetQueue(this);
    std::lock_guard<std::recursive_mutex> lock(mQueueMutex);
    mPending.push_back(std::move(task));
}

void AsyncTaskQueue::AddFailureTask(std::unique_ptr<IAsyncNetworkTask> followUp)
{
    std::lock_guard<std::recursive_mutex> lock(mQueueMutex);
    AddTask(std::move(followUp));
    mFailed = true;
}

IAsyncNetworkTask* AsyncTaskQueue::NextReadyTask() const
{
    if (mActive.empty() || HasEnded() || mActive.front()->GetState() != ASYNC_TASK_PENDING) {
        return nullptr;
    }
    return mActive.front().get();
}

void AsyncTaskQueue::End()
{
    SetState(IsFailed() ? ASYNC_TASK_FAILED : ASYNC_TASK_DONE);
}

bool AsyncTaskQueue::HasPendingOrActive() const
{
    std::lock_guard<std::recursive_mutex> lock(mQueueMutex);
    return !mActive.empty() || !mPending.empty();
}

// ---- manager ------------------------------------------------------------------

AsyncTaskManager::AsyncTaskManager() : mCursor(mQueues.end())
{
    mWorker = std::thread([this] { WorkerLoop(); });
}

AsyncTaskManager::~AsyncTaskManager()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mStop = true;
        mWakeFlag = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) {
        mWorker.join();
    }
    // The worker is gone: every task can be destroyed with its queue.
    mWorkerList.clear();
    mQueues.clear();
}

AsyncTaskManager* AsyncTaskManager::GetInstance()
{
    if (!NetworkServiceManager::HasInstance()) {
        return nullptr;
    }
    return NetworkServiceManager::GetInstance().GetAsyncTaskManager();
}

AsyncTaskQueue* AsyncTaskManager::FindQueue(const std::string& name) const
{
    for (const auto& queue : mQueues) {
        if (queue->GetName() == name) {
            return queue.get();
        }
    }
    return nullptr;
}

AsyncTaskQueue* AsyncTaskManager::GetOrCreateQueue(const std::string& name)
{
    if (AsyncTaskQueue* queue = FindQueue(name)) {
        return queue;
    }
    bool wasEmpty = mQueues.empty();
    mQueues.push_back(std::make_unique<AsyncTaskQueue>(name));
    if (wasEmpty) {
        mCursor = mQueues.begin();
    }
    return mQueues.back().get();
}

std::unique_ptr<IAsyncNetworkTask> AsyncTaskManager::AddTaskToQueue(std::unique_ptr<IAsyncNetworkTask> task,
                                                                    const std::string& name)
{
    AsyncTaskQueue* queue = FindQueue(name);
    if (!queue) {
        return task;
    }
    queue->AddTask(std::move(task));
    return nullptr;
}

bool AsyncTaskManager::IsQueueIdle(const std::string& name) const
{
    AsyncTaskQueue* queue = FindQueue(name);
    return !queue || queue->HasEnded() || !queue->HasPendingOrActive();
}

size_t AsyncTaskManager::GetWorkerBacklog() const
{
    std::lock_guard<std::recursive_mutex> lock(mListMutex);
    return mWorkerList.size();
}

bool AsyncTaskManager::HasWork() const
{
    if (GetWorkerBacklog() > 0)
        return true;
    return std::any_of(mQueues.begin(), mQueues.end(), [](const std::unique_ptr<AsyncTaskQueue>& queue) {
        return !queue->HasEnded() && queue->HasPendingOrActive();
    });
}

bool AsyncTaskManager::IsWithWorker(const IAsyncNetworkTask* task) const
{
    std::lock_guard<std::recursive_mutex> lock(mListMutex);
    return std::find(mWorkerList.begin(), mWorkerList.end(), task) != mWorkerList.end();
}

void AsyncTaskManager::HandToWorker(IAsyncNetworkTask* task)
{
    std::lock_guard<std::recursive_mutex> lock(mListMutex);
    mWorkerList.push_back(task);
    task->SetState(IAsyncNetworkTask::ASYNC_TASK_DISPATCHED);
    {
        std::lock_guard<std::mutex> wake(mWakeMutex);
        mWakeFlag = true;
    }
    mWake.notify_one();
}

void AsyncTaskManager::Update()
{
    if (mQueues.empty()) {
        return;
    }
    std::vector<IAsyncNetworkTask*> runList;
    auto withWorker = [this](const IAsyncNetworkTask* task) { return IsWithWorker(task); };
    // The bound is read again after each step: a removed queue shortens the pass.
    for (size_t step = 0; step < mQueues.size(); ++step) {
        if (mCursor == mQueues.end() || std::next(mCursor) == mQueues.end()) {
            mCursor = mQueues.begin();
        } else {
            ++mCursor;
        }
        AsyncTaskQueue* queue = mCursor->get();
        queue->TakePending();
        if (queue->HasEnded()) {
            RemoveQueue(queue);
            continue;
        }
        if (queue->IsFailed()) {
            while (!queue->mActive.empty() && !queue->mActive.front()->IsTerminal()) {
                IAsyncNetworkTask* front = queue->mActive.front().get();
                if (IsWithWorker(front)) {
                    break;  // the worker may still run it: a later pass drops it
                }
                front->Discard();
                queue->mActive.pop_front();
            }
            IAsyncNetworkTask* front = queue->Front();
            if (front && front->IsTerminal() && front->GetState() == IAsyncNetworkTask::ASYNC_TASK_PENDING) {
                front->SetState(IAsyncNetworkTask::ASYNC_TASK_DISPATCHED);
                runList.push_back(front);
            }
            continue;
        }
        queue->PopFinished(withWorker);
        IAsyncNetworkTask* ready = queue->NextReadyTask();
        if (!ready) {
            continue;
        }
        if (!ready->RunsOnMainThread()) {
            HandToWorker(ready);
        } else {
            ready->SetState(IAsyncNetworkTask::ASYNC_TASK_DISPATCHED);
            runList.push_back(ready);
        }
    }
    for (IAsyncNetworkTask* task : runList) {
        task->RunOnMainThread();
    }
}

void AsyncTaskManager::RemoveQueue(AsyncTaskQueue* queue)
{
    auto found = std::find_if(mQueues.begin(), mQueues.end(),
                              [queue](const std::unique_ptr<AsyncTaskQueue>& q) { return q.get() == queue; });
    if (found == mQueues.end()) {
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mListMutex);
        if (!mWorkerList.empty() && mWorkerList.front()->GetQueue() == queue) {
            return;  // the worker may be running that task right now
        }
        queue->TakePending();
        // Tasks of this queue still waiting for the worker never run.
        for (const auto& task : queue->mActive) {
            mWorkerList.erase(std::remove(mWorkerList.begin(), mWorkerList.end(), task.get()), mWorkerList.end());
        }
    }
    if (mCursor == found) {
        mCursor = (found == mQueues.begin()) ? std::prev(mQueues.end()) : std::prev(found);
    }
    mQueues.erase(found);
    if (mQueues.empty()) {
        mCursor = mQueues.end();
    }
}

void AsyncTaskManager::WorkerLoop()
{
    Tavo::NameCurrentThread(kWorkerThreadName);
    // The downloads' file work (the files made, written, moved and deleted) is waited on by the
    // network service between frames, not within one.
    Tavo::RunCurrentThreadBelowFrames();
    for (;;) {
        {
            std::lock_guard<std::mutex> wake(mWakeMutex);
            if (mStop) {
                return;
            }
        }
        IAsyncNetworkTask* task = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(mListMutex);
            if (!mWorkerList.empty()) {
                task = mWorkerList.front();
            } else {
                std::lock_guard<std::mutex> wake(mWakeMutex);
                mWakeFlag = false;
            }
        }
        if (task) {
            task->RunOnMainThread();
            std::lock_guard<std::recursive_mutex> lock(mListMutex);
            if (!mWorkerList.empty() && mWorkerList.front() == task) {
                mWorkerList.pop_front();
            }
            continue;
        }
        std::unique_lock<std::mutex> wake(mWakeMutex);
        if (!mWakeFlag && !mStop) {
            mWake.wait_for(wake, std::chrono::seconds(kWorkerWaitSeconds), [this] { return mWakeFlag || mStop; });
        }
        mWakeFlag = false;
    }
}

} // namespace Tavo
