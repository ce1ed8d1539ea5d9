#pragma once

struct FeatureServices;

namespace Tavo {

class WinJXApp;

// The settings' consent switches and the account's deletion, on the program's connected data and
// the SDK wrapper. Usage sharing is the player's own choice kept with the player data (the usage
// gate follows it); the targeted-ads kinds are the consent service's, asked again through its
// questions. Every change is reported to the game server.
void InstallConsentServices(FeatureServices& services, WinJXApp& app);

} // namespace Tavo
