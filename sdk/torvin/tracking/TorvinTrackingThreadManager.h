#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/tracking/TorvinTracking.h"

namespace QZ::Torvin {

class TorvinTrackingImplBase;

// The one serial worker of all tracking work and its timers, shared with a use count: the
// proxies, the implementations and every post in flight hold it, so the worker outlives the
// last completion that needs it. Its thread is always joined, never left to end on its own: the
// last release, when it comes from a task on the worker, leaves the worker stopped for the next
// acquire or shutdownShared to join, and shutdownShared (the core's end) joins it whatever
// uses are still counted (a post whose completion was dropped with its network never releases).
class TorvinTrackingThreadManager {
public:
    using TimerHandle = uint64_t;

    TorvinTrackingThreadManager();
    ~TorvinTrackingThreadManager();

    static std::shared_ptr<TorvinTrackingThreadManager> acquireInstance();
    // Lets go of a use taken with acquireInstance of `manager`; one that shutdownShared ended, or
    // a later shared manager, is not touched.
    static void releaseInstance(const TorvinTrackingThreadManager* manager);
    // Waits until the work queued on the shared worker so far has run (nothing when no worker
    // exists); the core calls it before its services go, as queued work still reaches them.
    static void drainShared();
    // Stops the shared worker and joins its thread (and one left stopped by a last release on
    // itself); called once no core is left. Work still queued is dropped with it.
    static void shutdownShared();
    // The workers whose thread has not ended yet.
    static int runningWorkers();

    void runInWorkerThread(std::function<void()> task) { runInWorkerThread(false, std::move(task)); }
    // With `wait`, returns once the task has run; never call it so from the worker itself.
    void runInWorkerThread(bool wait, std::function<void()> task);
    // A one-shot timer on the worker (a period of 0 fires at once).
    TimerHandle createTimer(double seconds, std::function<void()> task);
    void cancelTimer(TimerHandle handle);
    bool isWorkerThread() const { return std::this_thread::get_id() == mThreadId; }
    void shutdown();

private:
    // Asks the thread to end after its current task.
    void stop();

    // Shared with the thread, which outlives this object only when a manager made outside the
    // shared one's accounting ends on its own worker.
    std::shared_ptr<TorvinRunLoop> mLoop = std::make_shared<TorvinRunLoop>();
    std::thread mThread;
    // The thread's id, kept apart from mThread: a join changes mThread while others still ask.
    std::thread::id mThreadId;
    std::shared_ptr<std::atomic<bool>> mRunning;
    // Set by the worker as its loop ends: from then on nothing posted runs.
    std::shared_ptr<std::atomic<bool>> mEnded = std::make_shared<std::atomic<bool>>(false);
};

// What the registry and the front see of an implementation: every call moves onto the
// tracking worker; cleanup, teardown and the two switches wait for it, the rest do not; the
// readers answer on the caller's thread.
class TorvinTrackingThreadProxy : public TorvinTracking {
public:
    explicit TorvinTrackingThreadProxy(std::shared_ptr<TorvinTrackingImplBase> impl);
    ~TorvinTrackingThreadProxy() override;

    std::string getComponentId() const override;
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;
    void teardown() override;

    void logEvent(const std::string& type, const Json::Value& parameters) override;
    void addCustomSessionValue(const std::string& value, const std::string& key) override;
    void removeCustomSessionValue(const std::string& key) override;
    void setTrackingAttribute(const std::string& value, const std::string& key) override;
    std::string getSessionId() override;
    bool enable() override;
    void setEnable(bool flag) override;
    bool postEnable() override;
    void setPostEnable(bool flag) override;
    void postQueuedNow() override;
    // Asked on the worker, and waits for its answer.
    bool isPostSettled() override;

    const std::shared_ptr<TorvinTrackingImplBase>& implementation() const { return mImpl; }
    // Runs on the worker and waits (tests and the shell's shutdown use it to settle the queue).
    void flush();
    // Runs `look` with the implementation on the worker, which owns its state, and waits (the
    // tests read it so).
    void inspect(const std::function<void(TorvinTrackingImplBase&)>& look);

private:
    void dispatch(bool wait, std::function<void(TorvinTrackingImplBase&)> call);

    std::shared_ptr<TorvinTrackingImplBase> mImpl;
    std::shared_ptr<TorvinTrackingThreadManager> mThreadManager;
};

} // namespace QZ::Torvin
