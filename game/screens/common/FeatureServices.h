#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the toasters, the menu screens and the results screen ask of the game subsystems around
// them: the player's profile, the application's game state and flow, the sound and music, the
// telemetry and the features that live in other libraries (quests, tournaments, the spin board,
// the store, the ads). The application fills these at start-up; tests fill them with recorders.
//
// An empty hook does nothing, or answers "none" (false, zero, an empty text): a feature that is
// not built yet is absent, and the screens hide its entries.
struct FeatureServices {
    // --- the application -----------------------------------------------------------------
    std::function<int()> gameState;                       // the current game state (0 when none)
    std::function<std::string()> gameStateName;           // its name ("MAINMENU")
    std::function<void(int state)> setGameState;
    std::function<void(int mode)> proceedToPreGame;       // Play: the round (through its pre-game)
    std::function<int()> busyCount;                       // the application's busy counter
    std::function<bool()> wasAppUpdated;                  // first run after an update
    std::function<void(bool paused)> setGamePaused;
    std::function<void()> quitRound;                      // the round ends early (pause: quit)
    std::function<void()> restartRound;                   // the round starts again (pause: restart)
    std::function<bool()> isNetworkReachable;
    std::function<void(const std::string& url)> openLink;  // a checked web address of the game
    std::function<std::string()> displayVersion;          // "3.4.1"
    std::function<int()> buildNumber;                     // 512

    // --- the player's profile (the player data cache) ------------------------------------
    // A profile flag or number by its key ("enableToasters", "vkqUnlocked", "opacity",
    // "musicvolume", ...); empty: false / the default given.
    std::function<bool(const std::string& key)> profileFlag;
    std::function<void(const std::string& key, bool value)> setProfileFlag;
    std::function<double(const std::string& key, double fallback)> profileNumber;
    std::function<void(const std::string& key, double value)> setProfileNumber;
    std::function<void()> saveProfile;
    std::function<int64_t(const std::string& key)> playerValue;  // ".mGamesPlayed", ...
    std::function<void(const std::string& key, int64_t value)> setPlayerValue;
    std::function<bool()> isSocialLoggedIn;
    std::function<void()> startSocialLogin;
    // Registry values of the application ("IsATTDenied", "SeenTutorial", ...).
    std::function<bool(const std::string& key)> registryFlag;
    std::function<void(const std::string& key, bool value)> setRegistryFlag;

    // --- sound -------------------------------------------------------------------------
    std::function<void(int music)> setMusic;  // 1: the menu music
    std::function<bool()> isMusicPaused;
    std::function<void(bool on)> setMusicBus;
    std::function<void(float volume)> setMusicVolume;
    std::function<void(float volume)> setSfxVolume;

    // --- telemetry (the ids only when the player allowed usage sharing) --------------------
    std::function<void(int eventType, const std::vector<std::pair<int, std::string>>& slots)> trackCustomEvent;
    std::function<std::string()> deviceId;
    std::function<std::string()> userId;
    std::function<std::string()> sessionId;

    // --- features built in other libraries; absent ones answer "none" -----------------------
    std::function<bool()> isQuestsEnabled;        // quests switched on by the server
    std::function<bool()> isTutorialFlowRunning;
    // The tutorial as the spin board asks it: the running flow's name, the player kind (0 new,
    // 1 returning), whether a flow is completed, and the spin-board step counter.
    std::function<std::string()> currentTutorialFlow;
    std::function<int()> tutorialUserKind;
    std::function<bool(const std::string& flow)> isTutorialFlowCompleted;
    std::function<int32_t()> tutorialSpinBoardStep;
    std::function<bool()> isInTournamentMode;     // tournaments
    std::function<bool()> hasFreeSpin;            // the spin board
    std::function<void(int source)> openSpinBoard;
    std::function<bool()> isDailyChallengeActive;  // a daily-challenge round is played
    std::function<bool()> isDailyChallengeEnabled;
    std::function<void()> enterDailyChallenge;
    std::function<void(const std::string& tab, const std::string& source)> openStore;
    // The free-coins offer (the top bar's button): whether a rewarded ad for free coins can be
    // offered now, and opening the offer (the ad prepared, the popup "OfferWallPopup" shown).
    std::function<bool()> isFreeCoinsOfferReady;
    std::function<void()> openFreeCoinsOffer;
    // A rewarded ad's result (message 15's payload) reached a screen that offers ads of this
    // reward type (0 free coins, 4 double coins): the watch metric when it is theirs.
    std::function<void(int rewardType, void* adResult)> adWatched;
    // Whether a screen's rewarded-ad offer of this reward type is available now (checked again
    // and again while it shows): a type whose day's allowance has run out is reported once.
    std::function<void(int rewardType, bool offered)> setAdOfferPending;
    // Consent (kinds: 0 usage sharing, 1 the game's own targeted ads, 2 other companies' ads).
    std::function<bool(int kind)> isConsentEnabled;
    std::function<void(int kind, bool enabled)> setConsentEnabled;
    std::function<bool(int kind)> isConsentInteractable;
    std::function<void()> markOptedOutFromTargeting;
    std::function<void()> clearOptedOutFromTargeting;
    std::function<void(std::function<void()> done)> showAdConsent;
    // The account, the device and its country.
    std::function<bool()> isDefaultUser;                  // logged in neither socially nor with Apple
    std::function<std::string()> identityId;              // the identity-platform id
    std::function<std::string(const std::string& key)> registryText;
    std::function<void(const std::string& text)> copyToClipboard;
    std::function<std::string()> deviceCountry;           // "DE"
    std::function<void()> startDeleteAccount;
    std::function<void()> startTutorial;                  // the tutorial round again
    std::function<bool()> areNotificationsOn;
    std::function<void(bool on)> setNotificationsOn;
    // Currencies: 0 coins, 1 gold bars, 2 diamonds, 3 shards.
    std::function<int64_t(int currency)> currencyBalance;
    // Adds to the amount still pending on top of a balance; the accounts then announce the balance
    // with its pending amount (message 36), counted up when `announce` is set.
    std::function<void(int currency, int64_t amount, bool announce)> addPendingAmount;
    // The offerwall of the ad networks: switched on by the server ("$.isOfferwallEnabled").
    std::function<bool()> isOfferwallEnabled;
    std::function<void()> showOfferwall;
    std::function<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        sendAdMetric;
    std::function<bool()> canExecuteAction;       // the interstitial-action registry
    std::function<void(const std::string& command)> executeAction;
};

FeatureServices& GetFeatureServices();

// The hooks with their "none" answers.
namespace FeatureCalls {
int GameState();
std::string GameStateName();
bool ProfileFlag(const std::string& key);
double ProfileNumber(const std::string& key, double fallback);
bool RegistryFlag(const std::string& key);
bool TutorialFlowRunning();
bool InTournamentMode();
bool SocialLoggedIn();
int64_t PlayerValue(const std::string& key);
void SetMusic(int music);
void Track(int eventType, const std::vector<std::pair<int, std::string>>& slots);
std::string DeviceId();
std::string UserId();
std::string SessionId();
} // namespace FeatureCalls
