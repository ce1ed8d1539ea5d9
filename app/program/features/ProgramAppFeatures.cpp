#include "app/program/features/ProgramAppFeatures.h"

#include "app/application/WinJXApp.h"
#include "app/program/features/ProgramAdParts.h"
#include "app/program/features/ProgramAppHooks.h"
#include "app/program/features/ProgramBoardCheats.h"
#include "app/program/features/ProgramBoostManager.h"
#include "app/program/features/ProgramContent.h"
#include "app/program/features/ProgramEventsWebView.h"
#include "app/program/features/ProgramLiveOpsParts.h"
#include "app/program/features/ProgramLeaderboards.h"
#include "app/program/features/ProgramMetrics.h"
#include "app/program/features/ProgramQuests.h"
#include "app/program/features/ProgramRareGemOffers.h"
#include "app/program/features/ProgramSceneBuilder.h"
#include "app/program/features/ProgramSpinBoard.h"
#include "app/program/features/ProgramStore.h"
#include "app/program/features/ProgramTournaments.h"

namespace Tavo {

void SetApplicationFeatures(WinJXAppServices& services)
{
    // With the application.
    services.makeCrashReports = MakeProgramCrashReports;
    services.makeUpdatePrompt = MakeProgramUpdatePrompt;
    services.makeRareGemOffers = MakeProgramRareGemOffers;
    // On its first use.
    services.makeAppleSignIn = MakeProgramAppleSignIn;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    services.makeBoardCheats = MakeProgramBoardCheats;
#endif
    // At the "UIData", the "OfflineLeaderboard", the "Metrics" and the "EventsWebView" steps; the session metrics at the
    // "SessionReport" step.
    services.makeSceneBuilder = MakeProgramSceneBuilder;
    services.makeOfflineLeaderboard = MakeProgramOfflineLeaderboard;
    services.makeMetrics = MakeProgramMetrics;
    services.makeEventsWebView = MakeProgramEventsWebView;
    // At the "SupportLog" step.
    services.makeSupportLog = MakeProgramSupportLog;
    services.makeSessionMetrics = MakeProgramSessionMetrics;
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
    // At every round's start.
    services.roundStarted = ConsumeCurrentTourEntry;
}

}  // namespace Tavo
