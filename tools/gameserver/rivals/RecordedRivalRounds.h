#pragma once

// The weekly rivals' rounds as the build recorded them with the rules engine
// (rival_rounds_recorder): the text of the default data file "rivalrounds.json",
// {"rounds": [replay document, ...]}, best first.

#include <string>

namespace TavoServer {

const std::string& RecordedRivalRounds();

}  // namespace TavoServer
