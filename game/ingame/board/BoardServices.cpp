#include "game/ingame/board/BoardServices.h"

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

BoardServices BoardServices::Completed() const {
    // The absent services keep no state, so one shared instance of each serves every board.
    static ISoundEvents noSound;
    static ITrackingSink noTracking;
    static IGameStateSwitch noStates;
    static IPlayerRecord noPlayer;
    static ICurrencyService noCurrency;
    static ITournamentService noTournament;
    static IDailyChallengeService noChallenge;
    static IBoostInventory noBoosts;
    BoardServices out = *this;
    if (out.sound == nullptr) out.sound = &noSound;
    if (out.tracking == nullptr) out.tracking = &noTracking;
    if (out.states == nullptr) out.states = &noStates;
    if (out.player == nullptr) out.player = &noPlayer;
    if (out.currency == nullptr) out.currency = &noCurrency;
    if (out.tournament == nullptr) out.tournament = &noTournament;
    if (out.dailyChallenge == nullptr) out.dailyChallenge = &noChallenge;
    if (out.boosts == nullptr) out.boosts = &noBoosts;
    // The process-wide dispatcher is the program's, made before its services (a test makes its
    // own or gives one).
    if (out.dispatcher == nullptr)
        out.dispatcher = QZ::Messaging::GetDispatcher();
    return out;
}

}  // namespace Tavo
