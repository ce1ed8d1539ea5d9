#include "sdk/torvin/core/TorvinCppThreadPool.h"

#include <algorithm>
#include <sstream>

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kThreadTitle = "TorvinCppThread";

} // namespace

std::string TorvinCppThreadPool::currentThreadIdText()
{
    std::ostringstream text;
    text << std::this_thread::get_id();
    return text.str();
}

// ---- task -----------------------------------------------------------------------------------

TorvinCppTaskImpl::TorvinCppTaskImpl(std::function<void()> function, std::string name, std::weak_ptr<TorvinCppThreadImpl> runner)
    : mFunction(std::move(function)), mName(std::move(name)), mRunner(std::move(runner))
{
}

void TorvinCppTaskImpl::run()
{
    if (mCancelled) {
        TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Task [" + mName + "] cancelled before it ran");
    } else if (mFunction) {
        mFunction();
    }
    // What the function held goes now (a loop may hold its own task).
    mFunction = nullptr;
}

void TorvinCppTaskImpl::finished()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDone = true;
    mRunner.reset();
    mCondition.notify_all();
}

void TorvinCppTaskImpl::wait()
{
    const std::string caller = TorvinCppThreadPool::currentThreadIdText();
    std::unique_lock<std::mutex> lock(mMutex);
    std::shared_ptr<TorvinCppThreadImpl> runner = mRunner.lock();
    if (mDone || !runner) {
        TorvinWrite(kTorvinLogVerbose, kThreadTitle, "[Thread " + caller + "] No task to wait on.");
        return;
    }
    const std::string thread = runner->idText();
    runner.reset();
    if (thread == caller) {
        TorvinWrite(kTorvinLogError, kThreadTitle, "[Thread " + caller + "] Cannot wait on same thread " + thread + " [" + mName + "].");
        return;
    }
    TorvinWrite(kTorvinLogVerbose, kThreadTitle, "[Thread " + caller + "] Wait on thread " + thread + " [" + mName + "] begins");
    mCondition.wait(lock, [this] { return mDone; });
    TorvinWrite(kTorvinLogVerbose, kThreadTitle, "[Thread " + caller + "] Wait on thread " + thread + " [" + mName + "] over");
}

// ---- thread ---------------------------------------------------------------------------------

std::string TorvinCppThreadImpl::idText() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mIdText;
}

std::shared_ptr<TorvinCppTask> TorvinCppThreadImpl::execute(std::function<void()> function, const char* name)
{
    auto task = std::make_shared<TorvinCppTaskImpl>(std::move(function), name ? name : "Unknown", weak_from_this());
    std::lock_guard<std::mutex> lock(mMutex);
    mCurrentTask = task;
    if (mStarted) {
        mCondition.notify_one();
    } else {
        mStarted = true;
        mNative = std::thread([self = shared_from_this()] { self->run(); });
        std::ostringstream text;
        text << mNative.get_id();
        mIdText = text.str();
    }
    return task;
}

void TorvinCppThreadImpl::end()
{
    std::thread native;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEnding = true;
        mCondition.notify_one();
        native = std::move(mNative);
    }
    if (native.joinable())
        native.join();
}

void TorvinCppThreadImpl::run()
{
    std::unique_lock<std::mutex> lock(mMutex);
    TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Initiating thread " + mIdText);
    for (;;) {
        std::shared_ptr<TorvinCppTaskImpl> task = std::move(mCurrentTask);
        mCurrentTask.reset();
        lock.unlock();
        if (task) {
            TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Executing task [" + task->name() + "] on thread " + idText());
            task->run();
            TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Finished task [" + task->name() + "] on thread " + idText());
        }
        TorvinCppThreadPool::getInstance().becameIdle(shared_from_this());
        // Done once the thread is idle again: whoever waited for the task can end the idle threads.
        if (task)
            task->finished();
        task.reset();
        TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Thread " + idText() + " is now idle.");
        lock.lock();
        mCondition.wait(lock, [this] { return mCurrentTask != nullptr || mEnding; });
        if (!mCurrentTask) {
            TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Thread " + mIdText + " ends.");
            return;
        }
    }
}

// ---- pool -----------------------------------------------------------------------------------

TorvinCppThreadPool::TorvinCppThreadPool()
{
    TorvinWrite(kTorvinLogVerbose, kThreadTitle, "Hardware concurrency hint: " + std::to_string(std::thread::hardware_concurrency()));
}

TorvinCppThreadPool& TorvinCppThreadPool::getInstance()
{
    // Never destroyed: a thread still busy at the process's end outlives every static object.
    static TorvinCppThreadPool* pool = new TorvinCppThreadPool();
    return *pool;
}

void TorvinCppThreadPool::endIdleThreads()
{
    std::list<std::shared_ptr<TorvinCppThreadImpl>> idle;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        idle.swap(mIdleThreads);
        for (const std::shared_ptr<TorvinCppThreadImpl>& thread : idle)
            mAllThreads.remove(thread);
    }
    // Joined out of the lock: a thread on its way to idle reports so under it.
    for (const std::shared_ptr<TorvinCppThreadImpl>& thread : idle)
        thread->end();
}

std::shared_ptr<TorvinCppTask> TorvinCppThreadPool::execute(std::function<void()> function, const char* name)
{
    std::shared_ptr<TorvinCppThreadImpl> thread;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mIdleThreads.empty()) {
            thread = mIdleThreads.front();
            mIdleThreads.pop_front();
        } else {
            thread = std::make_shared<TorvinCppThreadImpl>();
            mAllThreads.push_back(thread);
        }
    }
    return thread->execute(std::move(function), name);
}

void TorvinCppThreadPool::becameIdle(const std::shared_ptr<TorvinCppThreadImpl>& thread)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (std::find(mIdleThreads.begin(), mIdleThreads.end(), thread) == mIdleThreads.end())
        mIdleThreads.push_back(thread);
}

std::size_t TorvinCppThreadPool::threadCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mAllThreads.size();
}

std::size_t TorvinCppThreadPool::idleThreadCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mIdleThreads.size();
}

} // namespace QZ::Torvin::Base
