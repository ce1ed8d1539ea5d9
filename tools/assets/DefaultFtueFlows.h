#pragma once

// The tutorial flow files the default resources ship ("FTUE_NewUser.json", "FTUE_ExistingUser.json",
// "FTUE_Persistent.json", plain files read by name): which flows each user type gets, where they
// start and after how many rounds, and the texts and looks of their steps.

#include <string>
#include <utility>
#include <vector>

namespace Tavo::DefaultAssets {

// (file name, text) of each of the three files.
const std::vector<std::pair<std::string, std::string>>& DefaultFtueFlowFiles();

}  // namespace Tavo::DefaultAssets
