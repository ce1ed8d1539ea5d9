// Boost art names and presence, and the boost levels a contest demands.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BoostTestSupport.h"
#include "TavoAppFramework/core/Buffer.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/ContestBoostRequirements.h"

namespace {

using Tavo::BoostAssets;

using BoostTest::ArtFiles;

TEST(BoostArtTest, NamesAreMadeFromPlainIdsOnly)
{
    ArtFiles files;
    BoostAssets art;
    art.SetResources(&files);
    EXPECT_EQ(art.GetMenuArtGroupName("ExtraTime"), "COCOS_EXTRATIME_MENU_2X");
    EXPECT_EQ(art.GetGameArtGroupName("ExtraTime"), "COCOS_EXTRATIME_GAME_2X");
    EXPECT_EQ(art.GetMenuSpriteSheetPath("ExtraTime"), "ExtraTime_Menu/2x.plist");
    // Upper case in the group, the id's own case in the paths.
    EXPECT_EQ(art.GetGameArtGroupName("rgDash"), "COCOS_RGDASH_GAME_2X");
    EXPECT_EQ(art.GetGameSpriteSheetPath("rgDash"), "rgDash_Game/2x.plist");
    // For this id the equipped image is the normal one, while the active gembacker path is still
    // built from the id. These paths carry no resolution, so they need no resources and are
    // static.
    EXPECT_EQ(BoostAssets::GetEquippedImagePath("Mystery"), BoostAssets::GetNormalImagePath("Mystery"));
    EXPECT_EQ(BoostAssets::GetActiveGembackerImagePath("Mystery"), "Mystery_Game/Boost_Image_Active_Gembacker.png");
    // An id that is not a plain name reaches no file.
    for (const char* id : {"../etc", "a/b", ""}) {
        SCOPED_TRACE(id);
        // Each lookup answers with an empty string instead of a partial path; pasted in unchecked,
        // "a/b" would give "a/b_Game/2x.plist", a file in another folder.
        EXPECT_EQ(art.GetMenuArtGroupName(id), "");
        EXPECT_EQ(art.GetGameSpriteSheetPath(id), "");
        EXPECT_EQ(BoostAssets::GetIconPath(id), "");
        EXPECT_FALSE(art.IsGameArtAvailable(id));
    }
}

TEST(BoostArtTest, MenuArtNeedsBothPackagesAndIsListedOnce)
{
    BoostTest::MemoryPlayer player;
    Tavo::BoostManager boosts;
    Tavo::BoostManagerServices services;
    services.player = &player;
    services.readShippedConfig = BoostTest::ReadThreeBoostDocument;
    boosts.SetServices(services);
    ASSERT_TRUE(boosts.LoadCachedConfig());

    ArtFiles files;
    files.resolution = "1x";
    // Detonator and ExtraTime have both packages; Scrambler has only its menu package and so must
    // stay out of the menu list.
    files.present = {"COCOS_EXTRATIME_MENU_1X", "COCOS_EXTRATIME_GAME_1X", "COCOS_DETONATOR_MENU_1X",
                     "COCOS_DETONATOR_GAME_1X", "COCOS_SCRAMBLER_MENU_1X"};
    BoostAssets art;
    art.SetResources(&files);
    // The groups to stream in ahead are those the load then loads.
    EXPECT_EQ(art.GetMenuArtGroups(boosts),
              (std::vector<std::string>{"COCOS_DETONATOR_MENU_1X", "COCOS_EXTRATIME_MENU_1X"}));
    EXPECT_TRUE(files.calls.empty()) << "naming the groups loads nothing";
    art.LoadMenuArt(boosts);
    // The repeated load must neither add a boost twice nor change the order of the list.
    art.LoadMenuArt(boosts);
    EXPECT_EQ(art.GetLoadedBoosts(), (std::vector<std::string>{"Detonator", "ExtraTime"}));
    // The game package disappeared: the boost leaves the list.
    files.present.erase("COCOS_DETONATOR_GAME_1X");
    // Loading works the list out anew, so a boost whose package has gone is dropped here and not
    // at the moment the package disappears.
    art.LoadMenuArt(boosts);
    EXPECT_FALSE(art.IsMenuArtLoaded("Detonator"));
    EXPECT_FALSE(art.IsMenuArtLoaded("Scrambler"));
    files.calls.clear();
    art.UnloadMenuArt(art.GetLoadedBoosts());
    // The sprite sheet is removed before the package that holds it is unloaded, the reverse of the
    // load order.
    EXPECT_EQ(files.calls,
              (std::vector<std::string>{"remove ExtraTime_Menu/1x.plist", "unload COCOS_EXTRATIME_MENU_1X"}));
    // Unloading releases the files but leaves the list as it was, so this answer does not prove
    // that the art is still in memory.
    EXPECT_TRUE(art.IsMenuArtLoaded("ExtraTime"));

    // Game art of the in-round slots, where present.
    boosts.SetSlots({{"ExtraTime", 1}, {"", -1}, {"Scrambler", 1}});
    files.calls.clear();
    art.LoadEquippedGameArt(boosts);
    // Three slots give one load: the empty slot is passed over and Scrambler has no game package.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"load COCOS_EXTRATIME_GAME_1X", "add ExtraTime_Game/1x.plist"}));
    files.calls.clear();
    art.UnloadEquippedGameArt(boosts);
    // Four calls against the two made by loading: unloading is not limited to the calls that the
    // load recorded.
    EXPECT_EQ(files.calls.size(), 4u);
}

// One boost's game art loads only from a present package; a missing one, an unsafe id or no
// resources load nothing.
TEST(BoostArtTest, OneBoostsGameArtLoadsOnlyFromItsPresentPackage)
{
    ArtFiles files;
    files.resolution = "1x";
    files.present = {"COCOS_EXTRATIME_GAME_1X", "COCOS_SCRAMBLER_MENU_1X"};
    BoostAssets art;
    // Has to run before SetResources, as it covers the state without resources.
    EXPECT_FALSE(art.LoadGameSpriteSheet("ExtraTime"));
    art.SetResources(&files);
    EXPECT_TRUE(art.LoadGameSpriteSheet("ExtraTime"));
    EXPECT_EQ(files.calls, (std::vector<std::string>{"load COCOS_EXTRATIME_GAME_1X", "add ExtraTime_Game/1x.plist"}));
    files.calls.clear();
    // Scrambler has a package, but for the menu, which must not count as game art.
    for (const char* id : {"Scrambler", "Detonator", "../ExtraTime", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(art.LoadGameSpriteSheet(id));
    }
    EXPECT_TRUE(files.calls.empty());
}

TEST(ContestBoostRequirementsTest, CriteriaGiveLevelsPerBoostAndForAnyBoost)
{
    struct Case {
        const char* name;
        Tavo::ContestBoostCriteria criteria;
        const char* asked;
        bool listed;
        int32_t level;
    };
    // The leading number works as a count of slots. With 3 slots and one named boost, an unnamed
    // boost still fits and gets level 1; with 1 slot and one named boost, nothing is left and the
    // level is -1. A criterion with an empty name sets the level for unnamed boosts, here 4.
    const Case cases[] = {
        {"named boost", {3, {{"Scrambler", 2}}}, "Scrambler", true, 2},
        {"free slot takes any boost", {3, {{"Scrambler", 2}}}, "ExtraTime", false, 1},
        {"any-boost criterion", {2, {{"Scrambler", 3}, {"", 4}}}, "Multiplier", false, 4},
        {"no slot left", {1, {{"Scrambler", 1}}}, "Detonator", false, -1},
        {"later criterion wins", {3, {{"Scrambler", 2}, {"Scrambler", 5}}}, "Scrambler", true, 5},
    };
    // One store serves all the cases, so each load must replace the previous criteria: an
    // any-boost level of 4 left over from the third case would spoil the -1 of the fourth.
    Tavo::ContestBoostRequirements requirements;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requirements.SetCriteriaSource([&c](Tavo::ContestBoostCriteria& out) {
            out = c.criteria;
            return true;
        });
        requirements.Load();
        const Tavo::ContestBoostRequirement found = requirements.Lookup(c.asked);
        EXPECT_TRUE(found.IsActive());
        EXPECT_EQ(found.IsListed(), c.listed);
        EXPECT_EQ(found.GetLevel(), c.level);
        EXPECT_EQ(found.HasLevel(), c.level >= 0);
    }
    // Outside tournament mode the store stays inactive.
    requirements.SetCriteriaSource([](Tavo::ContestBoostCriteria&) { return false; });
    requirements.Load();
    const Tavo::ContestBoostRequirement none = requirements.Lookup("Scrambler");
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsListed());
    // An inactive store answers level 1, the same as a free slot in an active one, so callers have
    // to ask IsActive to tell them apart.
    EXPECT_EQ(none.GetLevel(), 1);
}

} // namespace
