#pragma once

#include <cstdint>
#include <map>
#include <string>

struct GameEndServices;

namespace Tavo {

class WinJXApp;
class ShellScreens;

// What the menu screens and the results screen reach of the game in this program: the
// application's states and round, the player's profile settings, and the
// balances of the currency accounts with the coins of the run's rounds on top, the main menu's
// game-mode chooser and the quest board's daily opening. Features the program does not have
// (rewarded ads, the social network) are left out of the services, so their screens' entries stay
// hidden.
class ProgramMenus {
public:
    ProgramMenus(WinJXApp& app, ShellScreens& screens);
    ~ProgramMenus();
    ProgramMenus(const ProgramMenus&) = delete;
    ProgramMenus& operator=(const ProgramMenus&) = delete;

    // The accounts' balance, with the amount a reward is flying in on top.
    int64_t Balance(int currency) const;

private:
    void Install();
    // The results screen's tournament panel: the current tournament, its leaderboard and the
    // user report that carries the round's score.
    void InstallGameEndTournamentHooks(GameEndServices& g);

    WinJXApp& mApp;
    ShellScreens& mScreens;
    // Profile keys the player's profile settings do not hold, kept for the run.
    std::map<std::string, bool> mFlags;
    std::map<std::string, double> mNumbers;
    std::map<std::string, int64_t> mPlayer;
    int64_t mPending[4] = {};
};

} // namespace Tavo
