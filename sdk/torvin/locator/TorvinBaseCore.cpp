#include "sdk/torvin/base/TorvinBaseCore.h"

#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "sdk/torvin/core/TorvinCppComponentManager.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/notifications/TorvinLocalNotifications.h"
#include "sdk/torvin/push/TorvinPushKVL.h"
#include "sdk/torvin/telemetry/TorvinOperationalTelemetryDispatch.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"
#include "TorvinBuildSettings.h"
#include "sdk/torvin/base/TorvinBuildDate.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/push/TorvinPushSettings.h"

namespace QZ::Torvin {

namespace {

struct CoreSlot {
    std::recursive_mutex mutex;
    std::unique_ptr<TorvinBaseCore> current;
    // A destroyed core stays alive until the next one replaces it: callers may still be
    // inside it when it destroys itself.
    std::unique_ptr<TorvinBaseCore> retired;
    bool destroyed = false;
    TorvinCoreSettings settings;
};

CoreSlot& Slot()
{
    static CoreSlot* slot = new CoreSlot();
    return *slot;
}

} // namespace

std::string TorvinBase::configurationToName(int configuration)
{
    switch (configuration) {
    case 1: return "int";
    case 2: return "stage";
    case 3: return "live";
    case 4: return "custom";
    case 5: return "manual";
    default: return "unknown";
    }
}

int TorvinBase::configurationFromName(const std::string& name)
{
    for (int c = 1; c <= 5; ++c)
        if (name == configurationToName(c))
            return c;
    return 0;
}

TorvinBaseCore::TorvinBaseCore(TorvinCoreSettings settings)
    : mSettings(std::make_unique<TorvinCoreSettings>(std::move(settings)))
{
    TorvinWrite(kTorvinLogInfo, "TORVIN", std::string("TORVIN VERSION ") + TorvinBase::kVersion + " (Build " + TorvinBase::kBuild + ")");
    TorvinWrite(kTorvinLogInfo, "TORVIN",
                std::string("BUILD DATE: ") + TavoBuild::kTorvinBuildDate + ", " + TavoBuild::kTorvinBuildTime);
    // The program names the environment, or leaves it to the build's setting.
    const std::string configurationName = mSettings->configurationName.empty()
                                              ? std::string(TavoBuild::kTorvinConfiguration)
                                              : mSettings->configurationName;
    const int configuration = TorvinBase::configurationFromName(configurationName);
    if (configuration == 1 || configuration == 2 || configuration == 3 || configuration == 5) {
        mConfiguration = configuration;
    } else {
        TorvinWrite(kTorvinLogWarn, this, "Cannot find valid TorvinConfiguration from main info plist");
        mConfiguration = 3;
    }
    TorvinLogImpl::getComponent().connectToCore(mSettings->log, mConfiguration);
    if (!mSettings->keychainFolder.empty())
        TorvinKeychainWrapper::setFolder(mSettings->keychainFolder);

    mLifeCycle = std::make_shared<TorvinApplicationLifeCycleImpl>(this);
    mEnvironment = std::make_shared<TorvinApplicationEnvironment>(mSettings->application,
                                                                  TorvinBase::configurationToName(mConfiguration));
    mPersistence =
        std::make_shared<TorvinPersistenceServiceImpl>(mEnvironment.get(), &mMainLoop, mSettings->keychainAccessGroup);
    mNetwork = std::make_shared<TorvinNetworkImpl>(mSettings->network, &mMainLoop);
    // The portable core's HTTP clients use the driver the program gave the network.
    if (std::shared_ptr<Base::TorvinCppNetworkClientManager> clients = Base::TorvinCppNetworkClientManager::getComponent())
        clients->setDriverFactory(mSettings->network.driverFactory);
    mEnvironment->setPersistenceService(mPersistence.get());
    mEnvironment->setNetwork(mNetwork.get());

    // The log is a process-wide object; the registry holds a stand-in with its id so that the
    // order of the built-in components stays whole. While the SDK runs, it keeps a log file
    // below its size limit: checked at once, then every check interval on the main loop; the
    // checks stop while the application is in the background.
    class LogComponent : public TorvinComponent {
    public:
        explicit LogComponent(TorvinRunLoop& loop) : mLoop(loop) {}
        ~LogComponent() override { stopGuardTimer(); }
        std::string getComponentId() const override { return "com.qz.torvin.log"; }
        void setup() override { startGuardTimer(); }
        void suspend() override { stopGuardTimer(); }
        void resume() override { startGuardTimer(); }
        void teardown() override { stopGuardTimer(); }

    private:
        void startGuardTimer()
        {
            stopGuardTimer();
            TorvinLogImpl& log = TorvinLogImpl::getComponent();
            if (!log.hasFile())
                return;
            log.checkFileSize();
            const auto interval = std::chrono::duration_cast<TorvinRunLoop::Clock::duration>(
                std::chrono::duration<double>(log.fileCheckIntervalSeconds()));
            mTimer = mLoop.schedule(interval, [this] { startGuardTimer(); });
        }
        void stopGuardTimer()
        {
            if (mTimer)
                mLoop.cancel(*mTimer);
            mTimer.reset();
        }
        TorvinRunLoop& mLoop;
        std::optional<TorvinRunLoop::TimerId> mTimer;
    };
    // The Corvane components follow the network in their order.
    mManager.registerComponent(mEnvironment, TorvinApplicationEnvironment::kComponentId);
    mManager.registerComponent(std::make_shared<LogComponent>(mMainLoop), "com.qz.torvin.log");
    mManager.registerComponent(mLifeCycle, TorvinApplicationLifeCycleImpl::kComponentId);
    mManager.registerComponent(mPersistence, TorvinPersistenceServiceImpl::kComponentId);
    mManager.registerComponent(mNetwork, TorvinNetworkImpl::kComponentId);
    mManager.registerComponent(std::make_shared<TorvinCorvaneIdManagerImpl>(this), TorvinCorvaneIdManagerImpl::kComponentId);
    mManager.registerComponent(std::make_shared<TorvinCorvaneEnvironmentImpl>(this, mSettings->corvane),
                               TorvinCorvaneEnvironmentImpl::kComponentId);
    mManager.registerComponent(std::make_shared<TorvinCorvaneNetworkImpl>(this), TorvinCorvaneGateway::kComponentId);
    mManager.registerComponent(std::make_shared<TorvinLocalNotificationsImpl>(this, mSettings->notificationCenter),
                               TorvinLocalNotificationsImpl::kComponentId);
    auto telemetry = std::make_shared<TorvinOperationalTelemetryDispatchImpl>();
    mNetwork->setTelemetry(telemetry);
    mManager.registerComponent(telemetry, TorvinOperationalTelemetryDispatchImpl::kComponentId);
    // The push component is the first of the components that join after the built-in ones.
    TorvinPushSettings push = mSettings->push;
    if (!push.apiKey && *TavoBuild::kTorvinPushApiKey)
        push.apiKey = TavoBuild::kTorvinPushApiKey;
    if (!push.apiSecret && *TavoBuild::kTorvinPushApiSecret)
        push.apiSecret = TavoBuild::kTorvinPushApiSecret;
    mManager.registerComponent(std::make_shared<TorvinPushKVLImpl>(this, std::move(push)), TorvinPushKVLImpl::kComponentId);
    RegisterTorvinTrackingComponents(this);
    // The portable core's components join through their wrappers.
    Base::TorvinCppComponentManager::getInstance().registerWithNativeRegistry(mManager);
}

TorvinBaseCore::~TorvinBaseCore()
{
    // Tracking work queued before the core went (a restore, a post) reads the persistence and
    // the environment; it finishes before they do.
    TorvinTrackingThreadManager::drainShared();
    if (mNetwork)
        mNetwork->stopWork();
    // The portable core's components outlive this core (they are the process's): their work
    // thread, and the HTTP driver this core gave it, end with the core all the same.
    if (std::shared_ptr<Base::TorvinCppNetworkClientManager> clients =
            Base::TorvinCppNetworkClientManager::getComponent())
        clients->endWork();
}

TorvinBaseCore* TorvinBaseCore::activeValidate()
{
    switch (mState) {
    case kCreated:
        TorvinWrite(kTorvinLogFatal, this, "Accessing component before setup, call setupTorvin() explicitly to activate it.");
        return nullptr;
    case kTornDown:
        TorvinWrite(kTorvinLogFatal, this, "Accessing comopnent after tear down, call setupTorvin() explicitly again to activate it.");
        return nullptr;
    case kDestroyed:
        TorvinWrite(kTorvinLogFatal, this,
                    "Accessing component when it is being tore down,uninitialization code need reference other "
                    "component should be in cleanup instead of teardown.");
        return nullptr;
    default: return this;
    }
}

void TorvinBaseCore::setUpComponents()
{
    mManager.setup();
    TorvinNotificationCenter::defaultCenter().post(kSetupFinishedNotification);
    mManager.restore();
}

void TorvinBaseCore::onApplicationLaunchWithOptions(const TorvinLaunchOptions&)
{
    if (mState != kCreated)
        return;
    mManager.setup();
    mState = kLaunched;
    TorvinNotificationCenter::defaultCenter().post(kSetupFinishedNotification);
    mManager.restore();
}

void TorvinBaseCore::setup()
{
    TorvinWrite(kTorvinLogAll, this, "setup called...");
    switch (mState) {
    case kCreated:
    case kTornDown:
        mManager.setup();
        mState = kSetUp;
        TorvinNotificationCenter::defaultCenter().post(kSetupFinishedNotification);
        mManager.restore();
        break;
    case kLaunched: mState = kSetUp; break;
    default: TorvinWrite(kTorvinLogFatal, this, "Multiple setupTorvin() calls without teardownTorvin()."); break;
    }
}

void TorvinBaseCore::teardown()
{
    TorvinWrite(kTorvinLogAll, this, "teardown called...");
    switch (mState) {
    case kCreated:
    case kLaunched: TorvinWrite(kTorvinLogFatal, this, "Cannot teardownTorvin() before setupTorvin()."); break;
    case kSetUp:
        // Components still reach each other during cleanup; during teardown they can't.
        mManager.cleanup();
        mState = kTornDown;
        mManager.teardown();
        break;
    case kQuitting:
        // The application ended while explicitly set up: the components go down now.
        mManager.cleanup();
        mState = kDestroyed;
        mManager.teardown();
        destroy();
        break;
    default: TorvinWrite(kTorvinLogFatal, this, "Multiple teardownTorvin() calls without setupTorvin()."); break;
    }
}

void TorvinBaseCore::onApplicationTerminate()
{
    switch (mState) {
    case kCreated: TorvinWrite(kTorvinLogFatal, this, "No app start before app quit, something must be wrong."); break;
    case kLaunched:
        mManager.cleanup();
        mState = kDestroyed;
        mManager.teardown();
        destroy();
        break;
    case kSetUp: mState = kQuitting; break;
    case kTornDown: break;
    default: TorvinWrite(kTorvinLogFatal, this, "Double app quit, something must be wrong."); break;
    }
}

void TorvinBaseCore::onApplicationBackground()
{
    if (isActive())
        mManager.suspend();
}

void TorvinBaseCore::onApplicationForeground()
{
    if (isActive())
        mManager.resume();
}

void TorvinBaseCore::restartWithConfiguration(int configuration)
{
    TorvinWrite(kTorvinLogAll, this, "restartWithConfiguration called...");
    if (configuration <= 0 || configuration > 4)
        return;
    switch (mState) {
    case kLaunched:
    case kSetUp:
        mManager.cleanup();
        mManager.teardown();
        mConfiguration = configuration;
        setUpComponents();
        break;
    case kQuitting: TorvinWrite(kTorvinLogFatal, this, "Cannot restart Torvin when app is quiting"); break;
    default: TorvinWrite(kTorvinLogFatal, this, "Should not happen, getInstance should ensure active instance"); break;
    }
}

void TorvinBaseCore::destroy()
{
    CoreSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    if (slot.current.get() == this)
        slot.retired = std::move(slot.current);
    slot.destroyed = true;
    TorvinLogImpl::getComponent().disconnectFromCore();
}

TorvinBaseCore* TorvinBase::getInstance()
{
    CoreSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    if (slot.current)
        return slot.current.get();
    if (slot.destroyed)
        return nullptr;
    slot.current = std::make_unique<TorvinBaseCore>(slot.settings);
    return slot.current.get();
}

void TorvinBase::configure(TorvinCoreSettings settings)
{
    CoreSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    slot.settings = std::move(settings);
}

void TorvinBase::injectCore(std::unique_ptr<TorvinBaseCore> core)
{
    destroyCurrent();
    CoreSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    slot.current = std::move(core);
    slot.destroyed = false;
}

void TorvinBase::revive()
{
    CoreSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    slot.destroyed = false;
}

void TorvinBase::destroyCurrent()
{
    CoreSlot& slot = Slot();
    std::unique_ptr<TorvinBaseCore> current;
    std::unique_ptr<TorvinBaseCore> retired;
    {
        std::lock_guard<std::recursive_mutex> lock(slot.mutex);
        current = std::move(slot.current);
        retired = std::move(slot.retired);
        // While the old core dies, work still running on the tracking worker sees no core
        // rather than creating a new one.
        slot.destroyed = true;
    }
    // Out of the lock: the worker may be waiting on it inside the core's drain.
    current.reset();
    retired.reset();
    // No core is left: the tracking worker ends with them, even when a post whose completion went
    // with the network still counts as a use, and so do the portable core's idle threads.
    TorvinTrackingThreadManager::shutdownShared();
    Base::TorvinCppThreadPool::getInstance().endIdleThreads();
    std::lock_guard<std::recursive_mutex> lock(slot.mutex);
    slot.destroyed = false;
}

void TorvinBase::setupTorvin()
{
    TorvinWrite(kTorvinLogAll, "TorvinBase", "setupTorvin called...");
    if (TorvinBaseCore* core = getInstance())
        core->setup();
}

void TorvinBase::teardownTorvin()
{
    TorvinWrite(kTorvinLogAll, "TorvinBase", "teardownTorvin called...");
    if (TorvinBaseCore* core = getInstance())
        core->teardown();
}

void TorvinBase::registerComponent(std::shared_ptr<TorvinComponent> component, const std::string& componentId)
{
    if (TorvinBaseCore* core = getInstance())
        core->componentManager().registerComponent(std::move(component), componentId);
}

std::shared_ptr<TorvinComponent> TorvinBase::getComponent(const std::string& componentId)
{
    TorvinBaseCore* core = getInstance();
    core = core ? core->activeValidate() : nullptr;
    return core ? core->componentManager().getComponent(componentId) : nullptr;
}

std::vector<std::shared_ptr<TorvinComponent>> TorvinBase::getComponentList(const std::string& prefix)
{
    TorvinBaseCore* core = getInstance();
    core = core ? core->activeValidate() : nullptr;
    return core ? core->componentManager().getComponentList(prefix) : std::vector<std::shared_ptr<TorvinComponent>>();
}

int TorvinBase::getConfiguration()
{
    TorvinBaseCore* core = getInstance();
    return core ? core->configuration() : 0;
}

void TorvinBase::restartWithConfiguration(int configuration)
{
    const std::string bar(70, '>');
    TorvinWrite(kTorvinLogError, "TorvinBase",
                bar + "\n \n \nrestartWithConfiguration should not be used in an integration. This function is for QA "
                      "testing purposes.\n \n \n" + bar);
    TorvinBaseCore* core = getInstance();
    if (core && core->activeValidate())
        core->restartWithConfiguration(configuration);
}

int TorvinBase::runMainLoop()
{
    TorvinBaseCore* core = getInstance();
    return core ? core->mainRunLoop().runPending() : 0;
}

} // namespace QZ::Torvin
