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
    return Hooks().gameState();
}

std::string GameStateName()
{
    return Hooks().gameStateName();
}

bool ProfileFlag(const std::string& key)
{
    return Hooks().profileFlag(key);
}

std::string LockedFeatureText(const std::string& unlockFlag, const std::string& name)
{
    const int32_t rounds = Hooks().tutorialRoundsToUnlock(unlockFlag);
    if (rounds <= 0) return "Continue playing to unlock " + name;
    // The count leaves out the tutorial's rounds, which a player who has just played them would
    // otherwise take to be counted.
    return "Play " + std::to_string(rounds) + (rounds == 1 ? " more round" : " more rounds") + " to unlock " + name +
           ". Tutorial rounds do not count.";
}

double ProfileNumber(const std::string& key, double fallback)
{
    return Hooks().profileNumber.CallOr(fallback, key, fallback);
}

bool RegistryFlag(const std::string& key)
{
    return Hooks().registryFlag(key);
}

bool TutorialFlowRunning()
{
    return Hooks().isTutorialFlowRunning();
}

bool InTournamentMode()
{
    return Hooks().isInTournamentMode();
}

bool SocialLoggedIn()
{
    return Hooks().isSocialLoggedIn();
}

int64_t PlayerValue(const std::string& key)
{
    return Hooks().playerValue(key);
}

void SetMusic(int music)
{
    Hooks().setMusic(music);
}

void Track(int eventType, const std::vector<std::pair<int, std::string>>& slots)
{
    Hooks().trackCustomEvent(eventType, slots);
}

std::string DeviceId()
{
    return Hooks().deviceId();
}

std::string UserId()
{
    return Hooks().userId();
}

std::string SessionId()
{
    return Hooks().sessionId();
}

} // namespace FeatureCalls
