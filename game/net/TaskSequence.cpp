/*
 * Runs a list of child tasks from repeated Update calls and reports one status for all of them.
 * Each pass updates the children in order, ends and parks the finished ones, and sets the sequence
 * to done once the list is empty. Parking moves a task to a finished set that DeleteFinishedTasks
 * empties later, so that call belongs where no task is still on the stack.
 */
#include "game/net/TaskSequence.h"

#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/net/NetLog.h"

namespace Tavo {

namespace {

// The application's busy loader; made with the process, so that the start's listing of unset
// seams holds them.
struct SequenceLoaderHooks {
    Seam<void(const std::string&)> show{"ConnectedDataTaskSequence::showBusyLoader"};
    Seam<void()> hide{"ConnectedDataTaskSequence::hideBusyLoader"};
};
SequenceLoaderHooks sLoader;

SequenceLoaderHooks& SequenceLoader() { return sLoader; }

} // namespace

ConnectedDataTaskSequence::FinishedSet& ConnectedDataTaskSequence::GetFinishedSet()
{
    // Allocated once and not destroyed at exit, so static destructors that run late can still use
    // the set.
    static FinishedSet* set = new FinishedSet();
    return *set;
}

void ConnectedDataTaskSequence::SetBusyLoaderHooks(std::function<void(const std::string&)> show,
                                                   std::function<void()> hide)
{
    SequenceLoader().show = std::move(show);
    SequenceLoader().hide = std::move(hide);
}

// DeleteFinishedTasks drains just the process-wide set; whoever passes a set of their own must
// destroy the tasks parked in it.
ConnectedDataTaskSequence::ConnectedDataTaskSequence(const std::string& name, FinishedSet* finished)
    : mFinished(finished ? finished : &GetFinishedSet()), mName(name)
{
    SetTypeName(name);
}

ConnectedDataTaskSequence::~ConnectedDataTaskSequence()
{
    if (!mTasks.empty()) {
        NetLogError("~ConnectedDataTaskSequence", "mTasks.empty()");
        mTasks.clear();
    }
}

void ConnectedDataTaskSequence::DeleteFinishedTasks()
{
    // The set is swapped into a local first, so a task whose destructor parks another one inserts
    // into the emptied shared set and not into the one being iterated.
    FinishedSet parked;
    parked.swap(GetFinishedSet());
    for (IDataTask* task : parked) {
        delete task;
    }
}

void ConnectedDataTaskSequence::AddTask(IDataTask* task)
{
    if (!task) {
        NetLogError("AddTask", "task != NULL");
        return;
    }
    NetLogInfo("AddTask", FormatString("Child %s : %s", task->GetDebugName().c_str(),
                                       task->IsBlocking() ? "BLOCK" : "-"));
    mTasks.push_back(task);
}

void ConnectedDataTaskSequence::Park(IDataTask* child)
{
    mFinished->insert(child);
    mTasks.remove(child);
}

void ConnectedDataTaskSequence::RemoveTask(IDataTask* child)
{
    child->End();
    Park(child);
}

void ConnectedDataTaskSequence::Update(IHttpDriver* driver)
{
    if (!IsStarted()) {
        MarkStarted();
        Begin();
    }
    // Iterates over a copy because RemoveTask unlinks entries from mTasks during the loop. A child
    // added during the pass is first updated on the next one, but it keeps the list from being
    // empty below.
    std::vector<IDataTask*> snapshot(mTasks.begin(), mTasks.end());
    for (IDataTask* child : snapshot) {
        child->Update(driver);
        int32_t status = child->GetStatus();
        if (status == TASK_CANCELLED || status == TASK_ERROR) {
            // A failed modal child stays listed and passes its status to the sequence; a failed
            // non-modal one is just removed, and the sequence can still end as TASK_DONE.
            if (child->IsModal()) {
                SetStatus(status);
                return;
            }
            RemoveTask(child);
            continue;
        }
        // With a blocking A before B, a running A returns here and B gets no update; once A is
        // done, B is updated in the same pass.
        if (child->IsBlocking()) {
            if (status != TASK_DONE) {
                return;
            }
            RemoveTask(child);
            continue;
        }
        if (status == TASK_DONE) {
            RemoveTask(child);
        }
    }
    if (mTasks.empty()) {
        SetStatus(TASK_DONE);
    }
}

void ConnectedDataTaskSequence::Abort(int32_t status)
{
    // Park unlinks the front child, which is what ends this loop. Errors go through FailedToSend
    // so that a child can run its own failure handling; other statuses are set directly.
    while (!mTasks.empty()) {
        IDataTask* child = mTasks.front();
        if (status == TASK_ERROR) {
            child->FailedToSend();
        } else {
            child->SetStatus(status);
        }
        child->End();
        Park(child);
    }
}

void ConnectedDataTaskSequence::Begin()
{
    if (!GetModalFlag()) {
        return;
    }
    NetLogInfo("Begin", FormatString("%s - Added Busy Dialog", GetDebugName().c_str()));
    SequenceLoader().show(mName);
}

void ConnectedDataTaskSequence::End()
{
    if (!GetModalFlag()) {
        return;
    }
    NetLogInfo("End", FormatString("%s - Removed Busy Dialog", GetDebugName().c_str()));
    SequenceLoader().hide();
}

bool ConnectedDataTaskSequence::ContainsTask(const std::string& typeName) const
{
    for (IDataTask* child : mTasks) {
        if (child->GetDebugName() == typeName || child->ContainsTask(typeName)) {
            return true;
        }
    }
    return false;
}

} // namespace Tavo
