/*
 * Holds the process's one set of feature hooks and offers some of them as plain functions. Each
 * function looks up the shared set again when called, so a hook filled in after start-up takes
 * effect at the next call.
 */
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

std::string LockedFeatureText(const LockedFeature& feature)
{
    // A count of -1, the answer when no flow sets the flag, is also what the unset hook gives, so
    // both end in the sentence without a number.
    return LockedFeatureSentence(Hooks().tutorialRoundsToUnlock(feature.unlockFlag), feature.name);
}

double ProfileNumber(const std::string& key, double fallback)
{
    // The fallback goes in twice: first as the answer of an unset hook, then as the hook's own
    // argument.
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
