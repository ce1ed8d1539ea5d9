#pragma once

// One poke of a weekly-leaderboard player, from the tap to the server's answer: refuses what the
// rules forbid, asks the player to confirm, sends the poke and explains every refusal in a popup.
// The popups, the loader and the request go through the services given to it.

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/data/PlayerRecord.h"

namespace Tavo {

class PokeController {
public:
    enum Refusal : int { kDailyLimit = 1, kRankedHigher = 2, kNeverPlayed = 4, kNotLoggedIn = 8 };
    struct Services {
        Tavo::Seam<bool()> networkAvailable{"PokeController::Services::networkAvailable"};
        // A poke goes from one social login to another: without a login nothing could carry it,
        // so unset counts as no login.
        Tavo::Seam<bool()> loggedIn{"PokeController::Services::loggedIn"};
        Tavo::Seam<int()> pokeLimit{"PokeController::Services::pokeLimit"};
        Tavo::Seam<const PlayerRecord*()> ownRecord{"PokeController::Services::ownRecord"};
        // title, message, positive (text, action), negative (text, action)
        Tavo::Seam<void(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&)>
            showPopup{"PokeController::Services::showPopup"};
        Tavo::Seam<void()> hideLoader{"PokeController::Services::hideLoader"};
        Tavo::Seam<void()> showLoader{"PokeController::Services::showLoader"};
        Tavo::Seam<void(PlayerRecord&)> sendPoke{"PokeController::Services::sendPoke"};  // messages 48, 49, 50 follow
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
    bool NetworkUp() const { return m_services.networkAvailable.CallOr(true); }

    Services m_services;
    PlayerRecord* m_target = nullptr;
};

}  // namespace Tavo
