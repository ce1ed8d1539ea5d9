#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"

#include <future>
#include <mutex>

#include "sdk/torvin/tracking/TorvinTrackingImplBase.h"

namespace QZ::Torvin {

namespace {

struct SharedManager {
    std::mutex mutex;
    std::shared_ptr<TorvinTrackingThreadManager> instance;
    long uses = 0;
    // Let go of by a last release on its own worker: stopped, waiting to be joined from another
    // thread.
    std::shared_ptr<TorvinTrackingThreadManager> stopped;
};

SharedManager& Shared()
{
    static SharedManager shared;
    return shared;
}

std::atomic<int>& RunningWorkers()
{
    static std::atomic<int> running{0};
    return running;
}

} // namespace

TorvinTrackingThreadManager::TorvinTrackingThreadManager() : mRunning(std::make_shared<std::atomic<bool>>(true))
{
    ++RunningWorkers();
    mThread = std::thread([loop = mLoop, running = mRunning, ended = mEnded] {
        while (running->load())
            loop->runFor(std::chrono::milliseconds(50));
        ended->store(true);
        --RunningWorkers();
    });
    mThreadId = mThread.get_id();
}

TorvinTrackingThreadManager::~TorvinTrackingThreadManager()
{
    shutdown();
}

int TorvinTrackingThreadManager::runningWorkers() { return RunningWorkers().load(); }

std::shared_ptr<TorvinTrackingThreadManager> TorvinTrackingThreadManager::acquireInstance()
{
    SharedManager& shared = Shared();
    std::shared_ptr<TorvinTrackingThreadManager> stopped;
    std::shared_ptr<TorvinTrackingThreadManager> instance;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.stopped && !shared.stopped->isWorkerThread())
            stopped = std::move(shared.stopped);
        if (!shared.instance)
            shared.instance = std::make_shared<TorvinTrackingThreadManager>();
        ++shared.uses;
        instance = shared.instance;
    }
    // The worker a last release stopped ends before the next one has work.
    if (stopped)
        stopped->shutdown();
    return instance;
}

void TorvinTrackingThreadManager::releaseInstance(const TorvinTrackingThreadManager* manager)
{
    if (!manager)
        return;
    std::shared_ptr<TorvinTrackingThreadManager> dropped;
    std::shared_ptr<TorvinTrackingThreadManager> previous;
    {
        SharedManager& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (manager != shared.instance.get() || shared.uses <= 0 || --shared.uses > 0)
            return;
        if (shared.instance->isWorkerThread()) {
            // A post's completion on the worker itself: the worker stops after this task and is
            // joined from another thread.
            shared.instance->stop();
            previous = std::move(shared.stopped);
            shared.stopped = std::move(shared.instance);
        } else {
            dropped = std::move(shared.instance);
        }
    }
    // Joined outside the lock: the worker's last tasks may acquire or release themselves.
    if (previous)
        previous->shutdown();
    if (dropped)
        dropped->shutdown();
}

void TorvinTrackingThreadManager::drainShared()
{
    std::shared_ptr<TorvinTrackingThreadManager> manager;
    {
        SharedManager& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        manager = shared.instance;
    }
    if (manager)
        manager->runInWorkerThread(true, [] {});
}

void TorvinTrackingThreadManager::shutdownShared()
{
    std::shared_ptr<TorvinTrackingThreadManager> instance;
    std::shared_ptr<TorvinTrackingThreadManager> stopped;
    {
        SharedManager& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if ((shared.instance && shared.instance->isWorkerThread()) ||
            (shared.stopped && shared.stopped->isWorkerThread()))
            return;
        instance = std::move(shared.instance);
        stopped = std::move(shared.stopped);
        shared.uses = 0;
    }
    // Whoever still holds one (a post in flight, a test) finds it stopped: its work is dropped.
    if (instance)
        instance->shutdown();
    if (stopped)
        stopped->shutdown();
}

void TorvinTrackingThreadManager::runInWorkerThread(bool wait, std::function<void()> task)
{
    // A stopped worker runs nothing more: a caller waiting for it would wait for ever.
    if (wait && !isWorkerThread() && !mRunning->load())
        return;
    if (!wait || isWorkerThread()) {
        if (isWorkerThread() && wait)
            task();
        else
            mLoop->post(std::move(task));
        return;
    }
    // The task and its promise belong to the posted work: the worker may stop between the check
    // above and the post (a post's completion on it can be its last release), and then its loop
    // ends without running it, so the wait ends with the loop instead of waiting for ever.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    mLoop->post([task = std::move(task), done] {
        task();
        done->set_value();
    });
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (mEnded->load())
            return;
    }
}

