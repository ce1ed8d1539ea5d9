#include "app/program/assembly/ProgramAppFeatures.h"

#include "app/application/WinJXApp.h"
#include "app/program/ads/ProgramAdParts.h"
#include "app/program/assembly/ProgramAppHooks.h"
#include "app/program/screens/ProgramBoardCheats.h"
#include "app/program/round/ProgramBoostManager.h"
#include "app/program/content/ProgramContent.h"
#include "app/program/liveops/ProgramEventsWebView.h"
#include "app/program/liveops/ProgramLiveOpsParts.h"
#include "app/program/liveops/ProgramLeaderboards.h"
#include "app/program/analytics/ProgramMetrics.h"
#include "app/program/liveops/ProgramQuests.h"
#include "app/program/raregems/ProgramRareGemOffers.h"
#include "app/program/screens/ProgramSceneBuilder.h"
#include "app/program/store/ProgramSpinBoard.h"
#include "app/program/store/ProgramStore.h"
#include "app/program/liveops/ProgramTournaments.h"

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
