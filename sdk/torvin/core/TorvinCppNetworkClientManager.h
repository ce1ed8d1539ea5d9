#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "TavoAppFramework/app/HttpDriver.h"
#include "sdk/torvin/core/TorvinCppComponentManager.h"
#include "sdk/torvin/core/TorvinCppThreadPool.h"

namespace QZ::Torvin::Base {

class TorvinCppNetworkClientManager;

// The base of the portable core's transfer clients: the bytes received and not yet consumed by
// the owner, and the client's lock.
class TorvinCppNetworkClientImpl : public std::enable_shared_from_this<TorvinCppNetworkClientImpl> {
public:
    virtual ~TorvinCppNetworkClientImpl() = default;
    virtual std::string getLogTitle() const = 0;
    // On the manager's work thread, with the thread's HTTP driver: prepares and starts the
    // transfer; false when it cannot (the client has then ended itself).
    virtual bool setup(Tavo::IHttpDriver& driver) = 0;
    virtual void onSuspend() {}
    // The work thread lets go of the client (its transfer is released there).
    virtual void onRemoved() {}
    // No HTTP driver was given, so no transfer can start: the client ends at once, with an error.
    virtual void onUnserved() = 0;

protected:
    std::recursive_mutex mMutex;
    std::string mReceiveBuffer;
};

// The portable core's HTTP machinery: one work thread (a pool task) that owns the platform's HTTP
// driver (certificates always verified), prepares the clients handed to it, moves their transfers
// forward and lets go of the clients that ended. With no transfer it sleeps until a client arrives.
class TorvinCppNetworkClientManager : public BaseInternal::TorvinCppComponent {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.cpp.networkclientmanager";
    using DriverFactory = std::function<std::unique_ptr<Tavo::IHttpDriver>()>;

    // The driver comes from the program's assembly, given here or through setDriverFactory (the
    // core gives its network's factory at start); without one no client is served.
    explicit TorvinCppNetworkClientManager(DriverFactory factory = nullptr);
    // For the work thread's next start.
    void setDriverFactory(DriverFactory factory);
    ~TorvinCppNetworkClientManager() override;
    // The registered manager, used without a type test.
    static std::shared_ptr<TorvinCppNetworkClientManager> getComponent();

    void restore() override { startWorkThread(); }
    // Tells every client in flight that the application goes to the background.
    void suspend() override;
    // The work thread (and the HTTP driver it owns) ends with the core's components.
    void teardown() override { endWork(); }

    // Starts the work thread when it doesn't run yet.
    void addClient(const std::shared_ptr<TorvinCppNetworkClientImpl>& client);
    void removeClient(const std::shared_ptr<TorvinCppNetworkClientImpl>& client);
    void startWorkThread();
    // Ends the work thread after its current pass (its clients are let go without a call).
    void stopWorkThread();
    // The same, and waits for the thread to have ended (not from the work thread itself).
    void endWork();
    bool isRunning() const { return mRunning; }

private:
    void runLoop(const std::shared_ptr<TorvinCppTask>* task);

    DriverFactory mFactory;
    std::recursive_mutex mMutex;
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> mClients;
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> mClientsToAdd;
    std::set<std::shared_ptr<TorvinCppNetworkClientImpl>> mClientsToRemove;
    std::mutex mConditionMutex;
    std::condition_variable mCondition;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStopRequested{false};
    std::shared_ptr<TorvinCppTask> mWorkTask;
};

} // namespace QZ::Torvin::Base
