#pragma once

#include <memory>
#include <string>

#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/corvane/TorvinCorvaneSettings.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/push/TorvinPushSettings.h"

namespace QZ::Torvin {

class TorvinLocalNotificationCenter;

// What the core reads at start (on other platforms from the app's property lists).
struct TorvinCoreSettings {
    // "int", "stage", "live" or "manual"; anything else (or "custom") means "live". Empty: the
    // build's setting (TAVO_TORVIN_CONFIGURATION, "live" unless the build says otherwise).
    std::string configurationName;
    // Bundle id, name, version, the user's Documents and Caches folders, the screen.
    TorvinApplicationFacts application;
    // The shell's private keychain folder.
    std::string keychainFolder;
    std::string keychainAccessGroup;
    TorvinLogSettings log;
    TorvinNetworkSettings network;
    TorvinCorvaneSettings corvane;
    TorvinPushSettings push;
    // The platform's notification center for local notifications; none: the platform has none.
    std::shared_ptr<TorvinLocalNotificationCenter> notificationCenter;
};

}  // namespace QZ::Torvin
