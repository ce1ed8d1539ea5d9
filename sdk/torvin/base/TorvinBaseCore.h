#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/base/TorvinComponentManager.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"

namespace QZ::Torvin {

class TorvinPersistenceServiceImpl;
class TorvinNetworkImpl;
// What the core reads at start (locator/TorvinCoreSettings.h): the settings of the topics above
// this one, which the core's making (locator/) hands each component.
struct TorvinCoreSettings;

// The SDK's spine: knows the configuration, makes the built-in components, keeps them in the
// component manager and drives their life cycle. Components run on the owner's thread, which
// drains the core's main run loop (network results, save timers, notifications) every frame.
class TorvinBaseCore : public TorvinApplicationLifecycleObserver, public TorvinLogSource {
public:
    enum State : int { kCreated = 0, kLaunched = 1, kSetUp = 2, kTornDown = 3, kQuitting = 4, kDestroyed = 5 };
    static constexpr const char* kSetupFinishedNotification = "torvin.notification.componentIndependentSetupFinished";

    explicit TorvinBaseCore(TorvinCoreSettings settings);
    ~TorvinBaseCore() override;
    std::string getLogSourceTitle() const override { return "TORVIN"; }

    void setup();
    void teardown();
    void restartWithConfiguration(int configuration);
    bool isActive() const { return mState == kLaunched || mState == kSetUp; }
    // The core when it may be used; else null, with a fatal line saying why.
    TorvinBaseCore* activeValidate();
    State state() const { return mState; }

    void onApplicationLaunchWithOptions(const TorvinLaunchOptions& options) override;
    void onApplicationBackground() override;
    void onApplicationForeground() override;
    void onApplicationTerminate() override;

    TorvinComponentManager& componentManager() { return mManager; }
    int configuration() const { return mConfiguration; }
    TorvinRunLoop& mainRunLoop() { return mMainLoop; }
    TorvinApplicationEnvironment* applicationEnvironment() { return mEnvironment.get(); }
    TorvinApplicationLifeCycleImpl* applicationLifecycle() { return mLifeCycle.get(); }
    TorvinPersistenceServiceImpl* persistenceService() { return mPersistence.get(); }
    TorvinNetworkImpl* network() { return mNetwork.get(); }

private:
    void destroy();
    void setUpComponents();

    std::unique_ptr<TorvinCoreSettings> mSettings;
    State mState = kCreated;
    int mConfiguration = 3;
    TorvinRunLoop mMainLoop;
    TorvinComponentManager mManager;
    std::shared_ptr<TorvinApplicationEnvironment> mEnvironment;
    std::shared_ptr<TorvinApplicationLifeCycleImpl> mLifeCycle;
    std::shared_ptr<TorvinPersistenceServiceImpl> mPersistence;
    std::shared_ptr<TorvinNetworkImpl> mNetwork;
};

// The facade the game, the bridges and the components use.
class TorvinBase {
public:
    static constexpr const char* kVersion = "1.62.0.7";
    static constexpr const char* kBuild = "1.62.0.7.0507";

    // The current core; made with the installed settings on first use, none once destroyed.
    static TorvinBaseCore* getInstance();
    // Settings for the core made on first use (call before anything reaches the SDK).
    static void configure(TorvinCoreSettings settings);
    // Test hooks: make the given core current (clearing the destroyed flag), or let the next
    // getInstance make a new one.
    static void injectCore(std::unique_ptr<TorvinBaseCore> core);
    static void revive();
    static void destroyCurrent();

    static void setupTorvin();
    static void teardownTorvin();
    static void registerComponent(std::shared_ptr<TorvinComponent> component, const std::string& componentId);
    static std::shared_ptr<TorvinComponent> getComponent(const std::string& componentId);
    static std::vector<std::shared_ptr<TorvinComponent>> getComponentList(const std::string& prefix);
    static int getConfiguration();
    // For QA only.
    static void restartWithConfiguration(int configuration);
    // The owner's frame hook: runs the SDK's results and timers that are due.
    static int runMainLoop();

    static std::string configurationToName(int configuration);
    static int configurationFromName(const std::string& name);
};

} // namespace QZ::Torvin
