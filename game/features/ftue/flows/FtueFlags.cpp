/*
 * Defines which character of a player's flag string belongs to which tutorial flow, and reads,
 * pads and merges such strings. The order of the names in FtueFlagNames is the stored layout:
 * BuildFlagIndexTable, FtueFlowFlag and the position map all count by it. MergeFtueFlags combines
 * two copies directly when they are of one user type, and goes through the position map when one
 * is a new player's and the other a returning player's. Besides the constant name lists the
 * functions keep no state.
 */
#include "game/features/ftue/flows/FtueFlags.h"

namespace Tavo {

// The list is static, so the returned reference stays valid. Inserting or reordering a name shifts
// the meaning of flags already saved; a new name belongs at the end. Any type but kFtueNewUser
// gets the returning-player list.
const std::vector<std::string>& FtueFlagNames(int32_t userType)
{
    static const std::vector<std::string> kNewUser = {
        "WhatsNew_MessageCenter", "LeaderboardUnlocked", "RareGemUnlocked", "Boost_1_Equip",
        "Boost_Upgrade_Currency2_Intro", "NinePickerCurrency3", "RareGemUnequipTip", "Boost_2_Unlock",
        "Boost_2_Equip", "Boost_3_Unlock", "Boost_3_Equip", "Free_Mystery_Chest", "RG_Inventory",
        "Boost_4_Unlock", "Daily_Spin_Unlocked", "Boost_5_Unlock", "Daily_Challenge_Unlocked", "Events_Unlocked",
        "Boost_Upgrade_Reward", "Tournaments_Unlocked", "Regular_SpinBoard", "Premium_SpinBoard", "VKQ_Unlocked",
    };
    static const std::vector<std::string> kExistingUser = {
        "WhatsNew_MessageCenter_Existing", "QuickPlay_Existing", "Boost1AndRGEquipAndUse_Existing",
        "Currency3Introduction_Existing", "RareGemUnequipTip_Existing", "AllClassicBoostsUnlocked_Existing",
        "BoostUpgradeCurrency2_Existing", "LandingPageButtons_Existing", "FreeMysteryChest_Existing",
        "Tournaments_Unlocked_Existing", "SpinBoard_Existing", "Regular_SpinBoard_Existing",
        "Premium_SpinBoard_Existing", "VKQ_Unlocked_Existing",
    };
    return userType == kFtueNewUser ? kNewUser : kExistingUser;
}

std::unordered_map<std::string, int32_t> BuildFlagIndexTable(int32_t userType)
{
    std::unordered_map<std::string, int32_t> table;
    const auto& names = FtueFlagNames(userType);
    for (size_t i = 0; i < names.size(); ++i)
        table.emplace(names[i], static_cast<int32_t>(i));
    return table;
}

// Unlike FtueFlagNames it refuses an unknown type, such as the manager's -1, instead of falling
// back to the returning-player list.
char FtueFlowFlag(const std::string& flags, int32_t userType, const std::string& flow)
{
    if (userType != kFtueNewUser && userType != kFtueExistingUser) return '0';
    const auto& names = FtueFlagNames(userType);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == flow) return i < flags.size() ? flags[i] : '0';
    return '0';
}

int32_t FtueUserType(const std::string& flags, bool profileIsNew, bool seenTutorial)
{
    if (flags.empty()) return seenTutorial ? kFtueExistingUser : kFtueNewUser;
    return profileIsNew ? kFtueNewUser : kFtueExistingUser;
}

// The pairs count from zero in the two name lists: {18, 5} carries Boost_Upgrade_Reward over to
// AllClassicBoostsUnlocked_Existing. Returning positions 7 and 10 have no source and keep what the
// returning copy says. A changed name order needs new pairs here.
std::unordered_map<int32_t, int32_t> BuildNewToReturningFlagIndex()
{
    return {{0, 0}, {1, 1}, {3, 2}, {4, 6}, {5, 3}, {6, 4}, {11, 8}, {18, 5}, {19, 9}, {20, 11}, {21, 12}, {22, 13}};
}

