#pragma once

// What the leaderboard, rival, nickname, rank and statistics screens ask of the game: the player
// data, the network, the server requests they start (through the connected-data manager in the
// program) and the state switches. A member left empty answers "none": no player data, the
// network there, nothing sent.

#include <cstdint>
#include <functional>
#include <string>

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

struct LeaderboardServices {
    std::function<PlayerDataCache*()> playerData;
    std::function<bool()> networkAvailable;
    std::function<int32_t()> maxRivals;
    // Sends the rival flag of a player (the reply posts 51, then 52 or 53).
    std::function<void(PlayerRecord& player, bool flag)> registerRivalStatus;
    // Sends a nickname as typed (the reply posts 135 with the result code).
    std::function<void(const std::string& name)> registerUserName;
    std::function<bool()> ageRestricted;
    std::function<void()> startSocialLogin;
    std::function<void(int32_t state)> setGameState;
    // The seconds of the device clock (the weekly reset counter); none: the system clock.
    std::function<int64_t()> now;
};
LeaderboardServices& GetLeaderboardServices();

PlayerDataCache* LeaderboardPlayerData();
bool LeaderboardNetworkAvailable();
void SendLeaderboardMessage(int32_t id, void* payload);

}  // namespace Tavo
