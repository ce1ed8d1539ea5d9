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
};

SharedManager& Shared()
{
    static SharedManager shared;
    return shared;
}

} // namespace

TorvinTrackingThreadManager::TorvinTrackingThreadManager() : mRunning(std::make_shared<std::atomic<bool>>(true))
{
    mThread = std::thread([loop = mLoop, running = mRunning] {
        while (running->load())
            loop->runFor(std::chrono::milliseconds(50));
    });
}

TorvinTrackingThreadManager::~TorvinTrackingThreadManager()
{
    shutdown();
}

std::shared_ptr<TorvinTrackingThreadManager> TorvinTrackingThreadManager::acquireInstance()
{
    SharedManager& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (!shared.instance)
        shared.instance = std::make_shared<TorvinTrackingThreadManager>();
    ++shared.uses;
    return shared.instance;
}

void TorvinTrackingThreadManager::releaseInstance()
{
    std::shared_ptr<TorvinTrackingThreadManager> dropped;
    {
        SharedManager& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.uses > 0 && --shared.uses == 0)
            dropped = std::move(shared.instance);
    }
    // Dropped outside the lock; when this runs on the worker itself (a post's completion),
    // shutdown lets the thread finish on its own.
    dropped.reset();
}

void TorvinTrackingThreadManager::drainShared()
{
    std::shared_ptr<TorvinTrackingThreadManager> manager;
    {
        SharedManager& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        manager = shared.instance;
    }
    if (manager && manager->mThread.joinable())
        manager->runInWorkerThread(true, [] {});
}

void TorvinTrackingThreadManager::runInWorkerThread(bool wait, std::function<void()> task)
{
    if (!wait || isWorkerThread()) {
        if (isWorkerThread() && wait)
            task();
        else
            mLoop->post(std::move(task));
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    mLoop->post([&task, &done] {
        task();
        done.set_value();
    });
    finished.wait();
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

void TorvinTrackingThreadManager::shutdown()
{
    if (!mThread.joinable())
        return;
    mRunning->store(false);
    mLoop->wake();
    if (isWorkerThread())
        mThread.detach();
    else
        mThread.join();
}

TorvinTrackingThreadProxy::TorvinTrackingThreadProxy(std::shared_ptr<TorvinTrackingImplBase> impl) : mImpl(std::move(impl)) {}

TorvinTrackingThreadProxy::~TorvinTrackingThreadProxy()
{
    if (mThreadManager) {
        mThreadManager.reset();
        TorvinTrackingThreadManager::releaseInstance();
    }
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
    if (mThreadManager) {
        mThreadManager.reset();
        TorvinTrackingThreadManager::releaseInstance();
    }
}

void TorvinTrackingThreadProxy::flush()
{
    dispatch(true, [](TorvinTrackingImplBase&) {});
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
