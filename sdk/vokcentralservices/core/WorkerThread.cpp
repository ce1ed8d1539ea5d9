/*
 * Runs queued jobs on one thread and lets it finish them after a stop. State sits in a shared Data
 * block that the thread co-owns, so a detached thread can outlive its WorkerThread. The thread
 * pointer doubles as the stop flag: start must fill it before run is called, and once stopOnce
 * empties it, run refuses jobs and the loop ends when the queue is empty.
 */
#include "sdk/vokcentralservices/core/WorkerThread.h"

#include <cassert>

namespace vokcentralservices {

WorkerThread::WorkerThread(std::string name) : mData(std::make_shared<Data>())
{
    mData->name = std::move(name);
}

WorkerThread::~WorkerThread()
{
    std::unique_lock lock(mData->mutex);
    bool running = mData->started && mData->thread;
    lock.unlock();
    if (running)
        stopOnce();
}

void WorkerThread::start()
{
    std::lock_guard lock(mData->mutex);
    assert(!mData->started && "!mData->started");
    mData->started = true;
    // Created under the lock, so the new thread cannot look at the thread pointer before it is
    // set; finding it null, it would exit at once.
    mData->thread = std::make_unique<std::thread>(&WorkerThread::threadMain, mData);
    mData->threadId = mData->thread->get_id();
}

bool WorkerThread::run(Job job)
{
    assert(job != nullptr && "func != nullptr");
    std::lock_guard lock(mData->mutex);
    assert(mData->started && "mData->started");
    if (!mData->thread)
        return false;
    mData->queue.push_back(std::move(job));
    mData->wake.notify_one();
    return true;
}

void WorkerThread::stopOnce()
{
    std::unique_ptr<std::thread> t;
    {
        std::lock_guard lock(mData->mutex);
        // An owner stops its worker before it lets go of what the jobs use; the worker's own
        // destructor then finds it stopped already.
        if (!mData->started || !mData->thread)
            return;
        t = std::move(mData->thread);
        mData->wake.notify_one();
    }
    // The lock is released by now, since the worker needs it to drain. A thread cannot join
    // itself, hence the detach.
    if (t->get_id() == std::this_thread::get_id())
        t->detach();
    else
        t->join();
}

const std::string& WorkerThread::name() const
{
    return mData->name;
}

bool WorkerThread::onWorker() const
{
    std::lock_guard lock(mData->mutex);
    return mData->started && mData->threadId == std::this_thread::get_id();
}

void WorkerThread::threadMain(std::shared_ptr<Data> data)
{
    for (;;) {
        std::unique_lock lock(data->mutex);
        if (data->queue.empty()) {
            if (!data->thread)
                return;
            data->wake.wait(lock);
            // Looks at queue and stop flag afresh, which also covers spurious wake-ups.
            continue;
        }
        Job job = std::move(data->queue.front());
        data->queue.pop_front();
        // Jobs run unlocked, so a job may queue further ones.
        lock.unlock();
        job();
    }
}

} // namespace vokcentralservices
