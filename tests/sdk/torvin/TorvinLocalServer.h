#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {

inline constexpr const char* kDirectorPath = "/director/api/iphone/getDirectionByBundle";
inline constexpr const char* kDeviceIdPath = "/user/api/iphone/getDeviceID";
inline constexpr const char* kValidatePath = "/user/api/iphone/validateDeviceID";
inline constexpr const char* kAnonymousPath = "/user/api/iphone/getAnonUid";

// A whole SDK core against the local game server, which serves the director and the user
// service on loopback.
class TorvinLocalServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinLogImpl::getComponent().resetForTesting();
        TorvinLogImpl::getComponent().setSystemSink([this](const std::string& line) { mLines.Add(line); });
        std::string error;
        ASSERT_TRUE(mServer.Start(error)) << error;
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification, nullptr,
            [this](const TorvinNotification& n) { mFinished.push_back(n.userInfo); });
    }
    void TearDown() override
    {
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        if (TorvinBaseCore* core = TorvinBase::getInstance())
            core->applicationLifecycle()->notifyApplicationTerminate();
        TorvinBase::destroyCurrent();
        TorvinKeychainWrapper::setFolder(std::string());
        mServer.Stop();
        TorvinLogImpl::getComponent().resetForTesting();
    }

    // A core over the scratch folders (the same ones each time, as after a restart), launched.
    void Launch(const std::function<void(TorvinCoreSettings&)>& adjust = nullptr)
    {
        TorvinBase::destroyCurrent();
        TorvinCoreSettings settings;
        settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.configurationName = "live";
        settings.application = TorvinTest::TestApplication(mScratch.Path());
        settings.keychainFolder = mScratch.Path() + "/Keychain";
        settings.log.hasLevel = true;
        settings.log.level = kTorvinLogAll;
        settings.network.reachabilityFactory = [this] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute); };
        std::string root = mServer.Server().GetRootUrl();
        root.pop_back();  // the paths begin with "/"
        settings.corvane.liveDirectorUrl = root;
        if (adjust)
            adjust(settings);
        TorvinBase::injectCore(std::make_unique<TorvinBaseCore>(settings));
        mCore = TorvinBase::getInstance();
        mCore->applicationLifecycle()->notifyApplicationLaunch({});
    }
    bool PumpUntilFinished(std::size_t count = 1)
    {
        return TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] { return mFinished.size() >= count; });
    }
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> Environment() { return TorvinCorvaneEnvironmentImpl::getComponent(); }
    std::shared_ptr<TorvinCorvaneIdManagerImpl> Ids() { return TorvinCorvaneIdManagerImpl::getComponent(); }
    std::size_t Count(const char* path) { return mServer.Server().CountRequests(path); }
    bool Logged(const std::string& text) const { return mLines.Contains(text); }

    TorvinTest::ScratchFolder mScratch;
    TavoServer::LocalGameServer mServer{mScratch.Path() + "/server"};
    std::shared_ptr<std::atomic<int>> mRoute = std::make_shared<std::atomic<int>>(Tavo::IHttpDriver::ReachableViaWiFi);
    std::vector<TorvinUserInfo> mFinished;
    TorvinTest::LogLines mLines;
    TorvinBaseCore* mCore = nullptr;
};

} // namespace QZ::Torvin
