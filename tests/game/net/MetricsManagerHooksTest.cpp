/*
 * Tests what a MetricsManager attaches itself to and what it leaves when it is destroyed: the
 * notification manager, the app driver's link and background events, the HTTP driver's status
 * listeners, and the tracker from the installed factory. The doubles keep their listeners in
 * public containers, so the test can count them before, during and after the manager's life. The
 * second test lets one manager write a state file and another read it, as two runs of the program
 * would.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "../../TavoAppFramework/app/AppTestDoubles.h"
#include "TavoAppFramework/app/NotificationManager.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/ExternalTrackingInterface.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/MetricsManager.h"
#include "tests/support/UsageAnswerScope.h"

namespace {

// What the attribution tracker was told.
struct HookTracker : Tavo::ExternalTrackingInterface {
    // Not owned. The factory sets it before handing the tracker over, because the methods below
    // write through it at once.
    std::vector<std::string>* log = nullptr;
    void TrackInstall(bool installed) override { log->push_back(std::string("install ") + (installed ? "1" : "0")); }
    void TrackVisit(bool) override { log->push_back("visit"); }
    void TrackFacebookConnect() override { log->push_back("connect"); }
    void TrackTutorialComplete() override { log->push_back("tutorial"); }
    void TrackPurchase(const std::string&, double) override { log->push_back("purchase"); }
    void SetUserId(const std::string& id) override { log->push_back("user " + id); }
    void SetFacebookAppId(const std::string& id) override { log->push_back("app " + id); }
};

struct HookNotifications : Tavo::NotificationManager {
    // A set, so joining twice would still count as one entry; the HTTP double keeps a vector,
    // where a repeat would show.
    std::set<Tavo::NotificationListener*> listeners;
    bool AreNotificationsEnabled() const override { return true; }
    void ScheduleLocalNotification(const Tavo::StructuredData&) override {}
    void CancelLocalNotification(const std::string&) override {}
    void CancelLocalNotificationsFromSource(const std::string&) override {}
    void CancelAllLocalNotifications() override {}
    void GetScheduledLocalNotifications(std::vector<Tavo::StructuredData>&) const override {}
    void RegisterForRemoteNotifications() override {}
    void UnregisterForRemoteNotifications() override {}
    void AddListener(Tavo::NotificationListener* l) override { listeners.insert(l); }
    void RemoveListener(Tavo::NotificationListener* l) override { listeners.erase(l); }
    int32_t GetScheduledCount() const override { return 0; }
};

struct HookHttpDriver : Tavo::IHttpDriver {
    std::vector<INetworkStatusListener*> listeners;
    void Update() override {}
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string&, std::size_t) override
    {
        return nullptr;
    }
    NetworkStatus GetNetworkStatus() const override { return ReachableViaWiFi; }
    void AddNetworkStatusListener(INetworkStatusListener* l) override { listeners.push_back(l); }
    // Removes every equal entry, so one call is enough even if a listener had been added more than
    // once.
    void RemoveNetworkStatusListener(INetworkStatusListener* l) override { std::erase(listeners, l); }
};

TEST(MetricsManagerHooksTest, ConstructionJoinsTheNotificationsTheAppDriverAndMakesItsTracker)
{
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    // The process id in the folder name keeps test processes that run at the same time apart.
    const std::string root = (std::filesystem::temp_directory_path() / ("metrics_hooks_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(root);
    auto app = TavoTest::MakeRecordingApp(shell, registry, root);
    HookNotifications notifications;
    Tavo::NotificationManager::SetInstance(&notifications);
    std::vector<std::string> log;
    // Installed before the manager exists, because the manager calls it while it is being
    // constructed and passes the default user name. The lambda refers to the local log, so it must
    // not stay installed beyond this test.
    Tavo::MetricsManager::SetTrackerFactory([&log](const std::string& userId) {
        auto tracker = std::make_unique<HookTracker>();
        tracker->log = &log;
        log.push_back("made for " + userId);
        return tracker;
    });
    HookHttpDriver http;  // outlives the manager, as the application's driver does
    {
        Tavo::MetricsManager metrics;
        // Taking the factory away affects managers made later, such as the second one below. The
        // tracker already made stays in use, as the app id call shows.
        Tavo::MetricsManager::SetTrackerFactory(nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"made for _DEFAULTUSER_"}));
        metrics.SetAttributionAppId("fb-77");
        EXPECT_EQ(log.back(), "app fb-77");
        ASSERT_EQ(notifications.listeners.size(), 1u);

        // A start from a notification, then from a link of the app's own scheme.
        Tavo::StructuredData info;
        info.BeginObject();
        info.BeginArray("sst");
        info.AddString(nullptr, "promo");
        info.EndArray();
        info.EndObject();
        (*notifications.listeners.begin())->OnLaunchRemoteNotification(info);
        EXPECT_EQ(metrics.GetLaunchSourceType(), "PN");
        metrics.SetAppUrlScheme("com.vexlin.krusp");
        // The scheme has to be set first, for the link is matched against it. Fire returns true
        // because the manager took the link, and st=mail replaces the earlier "PN" with "mail".
        EXPECT_TRUE(app->GetAppDriver()->mOpenUrlListeners.Fire(TavoURL("com.vexlin.krusp://open?st=mail")));
        EXPECT_EQ(metrics.GetLaunchSourceType(), "mail");
        // Entering the background clears it.
        app->GetAppDriver()->mBackgroundListeners.Fire();
        EXPECT_EQ(metrics.GetLaunchSourceType(), "");

        metrics.ListenToNetworkStatus(&http);
        // Joining the same driver again adds no second entry, and the null driver below leaves the
        // existing one in place.
        metrics.ListenToNetworkStatus(&http);
        EXPECT_EQ(http.listeners.size(), 1u);
        metrics.ListenToNetworkStatus(nullptr);
        EXPECT_EQ(http.listeners.size(), 1u);
        {
            // This manager adds its own entry, making two; its destructor takes away that entry
            // and not the outer manager's.
            Tavo::MetricsManager second;
            second.ListenToNetworkStatus(&http);
            EXPECT_EQ(http.listeners.size(), 2u);
        }
        EXPECT_EQ(http.listeners.size(), 1u);
        // One more repeat just before destruction; the list must still be empty afterwards.
        metrics.ListenToNetworkStatus(&http);
    }
    // Gone: no listener, no handler is left behind.
    EXPECT_TRUE(notifications.listeners.empty());
    EXPECT_TRUE(http.listeners.empty());
    // The link that was taken before now finds no handler, so Fire returns false.
    EXPECT_FALSE(app->GetAppDriver()->mOpenUrlListeners.Fire(TavoURL("com.vexlin.krusp://open?st=mail")));
    Tavo::NotificationManager::SetInstance(nullptr);
    app.reset();
    std::filesystem::remove_all(root);
}

TEST(MetricsManagerHooksTest, TheStateFileIsWrittenOnceAndRestoredByTheNextRun)
{
    // Holds the usage consent for this test; without it CreateUnsampledReport returns null and the
    // report could not be filled.
    Tavo::test::UsageAnswerScope given;
    const std::string folder = (std::filesystem::temp_directory_path() / ("metrics_state_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/MetricsCache";
    double key = 0.0;
    {
        Tavo::MetricsManager first;
        first.SetSamplingKey(0.125);
        // No file exists yet, so nothing is restored, but the call writes a first one.
        EXPECT_EQ(first.RestoreState(path), 0u);
        EXPECT_TRUE(std::filesystem::exists(path));
        first.CreateUnsampledReport("Tutorial", "1.0");
        first.AddLaunchInfo();
        first.SubmitReport();  // no network service: it stays queued
        // Read back from the manager, so the comparison below is with the key it really held when
        // it wrote the file.
        key = first.GetSamplingKey();
    }
    {
        // The first manager is destroyed by now, so what this one knows comes from the file.
        Tavo::MetricsManager second;
        EXPECT_GT(second.RestoreState(path), 0u);
        EXPECT_EQ(second.GetSamplingKey(), key);
        EXPECT_EQ(second.GetQueuedReports().size(), 1u);
        EXPECT_FALSE(second.GetLastClientVersion().empty());
    }
    // The manager writes its state as it goes: the folder is removed once none is left.
    std::filesystem::remove_all(folder);
}

} // namespace
