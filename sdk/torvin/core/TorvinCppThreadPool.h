#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace QZ::Torvin::Base {

class TorvinCppThreadImpl;

// A task handed to the pool: wait for its function to have run, or cancel it. A task cancelled
// before it starts never runs; a running one sees the request through isCancelled() (the
// portable core's loops check it each pass and end).
class TorvinCppTask {
public:
    virtual ~TorvinCppTask() = default;
    // Blocks until the function has run; refused (at once) on the task's own thread.
    virtual void wait() = 0;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

class TorvinCppTaskImpl : public TorvinCppTask {
public:
    TorvinCppTaskImpl(std::function<void()> function, std::string name, std::weak_ptr<TorvinCppThreadImpl> runner);
    void wait() override;
    void cancel() override { mCancelled = true; }
    bool isCancelled() const override { return mCancelled; }
    // Runs the function (nothing when cancelled first); finished() then lets the waiters go.
    void run();
    void finished();
    const std::string& name() const { return mName; }

private:
    std::function<void()> mFunction;
    std::string mName;
    std::weak_ptr<TorvinCppThreadImpl> mRunner;
    std::atomic<bool> mCancelled{false};
    bool mDone = false;
    mutable std::mutex mMutex;
    std::condition_variable mCondition;
};

// One pool thread: runs one task at a time, then waits idle for the next, until it is ended.
class TorvinCppThreadImpl : public std::enable_shared_from_this<TorvinCppThreadImpl> {
public:
    std::shared_ptr<TorvinCppTask> execute(std::function<void()> function, const char* name);
    std::string idText() const;
    // Ends the idle thread and joins it (the pool no longer hands it tasks).
    void end();

private:
    void run();

    mutable std::mutex mMutex;
    std::condition_variable mCondition;
    std::shared_ptr<TorvinCppTaskImpl> mCurrentTask;
    bool mStarted = false;
    bool mEnding = false;
    std::string mIdText;
    std::thread mNative;
};

// The portable core's threads: a task runs on an idle thread, or on a new one when none is idle
// (the oldest idle thread first). Threads are reused until the core ends, which ends the idle
// ones (endIdleThreads); a later task starts a thread again.
class TorvinCppThreadPool {
public:
    static TorvinCppThreadPool& getInstance();
    // A null name is "Unknown".
    std::shared_ptr<TorvinCppTask> execute(std::function<void()> function, const char* name);
    std::size_t threadCount() const;
    std::size_t idleThreadCount() const;
    // Ends and joins every idle thread; one still running a task (a connection's loop) stays and
    // is ended by a later call once idle.
    void endIdleThreads();

    // The thread tells the pool it is idle again.
    void becameIdle(const std::shared_ptr<TorvinCppThreadImpl>& thread);
    // The calling thread's id as text.
    static std::string currentThreadIdText();

private:
    TorvinCppThreadPool();
    mutable std::recursive_mutex mMutex;
    std::list<std::shared_ptr<TorvinCppThreadImpl>> mIdleThreads;
    std::list<std::shared_ptr<TorvinCppThreadImpl>> mAllThreads;
};

} // namespace QZ::Torvin::Base
