#include "game/screens/common/FeatureServices.h"

FeatureServices& GetFeatureServices()
{
    static FeatureServices services;
    return services;
}

namespace FeatureCalls {

namespace {
const FeatureServices& Hooks()
{
    return GetFeatureServices();
}
} // namespace

int GameState()
{
    return Hooks().gameState ? Hooks().gameState() : 0;
}

std::string GameStateName()
{
    return Hooks().gameStateName ? Hooks().gameStateName() : std::string();
}

bool ProfileFlag(const std::string& key)
{
    return Hooks().profileFlag && Hooks().profileFlag(key);
}

double ProfileNumber(const std::string& key, double fallback)
{
    return Hooks().profileNumber ? Hooks().profileNumber(key, fallback) : fallback;
}

bool RegistryFlag(const std::string& key)
{
    return Hooks().registryFlag && Hooks().registryFlag(key);
}

bool TutorialFlowRunning()
{
    return Hooks().isTutorialFlowRunning && Hooks().isTutorialFlowRunning();
}

bool InTournamentMode()
{
    return Hooks().isInTournamentMode && Hooks().isInTournamentMode();
}

bool SocialLoggedIn()
{
    return Hooks().isSocialLoggedIn && Hooks().isSocialLoggedIn();
}

int64_t PlayerValue(const std::string& key)
{
    return Hooks().playerValue ? Hooks().playerValue(key) : 0;
}

void SetMusic(int music)
{
    if (Hooks().setMusic) Hooks().setMusic(music);
}

void Track(int eventType, const std::vector<std::pair<int, std::string>>& slots)
{
    if (Hooks().trackCustomEvent) Hooks().trackCustomEvent(eventType, slots);
}

std::string DeviceId()
{
    return Hooks().deviceId ? Hooks().deviceId() : std::string();
}

std::string UserId()
{
    return Hooks().userId ? Hooks().userId() : std::string();
}

std::string SessionId()
{
    return Hooks().sessionId ? Hooks().sessionId() : std::string();
}

} // namespace FeatureCalls
