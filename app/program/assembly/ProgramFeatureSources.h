#pragma once

// What the features made in the program's features phase read of the player and the run, as the
// program gives it: the round reports' hooks, the currency flows' sources, and the rare gems'
// gem characters as the finishers know them.

#include "app/program/store/ProgramCurrencyFlows.h"
#include "app/program/round/ProgramRoundReports.h"

namespace Tavo {

class ProgramConnectedData;
class ProgramRareGems;
class ShellScreens;
class WinJXApp;

// Every finished round goes into the player's records and the user report, which is sent.
ProgramRoundReports::Hooks MakeRoundReportHooks(ProgramConnectedData& connected);

// The currency accounts' inflows and outflows go to the tracking, and to the metrics of the
// application `*application` points to once it is made.
ProgramCurrencyFlows::Sources MakeCurrencyFlowSources(ProgramConnectedData& connected, WinJXApp* const& application);

// A configured gem brings its gem character: the finishers must know it, and their character
// manager follows the active gem (in a replay round the recorded round's gem).
void ConnectRareGemCharacters(ProgramRareGems& rareGems, const ShellScreens& screens);

}  // namespace Tavo
