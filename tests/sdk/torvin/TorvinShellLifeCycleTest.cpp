#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "../../TavoAppFramework/app/AppTestDoubles.h"
#include "TorvinTestSupport.h"
#include "platform/linux/LinuxAppDelegate.h"
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"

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

} // namespace
} // namespace QZ::Torvin
