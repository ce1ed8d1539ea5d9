#include "game/net/DataTask.h"

#include <algorithm>
#include <chrono>

#include "TavoAppFramework/app/HttpDriver.h"
#include "game/net/NetLog.h"

namespace Tavo {

bool IsFinalTaskStatus(int32_t status)
{
    return status == TASK_DONE || status == TASK_CANCELLED || status == TASK_ERROR ||
           status == TASK_PERMISSION_DENIED;
}

uint64_t MonotonicMicroseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// ---- listeners ----------------------------------------------------------------

ITaskListener::~ITaskListener()
{
    std::list<IDataTask*> tasks;
    tasks.swap(mTasks);
    for (IDataTask* task : tasks) {
        task->ForgetListener(this);
    }
}

void ITaskListener::AttachTask(IDataTask* task)
{
    mTasks.push_back(task);
}

void ITaskListener::DetachTask(IDataTask* task)
{
    auto it = std::find(mTasks.begin(), mTasks.end(), task);
    if (it != mTasks.end()) {
        mTasks.erase(it);
    }
}

NullTaskListener* NullTaskListener::Get()
{
    // Never destroyed: tasks parked for a late sweep may still detach from it
    // while static objects are torn down.
    static NullTaskListener* instance = new NullTaskListener();
    return instance;
}

// ---- IDataTask ----------------------------------------------------------------

IDataTask::IDataTask() : mListener(NullTaskListener::Get())
{
    mListener->AttachTask(this);
}

IDataTask::~IDataTask()
{
    if (mListener) {
        mListener->DetachTask(this);
    }
}

void IDataTask::ForgetListener(ITaskListener* listener)
{
    if (mListener == listener) {
        mListener = NullTaskListener::Get();
        mListener->AttachTask(this);
    }
}

void IDataTask::SetListener(ITaskListener* listener, const std::string& reportName)
{
    if (!listener) {
        listener = NullTaskListener::Get();
    }
    mReportName = reportName;
    // A task handed the listener it has stays where it is in the listener's list: the root
    // sequence, done and running again each frame, is switched to the null listener it already
    // reports to each time, and was taken out and put back (a list entry freed and one made).
    if (listener == mListener) {
        return;
    }
    if (mListener) {
        mListener->DetachTask(this);
    }
    mListener = listener;
    mListener->AttachTask(this);
}

void IDataTask::SwitchToNullListener()
{
    SetListener(nullptr, mReportName);
}

void IDataTask::SetStatus(int32_t newStatus)
{
    if (newStatus == mStatus) {
        return;
    }
    bool failing = newStatus == TASK_CANCELLED || newStatus == TASK_ERROR;
    if (failing && (mStatus == TASK_CANCELLED || mStatus == TASK_ERROR)) {
        NetLogInfo("SetStatus", "redudant cleanup, Error, Cancel");
        return;
    }
    mStatus = newStatus;
    switch (newStatus) {
    case TASK_DONE: {
        ITaskListener* listener = mListener;
        listener->OnTaskCompleted(mReportName);
        SwitchToNullListener();
        break;
    }
    case TASK_CANCELLED:
        NetLogInfo("SetStatus", FormatString("Canceled : %s", GetDebugName().c_str()));
        mListener->OnTaskCancelled(mReportName);
        SwitchToNullListener();
        CancelExternalExecution();
        Abort(TASK_CANCELLED);
        break;
    case TASK_ERROR:
        NetLogInfo("SetStatus", FormatString("Error : %s", GetDebugName().c_str()));
        mListener->OnTaskError(mReportName);
        SwitchToNullListener();
        CancelExternalExecution();
        Abort(TASK_ERROR);
        break;
    case TASK_PERMISSION_DENIED:
        NetLogInfo("SetStatus", FormatString("Permission denied : %s", GetDebugName().c_str()));
        mListener->OnTaskCancelled(mReportName);
        SwitchToNullListener();
        CancelExternalExecution();
        break;
    default:
        break;
    }
}

// ---- ConnectedDataTask --------------------------------------------------------

void ConnectedDataTask::StampStartTime()
{
    mStartTime = MonotonicMicroseconds();
}

void ConnectedDataTask::Update(IHttpDriver* driver)
{
    if (!IsStarted()) {
        MarkStarted();
        Begin();
    }
    if (GetStatus() != TASK_IDLE) {
        return;
    }
    if (driver && driver->IsNetworkAvailable()) {
        SetStatus(TASK_RUNNING);
        Send();
    } else {
        NetLogInfo("Update", FormatString("%s Failed To Send", GetDebugName().c_str()));
        FailedToSend();
    }
}

} // namespace Tavo
