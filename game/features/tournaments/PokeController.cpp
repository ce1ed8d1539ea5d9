/*
 * Runs one poke at a time as a small state machine whose whole state is m_target. RequestPoke sets
 * it and opens a confirm or refusal popup, OnPopupAction takes the button's action, and
 * HandleMessage ends the poke on the accepted or failed message. Until one of these clears
 * m_target, further requests are ignored.
 */
#include "game/features/tournaments/PokeController.h"

namespace Tavo {

std::string PokeController::RefusalMessage(int code, int limit)
{
    switch (code) {
    case kNeverPlayed: return "You must play the game at least once to be able to poke other players.\n";
    case kRankedHigher: return "You cannot poke people who are ranked higher than you on the leaderboard.\n";
    case kNotLoggedIn: return "You must log in to poke other players.\n";
    case kDailyLimit:
        // A limit of 0 is the server allowing no poke at all, not a failure.
        if (limit == 0) return "Poking is turned off for now.\n";
        if (limit == 1) return "You can poke a person maximum once per day.\n";
        return "You can only poke a person " + std::to_string(limit) + " times per day\n";
    default: return "An error occured. Please try again.\n";
    }
}

void PokeController::ShowNoNetwork()
{
    m_services.showPopup("NO NETWORK CONNECTION", "Please connect to a network in order to use this feature!", "", "",
                         "", "");
}

void PokeController::RequestPoke(PlayerRecord* target)
{
    // The record is kept as a plain pointer until the poke ends, so it must outlive the popup and
    // the request.
    if (target == nullptr || m_target != nullptr) return;
    if (!NetworkUp()) {
        ShowNoNetwork();
        return;
    }
    m_target = target;
    // An unset limit counts as 0, which refuses the poke; a missing own record counts as score 0,
    // which reads as never played.
    const int limit = m_services.pokeLimit.CallOr(0);
    const PlayerRecord* own = m_services.ownRecord.CallOr(nullptr);
    const int64_t ownScore = own != nullptr ? own->mHighScore : 0;
    int refusal = 0;
    // The first rule that fails picks the message. With limit 3, a target poked 2 times gets the
    // confirm popup and one poked 3 times the daily-limit text. Equal scores may poke.
    if (!m_services.loggedIn())
        refusal = kNotLoggedIn;
    else if (ownScore < 1) refusal = kNeverPlayed;
    else if (ownScore < target->mHighScore) refusal = kRankedHigher;
    else if (target->mPokeCount < limit) {
        m_services.showPopup("Poke", "Are you sure you want to poke " + target->mName + " ?", "YES", "CONFIRM", "NO",
                             "CANCEL");
        return;
    } else {
        refusal = kDailyLimit;
    }
    m_services.showPopup("Poke", RefusalMessage(refusal, limit), "OK", "OKAY", "", "");
}

void PokeController::OnPopupAction(const std::string& action)
{
    if (action == "CONFIRM") {
        // m_target stays set after sending; message 49 or 50 clears it. With the network down, the
        // failure path clears it and shows the network popup.
        if (NetworkUp() && m_target != nullptr)
            m_services.sendPoke(*m_target);
        else HandleMessage(kPokeFailed);
    } else if (action == "CANCEL" || action == "OKAY") {
        m_target = nullptr;
        m_services.hideLoader();
    }
}

bool PokeController::HandleMessage(int messageId)
{
    if (messageId == kPokeSending) {
        m_services.showLoader();
    } else if (messageId == kPokeAccepted || messageId == kPokeFailed) {
        m_target = nullptr;
        m_services.hideLoader();
        if (messageId == kPokeFailed && !NetworkUp()) ShowNoNetwork();
    }
    return true;
}

}  // namespace Tavo
