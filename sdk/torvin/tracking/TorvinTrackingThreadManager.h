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
// last completion that needs it.
class TorvinTrackingThreadManager {
public:
    using TimerHandle = uint64_t;

    TorvinTrackingThreadManager();
    ~TorvinTrackingThreadManager();

    static std::shared_ptr<TorvinTrackingThreadManager> acquireInstance();
    static void releaseInstance();
    // Waits until the work queued on the shared worker so far has run (nothing when no worker
    // exists); the core calls it before its services go, as queued work still reaches them.
    static void drainShared();

    void runInWorkerThread(std::function<void()> task) { runInWorkerThread(false, std::move(task)); }
    // With `wait`, returns once the task has run; never call it so from the worker itself.
    void runInWorkerThread(bool wait, std::function<void()> task);
    // A one-shot timer on the worker (a period of 0 fires at once).
    TimerHandle createTimer(double seconds, std::function<void()> task);
    void cancelTimer(TimerHandle handle);
    bool isWorkerThread() const { return std::this_thread::get_id() == mThread.get_id(); }
    void shutdown();

private:
    // Shared with the thread, which may outlive this object when the last holder lets go
    // from a task on the worker itself.
    std::shared_ptr<TorvinRunLoop> mLoop = std::make_shared<TorvinRunLoop>();
    std::thread mThread;
    std::shared_ptr<std::atomic<bool>> mRunning;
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

private:
    void dispatch(bool wait, std::function<void(TorvinTrackingImplBase&)> call);

    std::shared_ptr<TorvinTrackingImplBase> mImpl;
    std::shared_ptr<TorvinTrackingThreadManager> mThreadManager;
};

} // namespace QZ::Torvin
