#pragma once

// The player-services SDK in the program: its settings (the application's names and folders, the
// OS layer's HTTP driver and network reading, the recorded local notifications, and against the
// game server on this machine its director and ping endpoints there), and its core on the
// application's driver, which the game's custom tracking then goes to.

#include <memory>
#include <string>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"

namespace QZ::Torvin {
class TorvinShellHost;
}

namespace Tavo {

class IAppDriver;

struct PlayerServicesPlace {
    std::string bundleVersion;
    std::string documentsFolder;
    std::string cachesFolder;
    std::string keychainFolder;
    int displayWidth = 0;
    int displayHeight = 0;
};

QZ::Torvin::TorvinCoreSettings MakePlayerServicesSettings(const PlayerServicesPlace& place);

// The SDK's core on the driver; the game's custom tracking goes to its tracking from here on
// (held until it has launched).
std::unique_ptr<QZ::Torvin::TorvinShellHost> StartPlayerServices(const QZ::Torvin::TorvinCoreSettings& settings,
                                                                 IAppDriver* driver);

}  // namespace Tavo
