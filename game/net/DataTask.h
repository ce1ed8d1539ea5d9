#pragma once

// Units of server and background work. A task is stepped by the sequence that
// holds it, sends its work once when the network is there, and ends in one
// final status that it tells one listener, exactly once.

#include <cstdint>
#include <list>
#include <string>

namespace Tavo {

class IHttpDriver;
class IDataTask;

enum TaskStatus : int32_t {
    TASK_IDLE = 0,
    TASK_RUNNING = 1,
    TASK_DONE = 5,
    TASK_CANCELLED = 6,
    TASK_ERROR = 7,
    TASK_PERMISSION_DENIED = 8,
};

// True for 5, 6, 7 and 8.
bool IsFinalTaskStatus(int32_t status);

// Receives the final status of the tasks attached to it. A listener keeps the
// list of its tasks so that destroying it hands them the null listener.
class ITaskListener {
public:
    ITaskListener() = default;
    ITaskListener(const ITaskListener&) = delete;
    ITaskListener& operator=(const ITaskListener&) = delete;
    virtual ~ITaskListener();

    virtual void OnTaskCompleted(const std::string& reportName) { (void)reportName; }
    virtual void OnTaskError(const std::string& reportName) { (void)reportName; }
    // Also told for a refusal (status 8).
    virtual void OnTaskCancelled(const std::string& reportName) { (void)reportName; }

    void AttachTask(IDataTask* task);
    // Removes the first entry equal to the task; nothing when absent.
    void DetachTask(IDataTask* task);
    const std::list<IDataTask*>& GetAttachedTasks() const { return mTasks; }

private:
    std::list<IDataTask*> mTasks;
};

// Ignores everything; one instance for the whole process.
class NullTaskListener final : public ITaskListener {
public:
    static NullTaskListener* Get();
};

class IDataTask {
public:
    IDataTask();
    IDataTask(const IDataTask&) = delete;
    IDataTask& operator=(const IDataTask&) = delete;
    // Detaches the task from its listener.
    virtual ~IDataTask();

    // The one status machine of every task and sequence: a repeated status is
    // ignored, a second cancel/error after a cancel/error is ignored (logged),
    // a final status tells the listener once and then swaps in the null listener.
    virtual void SetStatus(int32_t newStatus);
    virtual std::string GetDebugName() const { return mTypeName; }
    virtual void Update(IHttpDriver* driver) = 0;
    virtual void CancelExternalExecution() {}
    virtual void Abort(int32_t status) = 0;
    virtual void FailedToSend() {}
    virtual bool IsModal() const { return false; }
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual bool ContainsTask(const std::string& typeName) const { (void)typeName; return false; }

    // Null means the null listener. Call once, right after construction.
    void SetListener(ITaskListener* listener, const std::string& reportName);
    ITaskListener* GetListener() const { return mListener; }
    const std::string& GetReportName() const { return mReportName; }

    int32_t GetStatus() const { return mStatus; }
    bool IsBlocking() const { return mBlocking; }
    void SetBlocking(bool blocking) { mBlocking = blocking; }
    bool GetModalFlag() const { return mModal; }
    void SetModal(bool modal) { mModal = modal; }
    bool IsStarted() const { return mStarted; }

    // Used by the listener's destructor: forget it without touching it.
    void ForgetListener(ITaskListener* listener);

protected:
    void SwitchToNullListener();
    void SetTypeName(const std::string& name) { mTypeName = name; }
    void MarkStarted() { mStarted = true; }

private:
    bool mBlocking = false;
    int32_t mStatus = TASK_IDLE;
    ITaskListener* mListener;
    std::string mReportName;
    std::string mTypeName = "IDataTask";
    bool mStarted = false;
    bool mModal = false;
};

// A task that needs the network and sends itself from Update.
class ConnectedDataTask : public IDataTask {
public:
    ConnectedDataTask() = default;

    // First call runs Begin; an idle task is sent when the driver reports the
    // network, otherwise it fails at once (status 7) and is not retried.
    void Update(IHttpDriver* driver) override;
    void Abort(int32_t status) override { (void)status; }
    void FailedToSend() override { SetStatus(TASK_ERROR); }
    bool IsModal() const override { return GetModalFlag(); }
    void Begin() override { StampStartTime(); }
    void End() override { OnEnd(); }

    virtual void StampStartTime();
    virtual void OnEnd() {}
    // Default: done at once. Request tasks build and send their request here.
    virtual void Send() { SetStatus(TASK_DONE); }

    // Monotonic clock in microseconds at Begin (0 before).
    uint64_t GetStartTime() const { return mStartTime; }

private:
    uint64_t mStartTime = 0;
};

// Monotonic clock in microseconds.
uint64_t MonotonicMicroseconds();

} // namespace Tavo
