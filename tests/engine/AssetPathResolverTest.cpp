/*
 * Checks how paths become resource ids, how names are matched to a type and how resolution folders
 * and sheet textures are derived, mostly through tables of input and expected result.
 */
#include <gtest/gtest.h>

#include "engine/platform/AssetPathResolver.h"

namespace AssetPathResolverTests {

namespace Assets = Tavo::AssetPathResolver;

TEST(AssetPathResolver, PathsBecomeResourceIds)
{
    // The extension comes first, in capitals, then the path with one underscore for each slash or
    // dash, so "a//b.png" keeps two. Dots before the last one stay, and a name without an
    // extension gives the bare prefix.
    const struct {
        const char* path;
        const char* id;
    } cases[] = {
        {"Scene_HowToPlay/2x_0.plist", "RESFILE_PLIST_SCENE_HOWTOPLAY_2X_0"},
        {"ui/main-menu.csb", "RESFILE_CSB_UI_MAIN_MENU"},
        {"a//b.png", "RESFILE_PNG_A__B"},
        {"/abs.json", "RESFILE_JSON__ABS"},
        {"dir/.png", "RESFILE_PNG_DIR"},
        {"no_extension", "RESFILE_"},
        {"x.y/z.ExportJson", "RESFILE_EXPORTJSON_X.Y_Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Assets::PathToResourceId("2x", c.path), c.id) << c.path;
    // Without a manifest no id is known, so templates are always expanded.
    EXPECT_EQ(Assets::ExpandResolution("1x", "Scene_WhatsNew/%s_0.plist"), "RESFILE_PLIST_SCENE_WHATSNEW_1X_0");
    EXPECT_EQ(Assets::ExpandResolution("2x", ""), "");
}

TEST(AssetPathResolver, TypesFoldersAndSheetTextures)
{
    // File extensions are compared with case, while an id needs the type in capitals right after
    // its prefix. "RESFILE_" given as the type also matches behind a slash or a dot.
    const struct {
        const char* type;
        const char* name;
        bool is;
    } types[] = {
        {"csb", "ui/menu.csb", true},           {"csb", "RESFILE_CSB_UI_MENU", true},
        {"json", "RESFILE_EXPORTJSON_X", false},  // "RESFILE_JSON" does not occur in it
        {"ExportJson", "RESFILE_EXPORTJSON_X", true},
        {"ExportJson", "layout.ExportJson", true}, {"json", "layout.ExportJson", false},
        {"png", "PNG", false},                   {"png", "png", true},
        {"RESFILE_", "x/RESFILE_Y", true},       {"RESFILE_", "x.RESFILE_", true},
        {"plist", "a.PLIST", false},
    };
    for (const auto& t : types)
        EXPECT_EQ(Assets::IsOfType(t.type, t.name), t.is) << t.type << " " << t.name;

    std::string folder = Assets::GetResolutionFolder();
    EXPECT_EQ(folder, "2x");
    // The string is changed in place: 1 turns "2x" into "1x", and 3 leads to the group suffix
    // "2x".
    Assets::SetResolutionFolder(folder, 1);
    EXPECT_EQ(folder, "1x");
    Assets::SetResolutionFolder(folder, 3);
    EXPECT_EQ(Assets::GetGroupResolutionSuffix(folder), "2x");

    EXPECT_EQ(Assets::GetSpriteSheetTexture("RESFILE_PLIST_SCENE_2X_0"), "RESFILE_PNG_SCENE_2X_0");
    // Text in front of an id is dropped, but a plain path keeps its folder.
    EXPECT_EQ(Assets::GetSpriteSheetTexture("pre/RESFILE_PLIST_A"), "RESFILE_PNG_A");
    EXPECT_EQ(Assets::GetSpriteSheetTexture("sheets/menu.plist"), "sheets/menu.png");
}

}  // namespace AssetPathResolverTests
