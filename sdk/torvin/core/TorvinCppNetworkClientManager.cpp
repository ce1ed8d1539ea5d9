#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"

#include <chrono>

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kManagerTitle = "NetworkClientManager";
// How long a pass waits for more work while transfers run.
constexpr auto kPassInterval = std::chrono::milliseconds(5);

} // namespace

TorvinCppNetworkClientManager::TorvinCppNetworkClientManager(DriverFactory factory) : mFactory(std::move(factory))
{
}

void TorvinCppNetworkClientManager::setDriverFactory(DriverFactory factory)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFactory = std::move(factory);
}

TorvinCppNetworkClientManager::~TorvinCppNetworkClientManager() { endWork(); }

void TorvinCppNetworkClientManager::endWork()
{
    stopWorkThread();
    std::shared_ptr<TorvinCppTask> task;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        task = mWorkTask;
    }
    if (task)
        task->wait();
}

std::shared_ptr<TorvinCppNetworkClientManager> TorvinCppNetworkClientManager::getComponent()
{
    return std::static_pointer_cast<TorvinCppNetworkClientManager>(TorvinCppComponentManager::getInstance().getComponent(kComponentId));
}

void TorvinCppNetworkClientManager::addClient(const std::shared_ptr<TorvinCppNetworkClientImpl>& client)
{
    // Queued before the thread is asked for: a thread that is just ending either takes the
    // client with it or has ended, and a new one is started.
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mClientsToAdd.insert(client);
    }
    startWorkThread();
    std::lock_guard<std::mutex> wake(mConditionMutex);
    mCondition.notify_all();
}

void TorvinCppNetworkClientManager::removeClient(const std::shared_ptr<TorvinCppNetworkClientImpl>& client)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mClientsToRemove.insert(client);
    }
    std::lock_guard<std::mutex> wake(mConditionMutex);
    mCondition.notify_all();
}

void TorvinCppNetworkClientManager::suspend()
{
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> clients;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        clients = mClients;
    }
    for (const auto& client : clients)
        client->onSuspend();
}

void TorvinCppNetworkClientManager::startWorkThread()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mRunning)
        return;
    TorvinWrite(kTorvinLogDebug, kManagerTitle, "Starting work thread");
    mStopRequested = false;
    mRunning = true;
    auto holder = std::make_shared<std::shared_ptr<TorvinCppTask>>();
    mWorkTask = TorvinCppThreadPool::getInstance().execute([this, holder] { runLoop(holder.get()); },
                                                           "TorvinCppNetworkClientManager::runLoop");
    *holder = mWorkTask;
}

void TorvinCppNetworkClientManager::stopWorkThread()
{
    // The loop ends through its own flag, never by cancelling its task: a task cancelled before it
    // ran would leave the manager running for good, and no later client would start a thread.
    mStopRequested = true;
    std::lock_guard<std::mutex> wake(mConditionMutex);
    mCondition.notify_all();
}

void TorvinCppNetworkClientManager::runLoop(const std::shared_ptr<TorvinCppTask>*)
{
    TorvinWrite(kTorvinLogDebug, kManagerTitle, "Work thread started");
    // The driver lives on this thread only.
    DriverFactory factory;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        factory = mFactory;
    }
    std::unique_ptr<Tavo::IHttpDriver> driver = factory ? factory() : nullptr;
    if (!driver)
        TorvinWrite(kTorvinLogError, kManagerTitle, "No HTTP driver was given: no client is served");
    while (!mStopRequested && driver) {
        std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> removed;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            for (const auto& client : mClientsToRemove) {
                if (mClients.erase(client))
                    removed.insert(client);
                else
                    mClientsToAdd.erase(client);  // removed before it was ever prepared
            }
            mClientsToRemove.clear();
        }
        for (const auto& client : removed)
            client->onRemoved();
        std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> adding;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            adding.swap(mClientsToAdd);
        }
        for (const auto& client : adding) {
            if (!client || !client->setup(*driver))
                continue;
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            mClients.insert(client);
        }
        bool idle = false;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            idle = mClients.empty() && mClientsToAdd.empty() && mClientsToRemove.empty();
        }
        std::unique_lock<std::mutex> wait(mConditionMutex);
        if (idle) {
            mCondition.wait(wait, [this] {
                std::lock_guard<std::recursive_mutex> lock(mMutex);
                return mStopRequested || !mClientsToAdd.empty() || !mClientsToRemove.empty();
            });
            continue;
        }
        wait.unlock();
        // Transfers move forward and their listeners run here, on this thread.
        driver->Update();
        wait.lock();
        mCondition.wait_for(wait, kPassInterval);
    }
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> unserved;
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> served;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Told outside the manager's lock, as in the loop: a client finishing on this thread takes
        // its own lock and then the manager's (removeClient), so the other order would deadlock.
        served.swap(mClients);
        // Without a driver no client would ever be served: each one waiting ends now.
        if (!driver) {
            unserved.swap(mClientsToAdd);
            mClientsToRemove.clear();
        }
        mRunning = false;
    }
    for (const auto& client : served)
        client->onRemoved();
    for (const auto& client : unserved)
        if (client)
            client->onUnserved();
    TorvinWrite(kTorvinLogDebug, kManagerTitle, "Work thread stopped");
}

} // namespace QZ::Torvin::Base
