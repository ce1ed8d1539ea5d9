#include "app/program/features/ProgramAppFeatures.h"

#include "app/application/WinJXApp.h"
#include "app/program/features/ProgramAdParts.h"
#include "app/program/features/ProgramBoostManager.h"
#include "app/program/features/ProgramContent.h"
#include "app/program/features/ProgramLiveOpsParts.h"
#include "app/program/features/ProgramLeaderboards.h"
#include "app/program/features/ProgramQuests.h"
#include "app/program/features/ProgramSpinBoard.h"
#include "app/program/features/ProgramStore.h"
#include "app/program/features/ProgramTournaments.h"

namespace Tavo {

void SetApplicationFeatures(WinJXAppServices& services)
{
    // At the "Store" step.
    services.makeStore = MakeProgramStore;
    // At the "Tournaments" step (or earlier, when the connected data's start-up asks for the
    // tournaments), then the quests, the leaderboards and the spin board.
    services.makeTournaments = MakeProgramTournaments;
    services.makeQuests = MakeProgramQuests;
    services.makeLeaderboards = MakeProgramLeaderboards;
    services.makeSpinBoard = MakeProgramSpinBoard;
    // At the "LiveOps" step: the live operations, then the ads where those were made.
    services.makeLiveOps = MakeProgramLiveOps;
    services.makeAds = MakeProgramAds;
    // At the "Resources" step, once the resources have started.
    services.makeContent = MakeProgramContent;
    // At the "Boosts" step, after the resources.
    services.makeBoostManager = MakeProgramBoostManager;
}

}  // namespace Tavo
