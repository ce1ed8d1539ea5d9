#pragma once

// One poke of a weekly-leaderboard player, from the tap to the server's answer: refuses what the
// rules forbid, asks the player to confirm, sends the poke and explains every refusal in a popup.
// The popups, the loader and the request go through the services given to it.

#include <functional>
#include <string>

#include "game/data/PlayerRecord.h"

namespace Tavo {

class PokeController {
public:
    enum Refusal : int { kDailyLimit = 1, kRankedHigher = 2, kNeverPlayed = 4, kNotLoggedIn = 8 };
    struct Services {
        std::function<bool()> networkAvailable;
        // A poke goes from one social login to another: without a login nothing could carry it,
        // so unset counts as no login.
        std::function<bool()> loggedIn;
        std::function<int()> pokeLimit;
        std::function<const PlayerRecord*()> ownRecord;
        // title, message, positive (text, action), negative (text, action)
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&)> showPopup;
        std::function<void()> hideLoader;
        std::function<void()> showLoader;
        std::function<void(PlayerRecord&)> sendPoke;  // messages 48, 49, 50 follow
    };
    static constexpr int kPokeSending = 48;
    static constexpr int kPokeAccepted = 49;
    static constexpr int kPokeFailed = 50;

    explicit PokeController(Services services) : m_services(std::move(services)) {}

    void RequestPoke(PlayerRecord* target);
    void OnPopupAction(const std::string& action);
    bool HandleMessage(int messageId);
    bool IsPokeRunning() const { return m_target != nullptr; }
    static std::string RefusalMessage(int code, int limit);

private:
    void ShowNoNetwork();
    bool NetworkUp() const { return !m_services.networkAvailable || m_services.networkAvailable(); }

    Services m_services;
    PlayerRecord* m_target = nullptr;
};

}  // namespace Tavo
