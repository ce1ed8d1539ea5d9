#pragma once

// The player's tutorial progress: one '0'/'1' character per flow in the profile's "ftueflags",
// at a fixed position per user type (0 new player, 1 returning player), and the rules that merge
// another copy (the server's, or the default player's) into it. A merge never turns a '1' into
// '0'.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavo {

constexpr int32_t kFtueNewUser = 0;
constexpr int32_t kFtueExistingUser = 1;

// The flows in flag-position order for a user type (23 new-player, 14 returning-player names).
const std::vector<std::string>& FtueFlagNames(int32_t userType);
// name -> position for a user type.
std::unordered_map<std::string, int32_t> BuildFlagIndexTable(int32_t userType);
// new-player position -> returning-player position, for the flows a returning player inherits.
std::unordered_map<int32_t, int32_t> BuildNewToReturningFlagIndex();
// name -> tracking number for a user type.
std::unordered_map<std::string, std::string> BuildTrackingNumbers(int32_t userType);

struct FtueMergeResult {
    std::string flags;
    bool isNewUser = true;
    bool converted = false;  // a new player became a returning player
};

// Merges `source` (with its new-player flag) into the profile's copy. An empty source changes
// nothing. Same user type: the profile is padded with '0' to the source's length and every '1' of
// the source is set. Different types: the result is a returning player's string from the
// returning side's copy, with the completed new-player flows carried over through the map.
FtueMergeResult MergeFtueFlags(const std::string& profileFlags, bool profileIsNew, const std::string& sourceFlags,
                               bool sourceIsNew);

// The character of `flow` in a profile's `flags` for a user type: '0' where the type has no such
// flow or the string does not reach it yet.
char FtueFlowFlag(const std::string& flags, int32_t userType, const std::string& flow);

// The user type a profile stands for: a profile that has no flags yet belongs to a returning
// player when the device has seen the tutorial and to a new one otherwise; once it has flags its
// new-player mark says.
int32_t FtueUserType(const std::string& flags, bool profileIsNew, bool seenTutorial);

// Pads `flags` with '0' up to `length`; a longer string is left as it is.
void PadFtueFlags(std::string& flags, size_t length);

} // namespace Tavo
