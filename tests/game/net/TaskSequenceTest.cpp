/*
 * Runs task sequences by hand, with no driver and no network, to pin down how they update, finish,
 * fail and cancel their children. Scripted tasks write their calls to a log shared through the
 * fixture, and a test sets their status itself and then updates the sequence to see its reaction.
 * Finished children are parked in a static set and not destroyed at once, so tests can still read
 * them afterwards. The fixture empties that set after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/net/TaskSequence.h"

namespace {

// A task whose outcome the test decides; it logs its updates and ends.
class ScriptedSequenceTask : public Tavo::ConnectedDataTask {
public:
    // The log is borrowed, so it has to outlive the task.
    ScriptedSequenceTask(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    std::string GetDebugName() const override { return mName; }
    // Updating never changes the status, so a task stays unfinished until the test or its sequence
    // sets one.
    void Update(Tavo::IHttpDriver*) override
    {
        mLog->push_back("update:" + mName);
    }
    void End() override { mLog->push_back("end:" + mName); }
    // Logs the call and then passes it on, so the base class still does its own handling of the
    // failure.
    void FailedToSend() override
    {
        mLog->push_back("failedToSend:" + mName);
        ConnectedDataTask::FailedToSend();
    }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

// The names recorded are those given to SetListener, such as "seq", and not the sequence's own
// name.
class SequenceTestListener : public Tavo::ITaskListener {
public:
    std::vector<std::string> calls;
    void OnTaskCompleted(const std::string& name) override { calls.push_back("done:" + name); }
    void OnTaskError(const std::string& name) override { calls.push_back("error:" + name); }
    void OnTaskCancelled(const std::string& name) override { calls.push_back("cancelled:" + name); }
};

class TaskSequenceTest : public ::testing::Test {
protected:
    // The parked set is static. Left full, it would spoil the next test's count and hold tasks
    // whose log pointer outlives the fixture.
    void TearDown() override { Tavo::ConnectedDataTaskSequence::DeleteFinishedTasks(); }
    // The task is created with new and goes to a sequence through AddTask; the sweep in TearDown
    // deletes it once it has been parked.
    ScriptedSequenceTask* Make(const std::string& name, bool blocking = false, bool modal = false)
    {
        auto* task = new ScriptedSequenceTask(name, &log);
        task->SetBlocking(blocking);
        task->SetModal(modal);
        return task;
    }
    std::vector<std::string> log;
};

TEST_F(TaskSequenceTest, EmptySequenceCompletesAndNullTasksAreRefused)
{
    SequenceTestListener listener;
    auto* sequence = new Tavo::ConnectedDataTaskSequence("Empty");
    sequence->SetListener(&listener, "seq");
    // The null is ignored, so the sequence stays empty and completes on its first update.
    sequence->AddTask(nullptr);
    sequence->Update(nullptr);
    EXPECT_EQ(sequence->GetStatus(), Tavo::TASK_DONE);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"done:seq"});
    // This sequence has no parent to park it, so the test deletes it.
    delete sequence;
}

TEST_F(TaskSequenceTest, BlockingChildHoldsBackTheChildrenAfterIt)
{
    Tavo::ConnectedDataTaskSequence sequence("S");
    auto* before = Make("before");
    auto* blocker = Make("blocker", true);
    auto* after = Make("after");
    sequence.AddTask(before);
    sequence.AddTask(blocker);
    sequence.AddTask(after);
    sequence.Update(nullptr);
    // The blocker itself is updated; only the children behind it wait.
    EXPECT_EQ(log, (std::vector<std::string>{"update:before", "update:blocker"}));
    log.clear();
    blocker->SetStatus(Tavo::TASK_DONE);
    sequence.Update(nullptr);
    // The finished blocker gets one more update before it is ended, and "after" starts within the
    // same pass instead of waiting for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"update:before", "update:blocker", "end:blocker", "update:after"}));
    before->SetStatus(Tavo::TASK_DONE);
    after->SetStatus(Tavo::TASK_DONE);
    sequence.Update(nullptr);
    EXPECT_EQ(sequence.GetStatus(), Tavo::TASK_DONE);
    EXPECT_TRUE(sequence.GetTasks().empty());
    // Parked, not destroyed, until the sweep.
    EXPECT_EQ(Tavo::ConnectedDataTaskSequence::GetFinishedSet().size(), 3u);
}

// A plain child that fails is dropped and the sequence goes on with the other two. A modal child
// that fails takes the whole sequence down, including the child that had no error of its own.
TEST_F(TaskSequenceTest, FailuresDropOrFailTheSequenceByModality)
{
    SequenceTestListener listener;
    Tavo::ConnectedDataTaskSequence sequence("S");
    sequence.SetListener(&listener, "seq");
    auto* plain = Make("plain");
    auto* modal = Make("modal", false, true);
    auto* other = Make("other");
    sequence.AddTask(plain);
    sequence.AddTask(modal);
    sequence.AddTask(other);
    plain->SetStatus(Tavo::TASK_ERROR);
    sequence.Update(nullptr);
    EXPECT_EQ(sequence.GetStatus(), Tavo::TASK_IDLE);
    EXPECT_EQ(sequence.GetTasks().size(), 2u);
    modal->SetStatus(Tavo::TASK_ERROR);
    sequence.Update(nullptr);
    EXPECT_EQ(sequence.GetStatus(), Tavo::TASK_ERROR);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"error:seq"});
    // The other children were failed, ended and parked.
    EXPECT_TRUE(sequence.GetTasks().empty());
    // Reading the child here relies on it being parked rather than deleted.
    EXPECT_EQ(other->GetStatus(), Tavo::TASK_ERROR);
    EXPECT_NE(std::find(log.begin(), log.end(), "failedToSend:other"), log.end());
}

TEST_F(TaskSequenceTest, CancelPassesDownNestedSequencesAndContainsTaskFindsDeepChildren)
{
    Tavo::ConnectedDataTaskSequence root("Root");
    auto* inner = new Tavo::ConnectedDataTaskSequence("Inner");
    auto* deep = Make("VXDeep");
    inner->AddTask(deep);
    root.AddTask(inner);
    EXPECT_TRUE(root.ContainsTask("VXDeep"));
    // A sequence is found by its debug name, which puts the class name and a dot before the name
    // it was given.
    EXPECT_TRUE(root.ContainsTask("ConnectedDataTaskSequence.Inner"));
    EXPECT_FALSE(root.ContainsTask("VXMissing"));
    // Setting the status is enough: the cancel reaches both levels and empties both lists without
    // an update.
    root.SetStatus(Tavo::TASK_CANCELLED);
    EXPECT_EQ(inner->GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(deep->GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_TRUE(root.GetTasks().empty());
    EXPECT_TRUE(inner->GetTasks().empty());
}

TEST_F(TaskSequenceTest, ModalSequenceShowsTheLoaderUntilItsParentRemovesIt)
{
    std::vector<std::string> loader;
    // The hooks are static, and these capture a local by reference.
    Tavo::ConnectedDataTaskSequence::SetBusyLoaderHooks(
        [&](const std::string& text) { loader.push_back("show:" + text); }, [&] { loader.push_back("hide"); });
    Tavo::ConnectedDataTaskSequence root("Root");
    auto* modal = new Tavo::ConnectedDataTaskSequence("Busy");
    modal->SetModal(true);
    root.AddTask(modal);
    root.Update(nullptr);  // the empty modal sequence starts and completes; the root removes it
    EXPECT_EQ(loader, (std::vector<std::string>{"show:Busy", "hide"}));
    // Without this reset, a later modal sequence would call hooks that refer to a vector already
    // destroyed.
    Tavo::ConnectedDataTaskSequence::SetBusyLoaderHooks(nullptr, nullptr);
}

} // namespace
