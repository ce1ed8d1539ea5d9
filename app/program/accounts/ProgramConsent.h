#pragma once

struct FeatureServices;
struct MainMenuServices;

namespace Tavo {

class WinJXApp;

// The settings' consent switches and the account's deletion, on the program's connected data and
// the SDK wrapper. Usage sharing is the player's own choice kept with the player data (the usage
// gate follows it); the targeted-ads kinds are the consent service's, asked again through its
// questions. Every change is reported to the game server.
// The telemetry's player ids go only with the player's consent to usage sharing.
void InstallConsentServices(FeatureServices& services, WinJXApp& app);
// What the main menu reports of the privacy state: the tracking authorization and the age
// restriction as the consent platform and the age state say, and the kept consents.
void InstallPrivacyStatus(MainMenuServices& services, WinJXApp& app);

} // namespace Tavo
