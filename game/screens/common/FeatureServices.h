#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/screens/common/LockedFeatureText.h"

// What the toasters, the menu screens and the results screen ask of the game subsystems around
// them: the player's profile, the application's game state and flow, the sound and music, the
// telemetry and the features that live in other libraries (quests, tournaments, the spin board,
// the store, the ads). The application fills these at start-up; tests fill them with recorders.
//
// Every hook is a seam: one the application leaves unset reports itself once in the log and
// answers "none" (false, zero, an empty text; an action answers that it did not run). A feature
// that answers none is absent: the screens hide its entries, and a screen whose action did not
// run stays as it was instead of closing as if it had.
// The store's offers as the top bar shows them. Times are the application clock's seconds; an end
// of 0 is an offer that does not run.
struct StoreBarOffers {
    bool storeReady = false;  // the network is there and the catalogue loaded
    // The running sale of highest priority: its title, the store tab it opens ("" the store's
    // first) and its window; a happy hour the server forces shows no countdown.
    std::string saleTitle;
    std::string saleTab;
    int64_t saleStart = 0;
    int64_t saleEnd = 0;
    bool saleForced = false;
    std::string saleImageUrl;  // the sale's web picture for the banner ("" none)
    // No sale running, a free chest other than the tutorial's waits and the server offers it.
    bool freeChest = false;
    // The limited-time offer while the server offers it, and whether its store was visited since.
    int64_t offerStart = 0;
    int64_t offerEnd = 0;
    bool offerSeen = false;
};

struct FeatureServices {
    // --- the application -----------------------------------------------------------------
    Tavo::Seam<int()> gameState{"FeatureServices::gameState"};  // the current game state (0 when none)
    Tavo::Seam<std::string()> gameStateName{"FeatureServices::gameStateName"};  // its name ("MAINMENU")
    Tavo::Seam<void(int state)> setGameState{"FeatureServices::setGameState"};
    // Play: the round (through its pre-game)
    Tavo::Seam<void(int mode)> proceedToPreGame{"FeatureServices::proceedToPreGame"};
    Tavo::Seam<int()> busyCount{"FeatureServices::busyCount"};  // the application's busy counter
    Tavo::Seam<bool()> wasAppUpdated{"FeatureServices::wasAppUpdated"};  // first run after an update
    Tavo::Seam<void(bool paused)> setGamePaused{"FeatureServices::setGamePaused"};
    Tavo::Seam<void()> quitRound{"FeatureServices::quitRound"};  // the round ends early (pause: quit)
    // The round starts again (pause: restart): the same kind of round, by the application's
    // own way into it (the daily challenge's page, the pre-game, or the main menu).
    Tavo::Seam<void()> restartRound{"FeatureServices::restartRound"};
    Tavo::Seam<bool()> isNetworkReachable{"FeatureServices::isNetworkReachable"};
    // A page of the game by its name ("support", "terms") or path ("/en/privacy-policy"): the
    // application opens its address when that is on its list, or says on screen why not
    Tavo::Seam<void(const std::string& link)> openLink{"FeatureServices::openLink"};
    Tavo::Seam<std::string()> displayVersion{"FeatureServices::displayVersion"};  // "3.4.1"
    Tavo::Seam<int()> buildNumber{"FeatureServices::buildNumber"};  // 512

