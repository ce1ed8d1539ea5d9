#pragma once

// What the leaderboard, rival, nickname, rank and statistics screens ask of the game: the player
// data, the network, the server requests they start (through the connected-data manager in the
// program) and the state switches. Each seam the application leaves unset reports itself once in
// the log and answers "none": no player data, nothing sent (a request answers that it was not),
// no boost at its highest. The network check, the login question, the clock and the weekly period
// are plain hooks with the defaults named beside them.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/tournaments/TourEpoch.h"

namespace Tavo {

class PlayerDataCache;
class PlayerRecord;

namespace LeaderboardMessages {
inline constexpr int kOpenInfo = 21;          // payload: the WeeklyLeaderboardRow
inline constexpr int kCloseInfo = 22;
inline constexpr int kWeeklySent = 23;
inline constexpr int kWeeklyDone = 24;
inline constexpr int kWeeklyFailed = 25;
inline constexpr int kLoggedIn = 42;
inline constexpr int kTasksCancelled = 44;
inline constexpr int kPokeSending = 48;
inline constexpr int kPokeAccepted = 49;
inline constexpr int kPokeFailed = 50;
inline constexpr int kRivalSent = 51;
inline constexpr int kRivalAccepted = 52;
inline constexpr int kRivalFailed = 53;
inline constexpr int kTutorialEnded = 69;    // payload: the flow's name
inline constexpr int kClientConfig = 110;
inline constexpr int kTourLeaderboardChanged = 117;  // payload: the tournament id
inline constexpr int kTieBreakerDismissed = 120;     // payload: the opponent's PlayerRecord
inline constexpr int kTieBreakerOpen = 121;
inline constexpr int kTieBreakerClose = 122;
inline constexpr int kNameResult = 135;              // payload: the result code itself
}  // namespace LeaderboardMessages

namespace LeaderboardGameStates {
inline constexpr int32_t kMainMenu = 6;
inline constexpr int32_t kStatistics = 11;
}  // namespace LeaderboardGameStates

struct LeaderboardServices {
    Tavo::Seam<PlayerDataCache*()> playerData{"LeaderboardServices::playerData"};
    Tavo::Seam<bool()> networkAvailable{"LeaderboardServices::networkAvailable"};  // unset: the network is there
    Tavo::Seam<int32_t()> maxRivals{"LeaderboardServices::maxRivals"};
    // Sends the rival flag of a player (the reply posts 51, then 52 or 53).
    Tavo::Seam<void(PlayerRecord& player, bool flag)> registerRivalStatus{"LeaderboardServices::registerRivalStatus"};
    // Sends a nickname as typed (the reply posts 135 with the result code).
    Tavo::Seam<void(const std::string& name)> registerUserName{"LeaderboardServices::registerUserName"};
    Tavo::Seam<int32_t()> maxPokes{"LeaderboardServices::maxPokes"};
    // Sends a poke (the reply posts 48, then 49 or 50).
    Tavo::Seam<void(PlayerRecord& player)> sendPoke{"LeaderboardServices::sendPoke"};
    // Starts the fetch of a player's statistics ("FetchStats") or replay ("FetchReplay"); the
    // callback gets true on success. Unset: the fetch fails at once.
    Tavo::Seam<void(const std::string& task, const std::string& playerId, std::function<void(bool)> done)>
        fetch{"LeaderboardServices::fetch"};
    // Plays a player's weekly replay; false when it cannot be played here.
    Tavo::Seam<bool(PlayerRecord& player)> playReplay{"LeaderboardServices::playReplay"};
    // A boost's highest level (unset: no boost is at its highest).
    Tavo::Seam<int32_t(const std::string& boost)> maxBoostLevel{"LeaderboardServices::maxBoostLevel",
                                                                std::numeric_limits<int32_t>::max()};
    // Unset: restricted, so no social login is offered.
    Tavo::Seam<bool()> ageRestricted{"LeaderboardServices::ageRestricted", true};
    // Unset where the platform has no social login: the screens then hide their LOG IN entries.
    Tavo::Seam<void()> startSocialLogin{"LeaderboardServices::startSocialLogin"};
    Tavo::Seam<void(int32_t state)> setGameState{"LeaderboardServices::setGameState"};
    // Whether the player is logged in with the social network; unset: the player data's login.
    // Not a seam: its default, the player data's login, is sound.
    std::function<bool()> socialLoggedIn;
    // The seconds of the device clock (the weekly reset counter); none: the system clock.
    Tavo::Seam<int64_t()> now{"LeaderboardServices::now"};
    // The weekly period of the common data (the reset counter); none: the default epoch.
    // Not a seam: its default, the default epoch, is sound.
    std::function<TourPeriod()> weeklyPeriod;
    // The application registry's booleans ("TieBreakerPopupSeen"); unset: absent, nothing kept.
    Tavo::Seam<bool(const std::string& key)> readFlag{"LeaderboardServices::readFlag"};
    Tavo::Seam<void(const std::string& key, bool value)> writeFlag{"LeaderboardServices::writeFlag"};
    // Custom tracking events: the event type and its ten (value type, text) slots. Set only where
    // the application has a metrics manager; unset: nothing is tracked. The metrics' device id and
    // the play session's id go into the events.
    Tavo::Seam<void(int32_t type, const std::vector<std::pair<int, std::string>>& slots)>
        trackEvent{"LeaderboardServices::trackEvent"};
    Tavo::Seam<std::string()> deviceId{"LeaderboardServices::deviceId"};
    Tavo::Seam<std::string()> sessionId{"LeaderboardServices::sessionId"};
    // The weekly panel's invite button: the unread message-center count for its event (3734),
    // whether the social login runs in limited mode (no invites without tracking), the invite
    // itself, and the consent dialog the limited-mode popup offers.
    Tavo::Seam<int32_t()> unreadMessages{"LeaderboardServices::unreadMessages"};
    Tavo::Seam<bool()> limitedSocialLogin{"LeaderboardServices::limitedSocialLogin"};
    Tavo::Seam<void()> inviteFriends{"LeaderboardServices::inviteFriends"};
    Tavo::Seam<void()> showAdConsent{"LeaderboardServices::showAdConsent"};
};
LeaderboardServices& GetLeaderboardServices();

PlayerDataCache* LeaderboardPlayerData();
bool LeaderboardNetworkAvailable();
int64_t LeaderboardNow();
// Whose statistics the statistics screen shows (set by the opener before the state change).
void SetStatsTargetUserId(const std::string& id);
const std::string& GetStatsTargetUserId();
void SetLeaderboardGameState(int32_t state);
bool LeaderboardFlag(const std::string& key);
void SetLeaderboardFlag(const std::string& key, bool value);
void SendLeaderboardMessage(int32_t id, void* payload);

}  // namespace Tavo
