/*
 * Tests how named queues share the worker and the main thread. An Update pass starts at most one
 * task per queue, on the calling thread or on the worker, and a queue whose task is still running
 * starts nothing. Probe tasks write their names to a shared log when they run, are discarded or
 * are destroyed, so the tests can tell the three fates apart. A gate can hold a task on the
 * worker, and WaitForWorker brings the test back in step before it looks at results or makes the
 * next pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceManager.h"

namespace {

using Tavo::AsyncTaskManager;
using Tavo::IAsyncNetworkTask;

// What the probe tasks did, in order (written from both threads).
struct AsyncProbeLog {
    // Guards the lists that both threads append to. Some tests read discarded, destroyed and
    // ranOnMainThread directly, at points where the worker has no task left.
    std::mutex mutex;
    std::vector<std::string> ran;
    std::vector<std::string> discarded;
    std::vector<std::string> destroyed;
    // Entry i tells where ran[i] was executed; Execute pushes both under one lock, so the indices
    // stay in step.
    std::vector<bool> ranOnMainThread;
    // Taken when the log is constructed, so the log has to be created on the thread that calls
    // Update.
    std::thread::id mainThread = std::this_thread::get_id();

    void Add(std::vector<std::string>& list, const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(name);
    }
    // Returns a copy, which the caller can inspect while the worker goes on appending.
    std::vector<std::string> Ran()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ran;
    }
};

// A task whose behaviour is set through its public fields before it is queued. The destructor
// writes to mLog, so the log must outlive the manager that owns the tasks; the tests declare the
// log before the manager.
class AsyncProbeTask : public IAsyncNetworkTask {
public:
    AsyncProbeTask(std::string name, AsyncProbeLog& log, bool onMain) : IAsyncNetworkTask(name), mLog(log), mOnMain(onMain)
    {
    }
    ~AsyncProbeTask() override { mLog.Add(mLog.destroyed, GetName()); }

    void Execute() override
    {
        // The wait comes before the log entry, so a task held at the gate does not show up in ran.
        if (gate) {
            gate->wait();
        }
        {
            std::lock_guard<std::mutex> lock(mLog.mutex);
            mLog.ran.push_back(GetName());
            mLog.ranOnMainThread.push_back(std::this_thread::get_id() == mLog.mainThread);
        }
        // The follow-up is handed over after the log entry, so a failing task is listed as run
        // too. The move leaves failWith empty.
        if (failWith) {
            Fail(std::move(failWith));
        }
    }
    bool RunsOnMainThread() const override { return mOnMain; }
    void Discard() override { mLog.Add(mLog.discarded, GetName()); }
    bool IsTerminal() const override { return terminal; }
    bool EndsQueue() const override { return endsQueue; }

    bool terminal = false;
    bool endsQueue = false;
    // Not owned: it points at a future in the test, which must stay alive until the wait is over.
    std::shared_future<void>* gate = nullptr;
    std::unique_ptr<IAsyncNetworkTask> failWith;

private:
    AsyncProbeLog& mLog;
    bool mOnMain;
};

std::unique_ptr<AsyncProbeTask> MakeProbe(const std::string& name, AsyncProbeLog& log, bool onMain)
{
    return std::make_unique<AsyncProbeTask>(name, log, onMain);
}

// AddTaskToQueue returns null when it accepts a task. ASSERT_EQ leaves its function with a plain
// return, so this helper must be void, and a failure ends the helper but not the calling test.
void AddProbe(AsyncTaskManager& manager, const std::string& queue, std::unique_ptr<IAsyncNetworkTask> task)
{
    ASSERT_EQ(manager.AddTaskToQueue(std::move(task), queue), nullptr) << queue;
}

// Waits until the worker has finished everything handed to it.
bool WaitForWorker(AsyncTaskManager& manager)
{
    // The limit turns a stuck worker into a failed assertion instead of an endless test run.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager.GetWorkerBacklog() != 0) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(AsyncTaskManagerTest, QueuesAdvanceOneTaskPerPassInOrderAndWaitForTheRunningOne)
{
    AsyncProbeLog log;
    AsyncTaskManager manager;
    manager.GetOrCreateQueue("A");
    manager.GetOrCreateQueue("B");
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    for (int i = 1; i <= 3; ++i) {
        // Queue A's tasks run on the worker (the first one held at a gate), B's on the main thread.
        auto a = MakeProbe("A" + std::to_string(i), log, false);
        if (i == 1) {
            a->gate = &gate;
        }
        AddProbe(manager, "A", std::move(a));
        AddProbe(manager, "B", MakeProbe("B" + std::to_string(i), log, true));
    }
    EXPECT_FALSE(manager.IsQueueIdle("A"));

    manager.Update();  // A1 to the worker (held), B1 runs
    manager.Update();  // A1 still running: A starts nothing; B2 runs
    EXPECT_EQ(log.Ran(), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(manager.GetWorkerBacklog(), 1u);

    // A1 can finish from here on. The wait before each further pass is needed because queue A
    // would otherwise still be busy and skip that pass.
    release.set_value();
    ASSERT_TRUE(WaitForWorker(manager));
    manager.Update();  // A2 to the worker, B3 runs
    ASSERT_TRUE(WaitForWorker(manager));
    manager.Update();  // A3
    ASSERT_TRUE(WaitForWorker(manager));

    std::vector<std::string> ran = log.Ran();
    std::vector<std::string> aOrder;
    std::vector<std::string> bOrder;
    // How the worker's entries mix with those of the main thread is not fixed, so the order is
    // checked for each queue separately.
    for (size_t i = 0; i < ran.size(); ++i) {
        (ran[i][0] == 'A' ? aOrder : bOrder).push_back(ran[i]);
        EXPECT_EQ(log.ranOnMainThread[i], ran[i][0] == 'B') << ran[i];
    }
    EXPECT_EQ(aOrder, (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(bOrder, (std::vector<std::string>{"B1", "B2", "B3"}));
    // A queue without an ending task stays; its finished tasks are freed by the next pass.
    manager.Update();
    EXPECT_EQ(manager.GetQueueCount(), 2u);
    EXPECT_EQ(log.destroyed.size(), 6u);
    EXPECT_TRUE(manager.IsQueueIdle("A"));
}

TEST(AsyncTaskManagerTest, WorkerFailureSkipsTheRestAndRunsTheFollowUpOnTheMainThread)
{
    AsyncProbeLog log;
    AsyncTaskManager manager;
    Tavo::AsyncTaskQueue* queue = manager.GetOrCreateQueue("download_0");
    auto failing = MakeProbe("write", log, false);
    auto report = MakeProbe("report", log, true);
    // The flag is set before the move into failWith, since report is null afterwards.
    report->terminal = true;
    failing->failWith = std::move(report);
    AddProbe(manager, "download_0", std::move(failing));
    AddProbe(manager, "download_0", MakeProbe("write2", log, false));
    AddProbe(manager, "download_0", MakeProbe("finish", log, true));

    manager.Update();
    ASSERT_TRUE(WaitForWorker(manager));
    EXPECT_TRUE(queue->IsFailed());
    manager.Update();  // drops the failed task and the two waiting ones, runs the report
    EXPECT_EQ(log.Ran(), (std::vector<std::string>{"write", "report"}));
    EXPECT_EQ(log.ranOnMainThread.back(), true);
    // The failed task is discarded along with the two that never ran; the report is not.
    EXPECT_EQ(log.discarded, (std::vector<std::string>{"write", "write2", "finish"}));
    EXPECT_EQ(queue->GetState(), IAsyncNetworkTask::ASYNC_TASK_FAILED);
    EXPECT_EQ(manager.GetQueueCount(), 1u);
    manager.Update();
    EXPECT_EQ(manager.GetQueueCount(), 0u);
    EXPECT_EQ(manager.FindQueue("download_0"), nullptr);
    // Three queued tasks and the report make four.
    EXPECT_EQ(log.destroyed.size(), 4u);
}

TEST(AsyncTaskManagerTest, AnEndingTaskClosesItsQueueAndTheCursorMovesOnToTheNextQueue)
{
    AsyncProbeLog log;
    AsyncTaskManager manager;
    for (const char* name : {"A", "B", "C"}) {
        manager.GetOrCreateQueue(name);
        for (int i = 1; i <= 3; ++i) {
            auto task = MakeProbe(name + std::to_string(i), log, true);
            task->endsQueue = std::string(name) == "B" && i == 1;
            AddProbe(manager, name, std::move(task));
        }
    }
    Tavo::AsyncTaskQueue* b = manager.FindQueue("B");
    manager.Update();
    std::vector<std::string> first = log.Ran();
    ASSERT_EQ(first.size(), 3u);
    // The queue is closed but still present, so b can be read here. The next pass deletes it, and
    // b must not be used after that.
    EXPECT_EQ(b->GetState(), IAsyncNetworkTask::ASYNC_TASK_DONE);
    EXPECT_TRUE(manager.IsQueueIdle("B"));

    // The next pass reaches B first, removes it (destroying its two waiting
    // tasks unrun) and goes on with the queue that followed it.
    manager.Update();
    EXPECT_EQ(manager.FindQueue("B"), nullptr);
    std::vector<std::string> ran = log.Ran();
    // Three from the first pass plus C2: the pass that removes B does not go round to A again. The
    // third pass then runs A2 and C3, which makes six.
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[3], "C2");
    std::vector<std::string> destroyed = log.destroyed;
    std::sort(destroyed.begin(), destroyed.end());
    // C1 is freed when C is visited; A1 waits for A's next visit.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"B1", "B2", "B3", "C1"}));
    manager.Update();
    ran = log.Ran();
    ASSERT_EQ(ran.size(), 6u);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "A2"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "C3"), 1);
}

TEST(AsyncTaskManagerTest, AQueueEndedWhileTheWorkerRunsItsTaskIsRemovedOnlyAfterThatTask)
{
    AsyncProbeLog log;
    AsyncTaskManager manager;
    Tavo::AsyncTaskQueue* queue = manager.GetOrCreateQueue("Q");
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    auto busy = MakeProbe("busy", log, false);
    busy->gate = &gate;
    AddProbe(manager, "Q", std::move(busy));
    AddProbe(manager, "Q", MakeProbe("later", log, false));
    manager.Update();
    queue->End();  // the download is finished from outside while its write runs
    // Two passes go by with the write still held, and neither may remove the queue that the
    // worker's task belongs to.
    manager.Update();
    manager.Update();
    EXPECT_EQ(manager.GetQueueCount(), 1u);
    release.set_value();
    ASSERT_TRUE(WaitForWorker(manager));
    manager.Update();
    EXPECT_EQ(manager.GetQueueCount(), 0u);
    EXPECT_EQ(log.Ran(), (std::vector<std::string>{"busy"}));
    // Both tasks are freed, although "later" never ran.
    EXPECT_EQ(log.destroyed.size(), 2u);
}

TEST(AsyncTaskManagerTest, UnknownQueuesRefuseTasksAndCountAsIdle)
{
    AsyncProbeLog log;
    AsyncTaskManager manager;
    EXPECT_TRUE(manager.IsQueueIdle("never"));
    std::unique_ptr<IAsyncNetworkTask> task = MakeProbe("t", log, true);
    IAsyncNetworkTask* raw = task.get();
    std::unique_ptr<IAsyncNetworkTask> back = manager.AddTaskToQueue(std::move(task), "never");
    // A refused task comes back to the caller, so ownership is not lost and raw stays valid while
    // back holds it.
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(raw->GetQueue(), nullptr);
    EXPECT_EQ(manager.GetQueueCount(), 0u);
    manager.Update();
    EXPECT_TRUE(log.Ran().empty());
    // Names are compared exactly.
    manager.GetOrCreateQueue("Name");
    EXPECT_EQ(manager.FindQueue("name"), nullptr);
    EXPECT_EQ(manager.GetOrCreateQueue("Name"), manager.FindQueue("Name"));
    EXPECT_EQ(manager.GetQueueCount(), 1u);
}

TEST(AsyncTaskManagerTest, TheProcessWideManagerBelongsToTheNetworkService)
{
    // Starts without a service, whatever an earlier test left behind. The task manager appears
    // with the service and goes with it.
    Tavo::NetworkServiceManager::DestroyInstance();
    EXPECT_EQ(AsyncTaskManager::GetInstance(), nullptr);
    Tavo::NetworkServiceManager& service = Tavo::NetworkServiceManager::GetInstance();
    ASSERT_NE(service.GetAsyncTaskManager(), nullptr);
    EXPECT_EQ(AsyncTaskManager::GetInstance(), service.GetAsyncTaskManager());
    Tavo::NetworkServiceManager::DestroyInstance();
    EXPECT_EQ(AsyncTaskManager::GetInstance(), nullptr);
}

} // namespace
