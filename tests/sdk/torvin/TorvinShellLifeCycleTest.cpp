#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "../../TavoAppFramework/app/AppTestDoubles.h"
#include "TorvinTestSupport.h"
#include "platform/linux/LinuxAppDelegate.h"
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/shell/TorvinShellHost.h"

namespace QZ::Torvin {
namespace {

// The shell's own delegate drives the SDK through the app driver's listener lists.
TEST(TorvinShellLifeCycleTest, TheShellsEventsReachTheSdksObservers)
{
    TorvinTest::ScratchFolder scratch;
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    auto app = TavoTest::MakeRecordingApp(shell, registry, scratch.Path());
    app->Timing().loadingThreadAutoStart = false;
    Tavo::AppDriver* driver = app->GetAppDriver();
    auto delegate = std::make_unique<Tavo::LinuxAppDelegate>(*app, *driver, shell);

    struct Core : TorvinApplicationLifecycleObserver {
        std::vector<std::string> heard;
        void onApplicationBackground() override { heard.push_back("core background"); }
        void onApplicationForeground() override { heard.push_back("core foreground"); }
    } core;
    struct Observer : TorvinApplicationLifecycleObserver {
        std::vector<std::string>* heard;
        void onApplicationBackground() override { heard->push_back("observer background"); }
        void onApplicationForeground() override { heard->push_back("observer foreground"); }
        void onApplicationActive() override { heard->push_back("observer active"); }
        void onApplicationInactive() override { heard->push_back("observer inactive"); }
    } observer;
    observer.heard = &core.heard;
    TorvinApplicationLifeCycleImpl lifeCycle(&core);
    lifeCycle.registerApplicationLifecycleObserver(&observer);
    lifeCycle.attachToAppDriver(driver);

    delegate->WillResignActive();
    delegate->DidEnterBackground();
    delegate->WillEnterForeground();
    delegate->DidBecomeActive();
    EXPECT_EQ(core.heard, (std::vector<std::string>{"observer inactive", "observer background", "core background",
                                                    "core foreground", "observer foreground", "observer active"}));
    // Switched off, the shell's events no longer reach the SDK.
    core.heard.clear();
    lifeCycle.useOSNotification(false);
    delegate->DidEnterBackground();
    EXPECT_TRUE(core.heard.empty());
    lifeCycle.useOSNotification(true);
    lifeCycle.attachToAppDriver(nullptr);
    delegate.reset();
}

// The program's host: the SDK launches with the program, is suspended and resumed by the
// shell's events, runs its main loop in the frame and goes down when the program ends.
TEST(TorvinShellLifeCycleTest, TheHostRunsTheSdkFromLaunchToTheProgramsEnd)
{
    TorvinTest::ScratchFolder scratch;
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    auto app = TavoTest::MakeRecordingApp(shell, registry, scratch.Path());
    app->Timing().loadingThreadAutoStart = false;
    Tavo::AppDriver* driver = app->GetAppDriver();
    auto delegate = std::make_unique<Tavo::LinuxAppDelegate>(*app, *driver, shell);

    TorvinCoreSettings settings;
    settings.configurationName = "live";
    settings.application = TorvinTest::TestApplication(scratch.Path());
    settings.keychainFolder = scratch.Path() + "/Keychain";
    auto route = std::make_shared<std::atomic<int>>(2);
    settings.network.reachabilityFactory = [route] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(route); };
    {
        TorvinShellHost host(settings, driver);
        ASSERT_TRUE(host.core());
        EXPECT_EQ(host.core()->state(), TorvinBaseCore::kCreated);
        host.launch();
        EXPECT_EQ(host.core()->state(), TorvinBaseCore::kLaunched);
        EXPECT_TRUE(std::filesystem::is_directory(scratch.Path() + "/Documents/Torvin/live"));
        EXPECT_EQ(host.core()->componentManager().stage(), TorvinComponentManager::kRunning);
        // The network's first status arrives through the main loop the frame runs.
        ASSERT_TRUE(TorvinTest::PumpUntil(host.core()->mainRunLoop(), [&] {
            host.frame();
            return host.core()->network()->getNetworkStatus() == kTorvinNetworkOk;
        }));
        delegate->WillResignActive();
        delegate->DidEnterBackground();
        EXPECT_EQ(host.core()->componentManager().stage(), TorvinComponentManager::kSuspended);
        delegate->WillEnterForeground();
        delegate->DidBecomeActive();
        EXPECT_EQ(host.core()->componentManager().stage(), TorvinComponentManager::kRunning);
    }
    // Gone with the program; the driver's events no longer reach it.
    EXPECT_EQ(TorvinBase::getInstance(), nullptr);
    delegate->DidEnterBackground();
    TorvinBase::destroyCurrent();
    delegate.reset();
}

} // namespace
} // namespace QZ::Torvin
