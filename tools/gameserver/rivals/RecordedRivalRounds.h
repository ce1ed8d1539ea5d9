#pragma once

// The rivals' rounds as the build recorded them with the rules engine (rival_rounds_recorder):
// the text of the default data file "rivalrounds.json" (RivalRoundsDataFile), the weekly rivals'
// under the default rules and the tournaments' under each of their rule sets, best first.

#include <string>

namespace TavoServer {

const std::string& RecordedRivalRounds();

}  // namespace TavoServer