TorvinTrackingThreadManager::TimerHandle TorvinTrackingThreadManager::createTimer(double seconds, std::function<void()> task)
{
    const auto delay = std::chrono::duration_cast<TorvinRunLoop::Clock::duration>(std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
    return mLoop->schedule(delay, std::move(task));
}

void TorvinTrackingThreadManager::cancelTimer(TimerHandle handle)
{
    mLoop->cancel(handle);
}

void TorvinTrackingThreadManager::stop()
{
    mRunning->store(false);
    mLoop->wake();
}

void TorvinTrackingThreadManager::shutdown()
{
    if (!mThread.joinable())
        return;
    stop();
    // Only a manager made outside the shared one's accounting can end on its own worker (the
    // shared one is joined from another thread): its thread then ends with its current task.
    if (isWorkerThread())
        mThread.detach();
    else
        mThread.join();
}

TorvinTrackingThreadProxy::TorvinTrackingThreadProxy(std::shared_ptr<TorvinTrackingImplBase> impl) : mImpl(std::move(impl)) {}

TorvinTrackingThreadProxy::~TorvinTrackingThreadProxy()
{
    TorvinTrackingThreadManager::releaseInstance(mThreadManager.get());
}

std::string TorvinTrackingThreadProxy::getComponentId() const
{
    return mImpl->getComponentId();
}

void TorvinTrackingThreadProxy::dispatch(bool wait, std::function<void(TorvinTrackingImplBase&)> call)
{
    if (!mThreadManager)
        return;
    std::shared_ptr<TorvinTrackingImplBase> impl = mImpl;
    mThreadManager->runInWorkerThread(wait, [impl, call = std::move(call)] { call(*impl); });
}

void TorvinTrackingThreadProxy::setup()
{
    if (!mThreadManager)
        mThreadManager = TorvinTrackingThreadManager::acquireInstance();
    dispatch(false, [](TorvinTrackingImplBase& impl) { impl.setup(); });
}

void TorvinTrackingThreadProxy::restore()
{
    dispatch(false, [](TorvinTrackingImplBase& impl) { impl.restore(); });
}

void TorvinTrackingThreadProxy::suspend()
{
    dispatch(false, [](TorvinTrackingImplBase& impl) { impl.suspend(); });
}

void TorvinTrackingThreadProxy::resume()
{
    dispatch(false, [](TorvinTrackingImplBase& impl) { impl.resume(); });
}

void TorvinTrackingThreadProxy::cleanup()
{
    dispatch(true, [](TorvinTrackingImplBase& impl) { impl.cleanup(); });
}

void TorvinTrackingThreadProxy::teardown()
{
    dispatch(true, [](TorvinTrackingImplBase& impl) { impl.teardown(); });
    TorvinTrackingThreadManager::releaseInstance(mThreadManager.get());
    mThreadManager.reset();
}

void TorvinTrackingThreadProxy::flush()
{
    dispatch(true, [](TorvinTrackingImplBase&) {});
}

void TorvinTrackingThreadProxy::inspect(const std::function<void(TorvinTrackingImplBase&)>& look)
{
    dispatch(true, [&look](TorvinTrackingImplBase& impl) { look(impl); });
}

void TorvinTrackingThreadProxy::postQueuedNow()
{
    dispatch(false, [](TorvinTrackingImplBase& impl) { impl.postQueuedNow(); });
}

bool TorvinTrackingThreadProxy::isPostSettled()
{
    // Without its worker the implementation has nothing in flight.
    bool settled = true;
    dispatch(true, [&settled](TorvinTrackingImplBase& impl) { settled = impl.isPostSettled(); });
    return settled;
}

void TorvinTrackingThreadProxy::logEvent(const std::string& type, const Json::Value& parameters)
{
    dispatch(false, [type, parameters](TorvinTrackingImplBase& impl) { impl.logEvent(type, parameters); });
}

void TorvinTrackingThreadProxy::addCustomSessionValue(const std::string& value, const std::string& key)
{
    dispatch(false, [value, key](TorvinTrackingImplBase& impl) { impl.addCustomSessionValue(value, key); });
}

void TorvinTrackingThreadProxy::removeCustomSessionValue(const std::string& key)
{
    dispatch(false, [key](TorvinTrackingImplBase& impl) { impl.removeCustomSessionValue(key); });
}

void TorvinTrackingThreadProxy::setTrackingAttribute(const std::string& value, const std::string& key)
{
    dispatch(false, [value, key](TorvinTrackingImplBase& impl) { impl.setTrackingAttribute(value, key); });
}

std::string TorvinTrackingThreadProxy::getSessionId()
{
    return mImpl->getSessionId();
}

bool TorvinTrackingThreadProxy::enable()
{
    return mImpl->enable();
}

void TorvinTrackingThreadProxy::setEnable(bool flag)
{
    dispatch(true, [flag](TorvinTrackingImplBase& impl) { impl.setEnable(flag); });
}

bool TorvinTrackingThreadProxy::postEnable()
{
    return mImpl->postEnable();
}

void TorvinTrackingThreadProxy::setPostEnable(bool flag)
{
    dispatch(true, [flag](TorvinTrackingImplBase& impl) { impl.setPostEnable(flag); });
}

} // namespace QZ::Torvin
