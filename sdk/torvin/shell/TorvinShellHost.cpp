#include "sdk/torvin/shell/TorvinShellHost.h"

#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"

namespace QZ::Torvin {

TorvinShellHost::TorvinShellHost(TorvinCoreSettings settings, Tavo::IAppDriver* driver)
{
    TorvinBase::configure(std::move(settings));
    mCore = TorvinBase::getInstance();
    if (mCore && driver)
        mCore->applicationLifecycle()->attachToAppDriver(driver);
}

TorvinShellHost::~TorvinShellHost()
{
    terminate();
}

void TorvinShellHost::launch(const std::string& openedByUrl)
{
    if (!mCore || mTerminated || mLaunched)
        return;
    mLaunched = true;
    TorvinLaunchOptions options;
    if (!openedByUrl.empty())
        options[kTorvinLaunchUrlKey] = openedByUrl;
    mCore->applicationLifecycle()->notifyApplicationLaunch(options);
}

int TorvinShellHost::frame()
{
    return mTerminated ? 0 : TorvinBase::runMainLoop();
}

void TorvinShellHost::postTrackingNow()
{
    if (!isLaunched())
        return;
    if (std::shared_ptr<TorvinTracking> tracking = TorvinTracking::getComponent())
        tracking->postQueuedNow();
}

bool TorvinShellHost::isTrackingSettled()
{
    if (!isLaunched())
        return true;
    std::shared_ptr<TorvinTracking> tracking = TorvinTracking::getComponent();
    return !tracking || tracking->isPostSettled();
}

bool TorvinShellHost::wipeAllDataAndForceTerminate(const std::function<void(int status)>& end)
{
    if (!mCore)
        return false;
    // Held here: the core's end, which the wipe tells first, may destroy the core. The core's own
    // manager is asked, as a core the program never launched (no usage consent) wipes too.
    const auto persistence = std::dynamic_pointer_cast<TorvinPersistenceServiceImpl>(
        mCore->componentManager().getComponent(TorvinPersistenceServiceImpl::kComponentId));
    if (!persistence)
        return false;
    persistence->wipeAllDataAndForceTerminate([this] { terminate(); }, end);
    return true;
}

void TorvinShellHost::terminate()
{
    if (!mCore || mTerminated)
        return;
    mTerminated = true;
    // The life-cycle component stops hearing the driver before the core goes.
    mCore->applicationLifecycle()->attachToAppDriver(nullptr);
    if (!mLaunched)
        return;
    mCore->applicationLifecycle()->notifyApplicationTerminate();
    // Set up explicitly, the core waits at termination for its owner's teardown.
    if (mCore->state() == TorvinBaseCore::kQuitting)
        mCore->teardown();
}

} // namespace QZ::Torvin
