/*
 * Checks the rules for strings that hold one '0' or '1' per flow, where a flow's position depends
 * on whether the player is new or returning. The position tables are pinned first, since merging
 * and lookup both depend on those positions. The merge cases then combine two strings of the same
 * or different types, and the last test reads single flows and picks the user type.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/features/ftue/flows/FtueFlags.h"

namespace {

// A '1' appended to Zeros(n) lands at zero-based position n, so Zeros(21) + "1" marks the 22nd
// flow.
std::string Zeros(size_t n)
{
    return std::string(n, '0');
}

TEST(FtueFlags, PositionTablesHoldEveryFlowOnce)
{
    // The tables are keyed by flow name, so a name listed twice would make the size fall short.
    EXPECT_EQ(Tavo::BuildFlagIndexTable(Tavo::kFtueNewUser).size(), 23u);
    EXPECT_EQ(Tavo::BuildFlagIndexTable(Tavo::kFtueExistingUser).size(), 14u);
    EXPECT_EQ(Tavo::BuildFlagIndexTable(Tavo::kFtueNewUser).at("Boost_Upgrade_Reward"), 18);
    EXPECT_EQ(Tavo::BuildFlagIndexTable(Tavo::kFtueExistingUser).at("VKQ_Unlocked_Existing"), 13);
    // 23 and 14 are the table sizes above, so a mapped position must stay below them to fit its
    // list.
    for (const auto& [from, to] : Tavo::BuildNewToReturningFlagIndex()) {
        EXPECT_LT(from, 23);
        EXPECT_LT(to, 14);
    }
}

TEST(FtueFlags, MergeTable)
{
    // When the types differ, the result is a returning player's string of at least 14 characters.
    // For example, new position 18 lands on returning position 5, beside the '1' the profile
    // already had at 4.
    struct Case {
        const char* what;
        std::string profile;
        bool profileNew;
        std::string source;
        bool sourceNew;
        std::string flags;
        bool isNew;
        bool converted;
    } cases[] = {
        {"empty source changes nothing", "1" + Zeros(22), true, "", false, "1" + Zeros(22), true, false},
        {"same type: a '1' on either side counts", "1" + Zeros(22), true, "0110", true, "111" + Zeros(20), true, false},
        {"same type never loses a '1'", "1111", false, "0000", false, "1111", false, false},
        {"a longer source keeps its extra characters", "10", false, "0000000000000011", false, "1000000000000011",
         false, false},
        {"new profile, returning source", "1101" + Zeros(19), true, "01", false, "111" + Zeros(11), false, true},
        {"returning profile, new source", "00001", false, "0" + Zeros(17) + "1", true, "00001100000000", false, true},
        {"returning copy longer than the table keeps it", "1", true, Zeros(16) + "1", false, "1" + Zeros(15) + "1",
         false, true},
        {"only mapped new positions carry over", "0011" + Zeros(8) + "1" + Zeros(10), true, "0", false,
         "0010" + Zeros(10), false, true},
    };
    for (const Case& c : cases) {
        const Tavo::FtueMergeResult r = Tavo::MergeFtueFlags(c.profile, c.profileNew, c.source, c.sourceNew);
        EXPECT_EQ(r.flags, c.flags) << c.what;
        EXPECT_EQ(r.isNewUser, c.isNew) << c.what;
        EXPECT_EQ(r.converted, c.converted) << c.what;
    }
}

TEST(FtueFlags, FlowFlagAndUserTypeTable)
{
    // "Premium_SpinBoard" is a new player's 22nd flow; the returning player's list has no such name.
    const std::string flags = Zeros(21) + "1";
    EXPECT_EQ(Tavo::FtueFlowFlag(flags, Tavo::kFtueNewUser, "Premium_SpinBoard"), '1');
    EXPECT_EQ(Tavo::FtueFlowFlag(flags, Tavo::kFtueNewUser, "Regular_SpinBoard"), '0');
    EXPECT_EQ(Tavo::FtueFlowFlag(flags, Tavo::kFtueExistingUser, "Premium_SpinBoard"), '0');
    EXPECT_EQ(Tavo::FtueFlowFlag("1", Tavo::kFtueNewUser, "VKQ_Unlocked"), '0') << "the string does not reach it";
    EXPECT_EQ(Tavo::FtueFlowFlag(flags, -1, "Premium_SpinBoard"), '0') << "no user type yet";
    // An empty string leaves the choice to seenTutorial; otherwise profileIsNew decides. The same
    // pairs of booleans therefore give opposite types in the two rows.
    struct Case {
        std::string flags;
        bool profileIsNew;
        bool seenTutorial;
        int32_t type;
    } cases[] = {
        {"", true, true, Tavo::kFtueExistingUser},  {"", false, false, Tavo::kFtueNewUser},
        {"01", true, true, Tavo::kFtueNewUser},     {"01", false, false, Tavo::kFtueExistingUser},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::FtueUserType(c.flags, c.profileIsNew, c.seenTutorial), c.type)
            << '"' << c.flags << "\" " << c.profileIsNew << c.seenTutorial;
}

} // namespace
