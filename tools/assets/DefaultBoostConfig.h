#pragma once

// The boost configuration shipped with the resources ("boost_config.json", a plain file read by
// name): the program's own boosts in the configuration document's form. The local game server
// answers the boost-configuration request with the same document.

#include <string>

namespace Tavo::DefaultAssets {

constexpr const char* kBoostConfigPath = "boost_config.json";
const std::string& DefaultBoostConfig();

}  // namespace Tavo::DefaultAssets
