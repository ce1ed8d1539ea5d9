#pragma once

// The application object's services and seams as the program gives them: the player's connected
// data and rare gems, the currency flows, the social session's friends, the finishers' replay
// checks and content, the pages' and gifts' hosts, the server's switches, the store, the network's
// reading, metrics, sound, the screens and the resources.

#include <functional>
#include <string>

#include "app/application/WinJXApp.h"

namespace Tavo {

class IHttpDriver;
class LinuxAppResources;
class LinuxAppServices;
class LinuxShell;
class PlayerDataCache;
class ProgramAds;
class ProgramConnectedData;
class ProgramCurrencyFlows;
class ProgramRareGems;
class ProgramSound;
class SharedKeychainItem;
class ShellScreens;
class StandInStore;

struct ApplicationParts {
    ProgramConnectedData* connected = nullptr;
    ProgramRareGems* rareGems = nullptr;
    ProgramCurrencyFlows* currencyFlows = nullptr;
    ShellScreens* screens = nullptr;
    StandInStore* store = nullptr;
    IHttpDriver* http = nullptr;
    SharedKeychainItem* metricsKeychain = nullptr;
    LinuxShell* shell = nullptr;
    ProgramSound* sound = nullptr;
    // Null in a run without the SDKs.
    ProgramAds* ads = nullptr;
    LinuxAppServices* platform = nullptr;
    LinuxAppResources* resources = nullptr;
};

WinJXAppServices MakeApplicationServices(const ApplicationParts& parts);

// Whether the server's switch of that name is on, as the last client configuration stored it
// with the player data.
std::function<bool(const std::string& name)> ServerSwitches(PlayerDataCache* data);

}  // namespace Tavo
