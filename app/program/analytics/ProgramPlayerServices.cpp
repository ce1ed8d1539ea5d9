#include "app/program/analytics/ProgramPlayerServices.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/program/base/ProgramHttpDriver.h"
#include "app/program/analytics/ProgramTracking.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/net/URLManager.h"
#include "sdk/torvin/shell/TorvinShellHost.h"
#include "sdk/torvin/shell/TorvinShellNotificationCenter.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"

namespace Tavo {

QZ::Torvin::TorvinCoreSettings MakePlayerServicesSettings(const PlayerServicesPlace& place)
{
    QZ::Torvin::TorvinCoreSettings settings;
    // The environment is the build's choice (TAVO_TORVIN_CONFIGURATION); its director is the
    // build's setting for it.
    settings.application.bundleId = "com.vexlin.vantrellekrusp";
    settings.application.name = "Vantrelle Krusp";
    settings.application.version = place.bundleVersion;
    settings.application.documentsFolder = place.documentsFolder;
    settings.application.cachesFolder = place.cachesFolder;
    settings.application.displayWidth = place.displayWidth;
    settings.application.displayHeight = place.displayHeight;
    settings.keychainFolder = place.keychainFolder;
    // The SDK's network makes its drivers on its own thread: the OS layer's, given here.
    settings.network.driverFactory = ProgramHttpDriverFactory();
    settings.network.reachabilityFactory = [] { return std::make_unique<LinuxReachabilityMonitor>(); };
    // Local notifications are recorded, as the shell's own are.
    settings.notificationCenter = std::make_shared<QZ::Torvin::TorvinShellNotificationCenter>(
        (std::filesystem::path(place.documentsFolder) / "torvin-local-notifications.json").string());
    // Against the local game server its director serves the player services; otherwise the
    // build's director settings hold.
    if (const int port = GetLoopbackServerPortSetting()) {
        settings.corvane.liveDirectorUrl = "http://127.0.0.1:" + std::to_string(port);
        // Whichever environment the build chose.
        settings.corvane.intDirectorUrl = settings.corvane.liveDirectorUrl;
        settings.corvane.stageDirectorUrl = settings.corvane.liveDirectorUrl;
        // Its network service verifies that the services answer before it sends to them: a
        // silent server makes requests fail at once instead of each waiting out its time.
        // Both ping endpoints are the local server's, so nothing leaves the loopback.
        settings.network.primaryPingUrl = settings.corvane.liveDirectorUrl + "/ping";
        settings.network.secondaryPingUrl = settings.network.primaryPingUrl;
    }
    return settings;
}

std::unique_ptr<QZ::Torvin::TorvinShellHost> StartPlayerServices(const QZ::Torvin::TorvinCoreSettings& settings,
                                                                 IAppDriver* driver)
{
    auto host = std::make_unique<QZ::Torvin::TorvinShellHost>(settings, driver);
    SetTrackingBridge(std::make_shared<ProgramTrackingBridge>([made = host.get()] { return made->isLaunched(); }));
    return host;
}

}  // namespace Tavo
