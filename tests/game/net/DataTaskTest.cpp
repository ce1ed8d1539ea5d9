/*
 * Tests the link between a task and its listener, and how Update drives a connected task. The
 * first final status is reported to the attached listener under the name given to SetListener; the
 * task then moves to the shared null listener, so later statuses reach the old one no more. Either
 * side may be destroyed first, because each detaches itself from the other. Update begins a task
 * once and sends it if the network is reachable, or else ends it with an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "NetTestSupport.h"
#include "game/net/DataTask.h"

namespace {

class TaskRecordingListener : public Tavo::ITaskListener {
public:
    std::vector<std::string> calls;
    void OnTaskCompleted(const std::string& name) override { calls.push_back("done:" + name); }
    void OnTaskError(const std::string& name) override { calls.push_back("error:" + name); }
    void OnTaskCancelled(const std::string& name) override { calls.push_back("cancelled:" + name); }
};

// Begin and Send count and then call the base, so the task still goes through its normal steps.
// CancelExternalExecution only counts.
class CountingTask : public Tavo::ConnectedDataTask {
public:
    int begins = 0;
    int sends = 0;
    int externalCancels = 0;
    void Begin() override
    {
        ++begins;
        ConnectedDataTask::Begin();
    }
    void Send() override
    {
        ++sends;
        ConnectedDataTask::Send();
    }
    void CancelExternalExecution() override { ++externalCancels; }
};

class OfflineDriver : public Tavo::IHttpDriver {
public:
    NetworkStatus status = NotReachable;
    void Update() override {}
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string&, std::size_t) override
    {
        return nullptr;
    }
    NetworkStatus GetNetworkStatus() const override { return status; }
    void AddNetworkStatusListener(INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(INetworkStatusListener*) override {}
};

TEST(DataTaskTest, StatusSequencesTellTheListenerAtMostOnce)
{
    struct Case {
        std::vector<int> statuses;
        std::vector<std::string> calls;
        int finalStatus;
        int externalCancels;
    };
    // In {7, 6} the error is reported and the later 6 changes nothing. In {7, 5} the status does
    // move on to 5, yet the listener has heard only the error. An external cancel happens once per
    // sequence that starts with 6, 7 or 8, and {1, 0, 1} never ends, so nobody is told.
    const Case cases[] = {
        {{5, 5}, {"done:r"}, 5, 0},
        {{7, 6}, {"error:r"}, 7, 1},
        {{6, 7}, {"cancelled:r"}, 6, 1},
        {{7, 5}, {"error:r"}, 5, 1},
        {{8}, {"cancelled:r"}, 8, 1},
        {{1, 0, 1}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        TaskRecordingListener listener;
        CountingTask task;
        task.SetListener(&listener, "r");
        for (int status : c.statuses) {
            task.SetStatus(status);
        }
        EXPECT_EQ(listener.calls, c.calls);
        EXPECT_EQ(task.GetStatus(), c.finalStatus);
        EXPECT_EQ(task.externalCancels, c.externalCancels);
        // Once final, the task reports to the null listener.
        if (Tavo::IsFinalTaskStatus(c.finalStatus)) {
            EXPECT_EQ(task.GetListener(), Tavo::NullTaskListener::Get());
            EXPECT_TRUE(listener.GetAttachedTasks().empty());
        }
    }
}

TEST(DataTaskTest, ListenerAndTaskMayDieInEitherOrder)
{
    auto task = std::make_unique<CountingTask>();
    {
        // The listener goes first here: its destructor must pass the task to the null listener, or
        // the task would keep a pointer to a dead object.
        TaskRecordingListener listener;
        task->SetListener(&listener, "r");
        EXPECT_EQ(listener.GetAttachedTasks().size(), 1u);
    }
    EXPECT_EQ(task->GetListener(), Tavo::NullTaskListener::Get());
    task->SetStatus(Tavo::TASK_DONE);  // reaches the null listener, no crash

    TaskRecordingListener survivor;
    {
        // Now the task goes first and has to take itself off the survivor's list.
        CountingTask shortLived;
        shortLived.SetListener(&survivor, "x");
    }
    EXPECT_TRUE(survivor.GetAttachedTasks().empty());
}

// A task handed the listener it already has stays attached once, where it stood, and takes the
// new report name; a final status still moves it to the null listener.
TEST(DataTaskTest, ATaskGivenItsOwnListenerAgainStaysWhereItIs)
{
    TaskRecordingListener listener;
    CountingTask first;
    CountingTask second;
    first.SetListener(&listener, "a");
    second.SetListener(&listener, "b");
    first.SetListener(&listener, "c");
    const std::list<Tavo::IDataTask*> order = {&first, &second};
    EXPECT_EQ(listener.GetAttachedTasks(), order);
    first.SetStatus(Tavo::TASK_DONE);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"done:c"});
    EXPECT_EQ(first.GetListener(), Tavo::NullTaskListener::Get());
    EXPECT_EQ(listener.GetAttachedTasks(), std::list<Tavo::IDataTask*>{&second});
    // A reference to the live list, so the size read after the next call shows any change. The
    // task is already on it, and a null argument means this same listener, so a second entry would
    // be wrong.
    const auto& parked = Tavo::NullTaskListener::Get()->GetAttachedTasks();
    const size_t parkedBefore = parked.size();
    first.SetListener(nullptr, "c");
    EXPECT_EQ(parked.size(), parkedBefore);
    EXPECT_EQ(std::count(parked.begin(), parked.end(), &first), 1);
}

TEST(DataTaskTest, UpdateSendsOnceWithNetworkAndFailsWithout)
{
    OfflineDriver driver;
    CountingTask offline;
    TaskRecordingListener listener;
    offline.SetListener(&listener, "off");
    offline.Update(&driver);
    // The second update must neither begin the task again nor report the error twice.
    offline.Update(&driver);
    EXPECT_EQ(offline.begins, 1);
    EXPECT_EQ(offline.sends, 0);
    EXPECT_EQ(offline.GetStatus(), Tavo::TASK_ERROR);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"error:off"});

    driver.status = Tavo::IHttpDriver::ReachableViaWiFi;
    CountingTask online;
    online.Update(&driver);
    // The task is already done after its first send, so this update sends nothing.
    online.Update(&driver);
    EXPECT_EQ(online.sends, 1);
    EXPECT_EQ(online.GetStatus(), Tavo::TASK_DONE);
    EXPECT_GT(online.GetStartTime(), 0u);
}

} // namespace