    // --- the player's profile (the player data cache) ------------------------------------
    // A profile flag or number by its key ("enableToasters", "vkqUnlocked", "opacity",
    // "musicvolume", ...); unset: false / the default given.
    Tavo::Seam<bool(const std::string& key)> profileFlag{"FeatureServices::profileFlag"};
    Tavo::Seam<void(const std::string& key, bool value)> setProfileFlag{"FeatureServices::setProfileFlag"};
    Tavo::Seam<double(const std::string& key, double fallback)> profileNumber{"FeatureServices::profileNumber"};
    Tavo::Seam<void(const std::string& key, double value)> setProfileNumber{"FeatureServices::setProfileNumber"};
    Tavo::Seam<void()> saveProfile{"FeatureServices::saveProfile"};
    Tavo::Seam<int64_t(const std::string& key)> playerValue{"FeatureServices::playerValue"};  // ".mGamesPlayed", ...
    Tavo::Seam<void(const std::string& key, int64_t value)> setPlayerValue{"FeatureServices::setPlayerValue"};
    Tavo::Seam<bool()> isSocialLoggedIn{"FeatureServices::isSocialLoggedIn"};
    Tavo::Seam<void()> startSocialLogin{"FeatureServices::startSocialLogin"};
    // The offer of the social login (the "FBConnect" popup; the age restriction's popup for a
    // player it bars), and the log-out that ends the session on the device and on the server.
    Tavo::Seam<void()> showSocialConnect{"FeatureServices::showSocialConnect"};
    Tavo::Seam<void()> socialLogout{"FeatureServices::socialLogout"};
    // A "UIBehavior" report of a tap ("FacebookLoginClick", "Tutorial", ...).
    Tavo::Seam<void(const std::string& type, const std::string& sub1, const std::string& sub2)> reportUiBehavior{
        "FeatureServices::reportUiBehavior"};
    // Sign in with Apple and Game Center: this system has neither an Apple account nor a game
    // centre to reach, so both stay unset and the settings do not offer them.
    Tavo::Seam<void()> startAppleSignIn{"FeatureServices::startAppleSignIn", Tavo::NotOnThisPlatform{}};
    Tavo::Seam<void()> openGameCenter{"FeatureServices::openGameCenter", Tavo::NotOnThisPlatform{}};
    // Registry values of the application ("IsATTDenied", "SeenTutorial", ...).
    Tavo::Seam<bool(const std::string& key)> registryFlag{"FeatureServices::registryFlag"};
    Tavo::Seam<void(const std::string& key, bool value)> setRegistryFlag{"FeatureServices::setRegistryFlag"};

    // --- sound -------------------------------------------------------------------------
    Tavo::Seam<void(int music)> setMusic{"FeatureServices::setMusic"};  // 1: the menu music
    Tavo::Seam<bool()> isMusicPaused{"FeatureServices::isMusicPaused"};
    Tavo::Seam<void(bool on)> setMusicBus{"FeatureServices::setMusicBus"};
    Tavo::Seam<void(float volume)> setMusicVolume{"FeatureServices::setMusicVolume"};
    Tavo::Seam<void(float volume)> setSfxVolume{"FeatureServices::setSfxVolume"};

    // --- telemetry (the ids only when the player allowed usage sharing) --------------------
    Tavo::Seam<void(int eventType, const std::vector<std::pair<int, std::string>>& slots)>
        trackCustomEvent{"FeatureServices::trackCustomEvent"};
    Tavo::Seam<std::string()> deviceId{"FeatureServices::deviceId"};
    Tavo::Seam<std::string()> userId{"FeatureServices::userId"};
    Tavo::Seam<std::string()> sessionId{"FeatureServices::sessionId"};

