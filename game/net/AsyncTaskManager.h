#pragma once

// Named FIFO queues of small tasks, one worker thread for the file work and a
// pump on the main thread for everything that talks to listeners or to the
// network service. Tasks of one queue run strictly one after another in queue
// order; different queues advance side by side, at most one task started per
// queue and pump pass. A task can fail its queue with a follow-up task: the
// queue then drops its remaining ordinary tasks, runs the follow-up (a
// terminal task) on the main thread and ends.
//
// Ownership: a task handed to a queue belongs to the queue. A task given to
// the worker thread is destroyed only after the worker has taken it off its
// list, so the pump never frees a task the worker may still be running.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Tavo {

class AsyncTaskQueue;

class IAsyncNetworkTask {
public:
    enum State : int32_t {
        ASYNC_TASK_PENDING = 0,
        ASYNC_TASK_DISPATCHED = 1,
        ASYNC_TASK_RUNNING = 2,  // also the state of a live queue
        ASYNC_TASK_DONE = 3,
        ASYNC_TASK_FAILED = 4,
    };

    explicit IAsyncNetworkTask(std::string name);
    virtual ~IAsyncNetworkTask();
    IAsyncNetworkTask(const IAsyncNetworkTask&) = delete;
    IAsyncNetworkTask& operator=(const IAsyncNetworkTask&) = delete;

    virtual std::string GetName() const;
    virtual void Execute() = 0;
    virtual bool RunsOnMainThread() const = 0;
    // The task is dropped without running (its queue failed).
    virtual void Discard() {}
    virtual void SetQueue(AsyncTaskQueue* queue);
    // A failure-report task: it survives the skipping of a failed queue.
    virtual bool IsTerminal() const { return false; }
    // Running the task ends its queue.
    virtual bool EndsQueue() const { return false; }
    // State 4; a follow-up task joins the queue (after everything pending)
    // and marks the queue failed. Without a queue the follow-up is dropped.
    virtual void Fail(std::unique_ptr<IAsyncNetworkTask> followUp);
    virtual void SetState(int32_t state);

    int32_t GetState() const;
    bool HasEnded() const;  // state 3 or 4
    AsyncTaskQueue* GetQueue() const;
    // State 2, Execute, state 3 unless the task failed itself; a task that
    // ends queues then ends its queue. The worker thread runs the same steps.
    void RunOnMainThread();

protected:
    mutable std::recursive_mutex mMutex;

private:
    std::string mName;
    AsyncTaskQueue* mQueue = nullptr;
    int32_t mState = ASYNC_TASK_PENDING;
};

// A task whose work runs on the worker thread.
class AsyncThreadedTask : public IAsyncNetworkTask {
public:
    using IAsyncNetworkTask::IAsyncNetworkTask;
    bool RunsOnMainThread() const final { return false; }
};

// A task whose work runs in the main thread's pump.
class AsyncMainThreadTask : public IAsyncNetworkTask {
public:
    using IAsyncNetworkTask::IAsyncNetworkTask;
    bool RunsOnMainThread() const final { return true; }
};

// A queue is a task itself: its name is the queue name and its state the
// queue's (2 while live, 3 ended normally, 4 ended after a failure).
class AsyncTaskQueue : public IAsyncNetworkTask {
public:
    explicit AsyncTaskQueue(std::string name);
    ~AsyncTaskQueue() override;

    void Execute() override {}
    bool RunsOnMainThread() const override { return true; }

    virtual bool IsFailed() const;
    // The next task to run or the one running; null when active is empty.
    virtual IAsyncNetworkTask* Front() const;
    // Moves every task added since the last pass to the end of active.
    virtual void TakePending();

    // Any thread. The task's queue is set, then it joins the pending list.
    void AddTask(std::unique_ptr<IAsyncNetworkTask> task);
    // A task of this queue failed with a follow-up (any thread).
    void AddFailureTask(std::unique_ptr<IAsyncNetworkTask> followUp);
    // Main thread: destroys finished tasks at the front of active that
    // `stillWithWorker` does not claim.
    template <typename Pred> void PopFinished(Pred stillWithWorker);
    // The front task when it may start now, else null.
    IAsyncNetworkTask* NextReadyTask() const;
    // State 4 when failed, else 3.
    void End();

    bool HasPendingOrActive() const;

private:
    friend class AsyncTaskManager;

    std::deque<std::unique_ptr<IAsyncNetworkTask>> mActive;  // main thread only
    mutable std::recursive_mutex mQueueMutex;
    std::deque<std::unique_ptr<IAsyncNetworkTask>> mPending;
    bool mFailed = false;
};

template <typename Pred> void AsyncTaskQueue::PopFinished(Pred stillWithWorker)
{
    while (!mActive.empty() && mActive.front()->HasEnded() && !stillWithWorker(mActive.front().get())) {
        mActive.pop_front();
    }
}

class AsyncTaskManager {
public:
    static constexpr const char* kWorkerThreadName = "AsyncTaskManager-WorkerThread";
    static constexpr int kWorkerWaitSeconds = 100;

    // Starts the worker thread.
    AsyncTaskManager();
    // Stops the worker (after the task it is running) and destroys every queue.
    virtual ~AsyncTaskManager();
    AsyncTaskManager(const AsyncTaskManager&) = delete;
    AsyncTaskManager& operator=(const AsyncTaskManager&) = delete;

    // The manager of the process-wide network service, or null while there is none.
    static AsyncTaskManager* GetInstance();

    // Main thread. Names are compared exactly.
    AsyncTaskQueue* FindQueue(const std::string& name) const;
    AsyncTaskQueue* GetOrCreateQueue(const std::string& name);
    // Hands the task to the named queue. With no such queue the task is
    // given back to the caller; null means the queue took it.
    [[nodiscard]] std::unique_ptr<IAsyncNetworkTask> AddTaskToQueue(std::unique_ptr<IAsyncNetworkTask> task,
                                                                     const std::string& name);
    // True when there is no such queue, when it has ended, or when it holds
    // no task (neither started nor waiting to be taken by the next pass).
    bool IsQueueIdle(const std::string& name) const;
    // One pump pass (main thread).
    void Update();
    // Removes an ended queue, unless the worker may be running one of its
    // tasks: then a later pass does it.
    void RemoveQueue(AsyncTaskQueue* queue);

    size_t GetQueueCount() const { return mQueues.size(); }
    // Tasks handed to the worker and not yet finished by it.
    size_t GetWorkerBacklog() const;
    // Main thread: whether a live queue holds a task (started, waiting, or finished and not yet
    // cleared by a pass) or the worker holds one.
    bool HasWork() const;

private:
    void HandToWorker(IAsyncNetworkTask* task);
    bool IsWithWorker(const IAsyncNetworkTask* task) const;
    void WorkerLoop();

    std::list<std::unique_ptr<AsyncTaskQueue>> mQueues;
    std::list<std::unique_ptr<AsyncTaskQueue>>::iterator mCursor;  // end() while there are no queues

    std::deque<IAsyncNetworkTask*> mWorkerList;  // not owned; front = the one the worker runs
    mutable std::recursive_mutex mListMutex;
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mWakeFlag = false;
    bool mStop = false;
    std::thread mWorker;
};

} // namespace Tavo