// Also numbers flows that have no flag position, such as Welcome and SandboxGame.
std::unordered_map<std::string, std::string> BuildTrackingNumbers(int32_t userType)
{
    if (userType == kFtueNewUser) {
        return {
            {"WhatsNew_MessageCenter", "NA"}, {"Welcome", "1"}, {"SandboxGame", "2"}, {"BlazingSpeedGame", "3"},
            {"LeaderboardUnlocked", "4"}, {"RareGemUnlocked", "5"}, {"Boost_1_Equip", "6"},
            {"NinePickerCurrency3", "7"}, {"RareGemUnequipTip", "7A"}, {"Boost_2_Unlock", "8"},
            {"Boost_2_Equip", "8A"}, {"Boost_3_Unlock", "9"}, {"Boost_3_Equip", "9A"}, {"Boost_4_Unlock", "10"},
            {"Boost_5_Unlock", "11"}, {"Boost_Upgrade_Reward", "12"}, {"Free_Mystery_Chest", "X1"},
            {"RG_Inventory", "X2"}, {"Daily_Spin_Unlocked", "13"}, {"Daily_Challenge_Unlocked", "14"},
            {"Events_Unlocked", "15"}, {"Boost_Upgrade_Currency2_Intro", "X3"}, {"Tournaments_Unlocked", "16"},
            {"Regular_SpinBoard", "17"}, {"Premium_SpinBoard", "18"}, {"VKQ_Unlocked", "19"},
        };
    }
    return {
        {"WhatsNew_MessageCenter_Existing", "1"}, {"QuickPlay_Existing", "2"},
        {"Boost1AndRGEquipAndUse_Existing", "3"}, {"Currency3Introduction_Existing", "4"},
        {"RareGemUnequipTip_Existing", "4A"}, {"AllClassicBoostsUnlocked_Existing", "5"},
        {"LandingPageButtons_Existing", "6"}, {"FreeMysteryChest_Existing", "7"},
        {"BoostUpgradeCurrency2_Existing", "8"}, {"Tournaments_Unlocked_Existing", "9"},
        {"SpinBoard_Existing", "10"}, {"Regular_SpinBoard_Existing", "11"}, {"Premium_SpinBoard_Existing", "12"},
        {"VKQ_Unlocked_Existing", "13"},
    };
}

void PadFtueFlags(std::string& flags, size_t length)
{
    if (flags.size() < length)
        flags.append(length - flags.size(), '0');
}

FtueMergeResult MergeFtueFlags(const std::string& profileFlags, bool profileIsNew, const std::string& sourceFlags,
                               bool sourceIsNew)
{
    FtueMergeResult result{profileFlags, profileIsNew, false};
    if (sourceFlags.empty())
        return result;
    if (sourceIsNew == profileIsNew) {
        // A profile "01" and a source "1001" give "0100" after the padding, then "1101". A longer
        // profile keeps its tail.
        PadFtueFlags(result.flags, sourceFlags.size());
        for (size_t i = 0; i < sourceFlags.size(); ++i)
            if (sourceFlags[i] == '1') result.flags[i] = '1';
        return result;
    }
    const std::string& newFlags = profileIsNew ? profileFlags : sourceFlags;
    const std::string& returningFlags = profileIsNew ? sourceFlags : profileFlags;
    std::string merged = returningFlags;
    PadFtueFlags(merged, FtueFlagNames(kFtueExistingUser).size());
    for (char& c : merged)
        if (c != '1') c = '0';
    // A new-player "1101" has positions 0, 1 and 3 set, which land on 0, 1 and 2. The padding
    // above makes the highest target, 13, a valid index.
    for (const auto& [from, to] : BuildNewToReturningFlagIndex())
        if (static_cast<size_t>(from) < newFlags.size() && newFlags[static_cast<size_t>(from)] == '1')
            merged[static_cast<size_t>(to)] = '1';
    result.flags = std::move(merged);
    result.isNewUser = false;
    // Set in both directions, also when the profile was already the returning side, since its
    // flags were rebuilt here too.
    result.converted = true;
    return result;
}

} // namespace Tavo