    // --- features built in other libraries; absent ones answer "none" -----------------------
    Tavo::Seam<bool()> isQuestsEnabled{"FeatureServices::isQuestsEnabled"};  // quests switched on by the server
    Tavo::Seam<bool()> isTutorialFlowRunning{"FeatureServices::isTutorialFlowRunning"};
    // The tutorial as the spin board asks it: the running flow's name, the player kind (0 new,
    // 1 returning), whether a flow is completed, and the spin-board step counter.
    Tavo::Seam<std::string()> currentTutorialFlow{"FeatureServices::currentTutorialFlow"};
    // The store lists the tutorial's free chest only while its flow is still to be completed and
    // is the one the tutorial took up last.
    Tavo::Seam<bool()> isFreeChestTutorialCurrent{"FeatureServices::isFreeChestTutorialCurrent"};
    Tavo::Seam<int()> tutorialUserKind{"FeatureServices::tutorialUserKind"};
    Tavo::Seam<bool(const std::string& flow)> isTutorialFlowCompleted{"FeatureServices::isTutorialFlowCompleted"};
    Tavo::Seam<int32_t()> tutorialSpinBoardStep{"FeatureServices::tutorialSpinBoardStep"};
    // The rounds left to play, the opening one counted, before the tutorial flow that sets a profile
    // unlock flag ("dailyspinunlocked", ...) opens its feature; 0 when it may open at once, -1 when
    // no flow of the player's tutorial sets it.
    Tavo::Seam<int32_t(const std::string& unlockFlag)> tutorialRoundsToUnlock{
        "FeatureServices::tutorialRoundsToUnlock", -1};
    Tavo::Seam<bool()> isInTournamentMode{"FeatureServices::isInTournamentMode"};  // tournaments
    Tavo::Seam<bool()> hasFreeSpin{"FeatureServices::hasFreeSpin"};  // the spin board
    Tavo::Seam<void(int source)> openSpinBoard{"FeatureServices::openSpinBoard"};
    // A daily-challenge round is played
    Tavo::Seam<bool()> isDailyChallengeActive{"FeatureServices::isDailyChallengeActive"};
    Tavo::Seam<bool()> isDailyChallengeEnabled{"FeatureServices::isDailyChallengeEnabled"};
    Tavo::Seam<void()> enterDailyChallenge{"FeatureServices::enterDailyChallenge"};
    Tavo::Seam<void(const std::string& tab, const std::string& source)> openStore{"FeatureServices::openStore"};
    // The same, with the tab's free product brought into view (the top bar's free-chest entries).
    Tavo::Seam<void(const std::string& tab, const std::string& source)> openStoreAtFreeProduct{
        "FeatureServices::openStoreAtFreeProduct"};
    // What the top bar shows of the store's offers, asked once a second (StoreBarOffers).
    Tavo::Seam<StoreBarOffers()> storeBarOffers{"FeatureServices::storeBarOffers"};
    // The free-coins offer (the top bar's button): whether a rewarded ad for free coins can be
    // offered now, and opening the offer (the ad prepared, the popup "OfferWallPopup" shown).
    Tavo::Seam<bool()> isFreeCoinsOfferReady{"FeatureServices::isFreeCoinsOfferReady"};
    Tavo::Seam<void()> openFreeCoinsOffer{"FeatureServices::openFreeCoinsOffer"};
    // A rewarded ad's result (message 15's payload) reached a screen that offers ads of this
    // reward type (0 free coins, 4 double coins): the watch metric when it is theirs.
    Tavo::Seam<void(int rewardType, void* adResult)> adWatched{"FeatureServices::adWatched"};
    // Whether a screen's rewarded-ad offer of this reward type is available now (checked again
    // and again while it shows): a type whose day's allowance has run out is reported once.
    Tavo::Seam<void(int rewardType, bool offered)> setAdOfferPending{"FeatureServices::setAdOfferPending"};
    // A screen put a rewarded-ad offer of this reward type before the player (one call a showing):
    // the offer's reach, which the type's watch metric carries beside the ads watched.
    Tavo::Seam<void(int rewardType)> countAdOfferShown{"FeatureServices::countAdOfferShown"};
    // Consent (kinds: 0 usage sharing, 1 the game's own targeted ads, 2 other companies' ads).
    Tavo::Seam<bool(int kind)> isConsentEnabled{"FeatureServices::isConsentEnabled"};
    Tavo::Seam<void(int kind, bool enabled)> setConsentEnabled{"FeatureServices::setConsentEnabled"};
    Tavo::Seam<bool(int kind)> isConsentInteractable{"FeatureServices::isConsentInteractable"};
    Tavo::Seam<void()> markOptedOutFromTargeting{"FeatureServices::markOptedOutFromTargeting"};
    Tavo::Seam<void()> clearOptedOutFromTargeting{"FeatureServices::clearOptedOutFromTargeting"};
    Tavo::Seam<void(std::function<void()> done)> showAdConsent{"FeatureServices::showAdConsent"};
    // The account, the device and its country.
    // Logged in neither socially nor with Apple (unset: true, the player has no account).
    Tavo::Seam<bool()> isDefaultUser{"FeatureServices::isDefaultUser", true};
    Tavo::Seam<std::string()> identityId{"FeatureServices::identityId"};  // the identity-platform id
    Tavo::Seam<std::string(const std::string& key)> registryText{"FeatureServices::registryText"};
    Tavo::Seam<void(const std::string& text)> copyToClipboard{"FeatureServices::copyToClipboard"};
    Tavo::Seam<std::string()> deviceCountry{"FeatureServices::deviceCountry"};  // "DE"
    Tavo::Seam<void()> startDeleteAccount{"FeatureServices::startDeleteAccount"};
    // The tutorial again: its report (event type, parameter), the launch no longer counting it as
    // done, and the game entering it.
    Tavo::Seam<void(int32_t type, int32_t parameter)> reportTutorialEvent{"FeatureServices::reportTutorialEvent"};
    Tavo::Seam<void()> clearTutorialCompleted{"FeatureServices::clearTutorialCompleted"};
    Tavo::Seam<void()> startTutorial{"FeatureServices::startTutorial"};
    // The rare gem equipped for the next round goes back (none equipped, nothing paid).
    Tavo::Seam<void()> clearEquippedRareGem{"FeatureServices::clearEquippedRareGem"};
    Tavo::Seam<bool()> areNotificationsOn{"FeatureServices::areNotificationsOn"};
    Tavo::Seam<void(bool on)> setNotificationsOn{"FeatureServices::setNotificationsOn"};
    // Currencies: 0 coins, 1 gold bars, 2 diamonds, 3 shards.
    Tavo::Seam<int64_t(int currency)> currencyBalance{"FeatureServices::currencyBalance"};
    // Adds to the amount still pending on top of a balance; the accounts then announce the balance
    // with its pending amount (message 36), counted up when `announce` is set.
    Tavo::Seam<void(int currency, int64_t amount, bool announce)> addPendingAmount{"FeatureServices::addPendingAmount"};
    // The offerwall of the ad networks: switched on by the server ("$.isOfferwallEnabled").
    Tavo::Seam<bool()> isOfferwallEnabled{"FeatureServices::isOfferwallEnabled"};
    Tavo::Seam<void()> showOfferwall{"FeatureServices::showOfferwall"};
    Tavo::Seam<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        sendAdMetric{"FeatureServices::sendAdMetric"};
    // The interstitial-action registry: whether it runs the command, and running it.
    Tavo::Seam<bool(const std::string& command)> canExecuteAction{"FeatureServices::canExecuteAction"};
    Tavo::Seam<void(const std::string& command)> executeAction{"FeatureServices::executeAction"};
};

FeatureServices& GetFeatureServices();

// The hooks with their "none" answers (a number's: the default given).
namespace FeatureCalls {
int GameState();
std::string GameStateName();
bool ProfileFlag(const std::string& key);
double ProfileNumber(const std::string& key, double fallback);
bool RegistryFlag(const std::string& key);
bool TutorialFlowRunning();
// What a locked feature's tooltip says: the rounds the player still has to play to unlock the
// feature behind its profile flag, the one that opens it counted, and that the tutorial's rounds
// are not (LockedFeatureSentence: "Play 2 more rounds to unlock Daily Challenge. Tutorial rounds do not
// count."), or, when the tutorial names no count, "Continue playing to unlock <name>".
std::string LockedFeatureText(const LockedFeature& feature);
bool InTournamentMode();
bool SocialLoggedIn();
int64_t PlayerValue(const std::string& key);
void SetMusic(int music);
void Track(int eventType, const std::vector<std::pair<int, std::string>>& slots);
std::string DeviceId();
std::string UserId();
std::string SessionId();
} // namespace FeatureCalls
