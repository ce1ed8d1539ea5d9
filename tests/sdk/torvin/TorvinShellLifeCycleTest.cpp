#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../../TavoAppFramework/app/AppTestDoubles.h"
#include "TorvinTestSupport.h"
#include "platform/linux/shell/LinuxAppDelegate.h"
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/shell/TorvinShellHost.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {
namespace {

// The SDK's "live" configuration in a scratch folder, on a network that is always reachable.
TorvinCoreSettings LiveSettings(const TorvinTest::ScratchFolder& scratch)
{
    TorvinCoreSettings settings;
    settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
    settings.configurationName = "live";
    settings.application = TorvinTest::TestApplication(scratch.Path());
    settings.keychainFolder = scratch.Path() + "/Keychain";
    auto route = std::make_shared<std::atomic<int>>(2);
    settings.network.reachabilityFactory = [route] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(route); };
    return settings;
}

// A host installs its settings for the whole process, and its core points the keychain at its
// folder: both outlive the host. A core that a later test makes on first use (a fixture's
// teardown asking for the current core) would then write its keychain into a scratch folder
// already removed, making it again. Each test here leaves the process's settings as it found them.
class TorvinShellLifeCycleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TorvinBase::configure(TorvinCoreSettings());
        TorvinKeychainWrapper::setFolder(std::string());
    }
};

// The shell's own delegate drives the SDK through the app driver's listener lists.
TEST_F(TorvinShellLifeCycleTest, TheShellsEventsReachTheSdksObservers)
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
TEST_F(TorvinShellLifeCycleTest, TheHostRunsTheSdkFromLaunchToTheProgramsEnd)
{
    TorvinTest::ScratchFolder scratch;
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    auto app = TavoTest::MakeRecordingApp(shell, registry, scratch.Path());
    app->Timing().loadingThreadAutoStart = false;
    Tavo::AppDriver* driver = app->GetAppDriver();
    auto delegate = std::make_unique<Tavo::LinuxAppDelegate>(*app, *driver, shell);

    TorvinCoreSettings settings = LiveSettings(scratch);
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

// The program's wipe through its host, launched or never launched (a player without usage
// consent): the SDK's core hears that the application ends, the SDK's own documents, cache and
// temp folders are emptied, the program's files beside them stay, and the process's end gets
// status 0.
TEST_F(TorvinShellLifeCycleTest, TheHostsWipeEmptiesTheSdksFoldersOnlyAndEndsTheSdk)
{
    for (const bool launched : {true, false}) {
        SCOPED_TRACE(launched ? "launched" : "never launched");
        TorvinTest::ScratchFolder scratch;
        TorvinCoreSettings settings = LiveSettings(scratch);
        const std::filesystem::path documents = settings.application.documentsFolder;
        const std::filesystem::path caches = settings.application.cachesFolder;
        {
            TorvinShellHost host(settings, nullptr);
            ASSERT_TRUE(host.core());
            if (launched)
                host.launch();
            const std::vector<std::filesystem::path> sdkFiles = {documents / "Torvin/live/ids.json",
                                                                 caches / "Torvin/live/reply.bin",
                                                                 caches / "Torvin/live/temp/part.tmp"};
            for (const std::filesystem::path& file : sdkFiles) {
                std::filesystem::create_directories(file.parent_path());
                std::ofstream(file) << "x";
            }
            std::ofstream(documents / "player.dat") << "kept";
            int ended = -1;
            ASSERT_TRUE(host.wipeAllDataAndForceTerminate([&ended](int status) { ended = status; }));
            EXPECT_EQ(ended, 0);
            for (const std::filesystem::path& file : sdkFiles)
                EXPECT_FALSE(std::filesystem::exists(file)) << file;
            EXPECT_TRUE(std::filesystem::exists(documents / "player.dat"));
            // The core went down with the wipe: the host's own end does nothing more.
            EXPECT_EQ(host.frame(), 0);
        }
        // A launched core is gone with its end; one never launched waits for its owner, as at
        // any program's end.
        if (launched)
            EXPECT_EQ(TorvinBase::getInstance(), nullptr);
        TorvinBase::destroyCurrent();
    }
}

// What the SDK writes while a program runs it through its host, from the core's creation on:
// a host never launched (a player without usage consent) asks its core nothing and ends it
// without telling it of an end; a first launch and its end find nothing kept yet without taking
// that for a failure. The SDK writes each misuse or failure as a line of its own.
TEST_F(TorvinShellLifeCycleTest, TheHostUsesTheSdkWithoutAMisuseLaunchedOrNot)
{
    for (const bool launched : {false, true}) {
        SCOPED_TRACE(launched ? "launched" : "never launched");
        std::vector<std::string> lines;
        TorvinLogImpl::getComponent().resetForTesting();
        TorvinLogImpl::getComponent().setSystemSink([&](const std::string& line) { lines.push_back(line); });
        TorvinTest::ScratchFolder scratch;
        {
            TorvinShellHost host(LiveSettings(scratch), nullptr);
            ASSERT_TRUE(host.core());
            EXPECT_FALSE(host.isLaunched());
            if (launched)
                host.launch();
            EXPECT_EQ(host.isLaunched(), launched);
            host.postTrackingNow();
            if (!launched)
                EXPECT_TRUE(host.isTrackingSettled());
            host.frame();
            host.terminate();
            EXPECT_FALSE(host.isLaunched());
            // A launched core went down with its end; one never launched waits for its owner.
            EXPECT_EQ(TorvinBase::getInstance() == nullptr, launched);
        }
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("TVN_FATAL"), std::string::npos) << line;
            EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        }
        TorvinBase::destroyCurrent();
        TorvinLogImpl::getComponent().resetForTesting();
    }
}

} // namespace
} // namespace QZ::Torvin
