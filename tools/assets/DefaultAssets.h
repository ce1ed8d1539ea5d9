#pragma once

// The game's default resources, made by our own code at build time: gem
// images of every colour and special kind, board and HUD images, particle
// effects, animations, a sprite sheet and the fonts of the system's font
// package, with the resource manifest and the UI data that name them, and
// the group list the bundle packer reads.
//
// The catalogue is one list: the generator writes it to a folder and packs
// it, and the tests walk the same list through the packed bundle.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/screens/common/ArtFrameNames.h"
#include "tools/assets/DefaultBoostConfig.h"
#include "tools/assets/MeshQuad.h"

namespace Tavo::DefaultAssets {

enum class AssetKind {
    Texture,    // a picture packed as a bundle texture ("<path without extension>.ptx")
    Picture,    // a PNG packed as a plain file (read by name by the engine layer)
    Effect,     // a particle effect file
    Animation,  // an animation file
    FontFile,   // a TrueType file
    Data,       // any other file (sprite-sheet descriptions)
};

struct Asset {
    std::string group;  // bundle and manifest group
    std::string path;   // path in the bundle, '/'-separated, with its extension
    AssetKind kind = AssetKind::Data;
    std::string id;            // manifest id; empty: not in the manifest
    std::string manifestType;  // "Image", "PIEffect", "VexAnim", "File" (with an id)
    int columns = 1;           // cells of an image strip or sheet
    int rows = 1;
    int width = 0;  // pictures: size in pixels
    int height = 0;
    std::vector<uint8_t> bytes;
};

// Where the default resources live, relative to the bundle folder.
constexpr const char* kBundleName = "main.rsb";
constexpr const char* kManifestPath = "properties/resources.rton";
constexpr const char* kUiDataPath = "export.uidata";
// The bundle's groups, in the order the game loads them.
const std::vector<std::string>& GroupNames();
// The local game server's remote folder of a group it serves as downloadable content (the packer
// puts the group's file there as "<group>.rsg.dat" instead of into the bundle folder); empty for
// a group shipped in the bundle folder.
std::string ServedGroupFolder(const std::string& group);

// The game core's render effect: its definition file and manifest id, and its techniques in
// file order ("Default" tints what is drawn over the device's own vertex stage; "Textured" has
// a vertex stage of its own).
constexpr const char* kTintEffectPath = "effects/tint.vexfx";
constexpr const char* kTintEffectId = "RENDEREFFECT_TINT";
std::vector<std::string> TintEffectTechniques();
std::vector<uint8_t> MakeTintEffect();

// The default mesh, beside the render effect in the round's group: a version 2 file of two
// groups, each led by a piece marked absent (which the reader skips). The group "panel" holds
// the piece "picture", two triangles over kMeshPictureRect textured with kMeshTexturePath (its
// left half kMeshTextureLeftColour, its right half kMeshTextureRightColour); the group "frame"
// holds the piece "bar", two untextured triangles over kMeshBarRect in the vertex colour
// kMeshBarColour. Positions are window pixels; the vertices are of the format kMeshVertexFormat
// (three-float position, normal, colour, one texture-coordinate pair: 36 bytes).
constexpr const char* kMeshPath = "meshes/panel.mesh";
constexpr const char* kMeshId = "MESH_PANEL";
constexpr const char* kMeshTextureName = "panel.png";
constexpr const char* kMeshTexturePath = "meshes/panel.png";
constexpr uint32_t kMeshTextureLeftColour = 0xFF2080F0u;
constexpr uint32_t kMeshTextureRightColour = 0xFFF0C020u;
constexpr uint32_t kMeshBarColour = 0xFFE03070u;
struct MeshRect {
    int x, y, width, height;
};
constexpr MeshRect kMeshPictureRect{80, 240, 320, 160};
constexpr MeshRect kMeshBarRect{80, 440, 480, 60};
// The picture's size: its left half one colour, its right half the other.
constexpr int kMeshTextureWidth = 32;
constexpr int kMeshTextureHeight = 16;
std::vector<uint8_t> MakeDefaultMesh();

// The statistics graph's series art: each player's dot (a disc) and line (a square of one colour,
// whose one column the graph stretches between two dots), the local player's gold, the other
// player's cyan. Sizes in pixels, before the graph draws its dots half as large again.
constexpr const char* kStatsGraphDotYou = "IMAGE_EXPORT_GRAPH_DOT_YOU";
constexpr const char* kStatsGraphDotThem = "IMAGE_EXPORT_GRAPH_DOT_THEM";
constexpr const char* kStatsGraphLineYou = "IMAGE_EXPORT_GRAPH_LINE_YOU";
constexpr const char* kStatsGraphLineThem = "IMAGE_EXPORT_GRAPH_LINE_THEM";
constexpr int kStatsGraphDotSize = 12;
constexpr int kStatsGraphLineSize = 4;
constexpr uint32_t kStatsGraphYouColour = 0xFFF0C040u;
constexpr uint32_t kStatsGraphThemColour = 0xFF40D0F0u;

// The size of a gem cell in the generated art, in pixels.
constexpr int kGemCellSize = 64;

// Every asset with its bytes. Fonts are copied from `fontFolder` (the
// system font package's folder); false with a message when one is missing
// or a picture cannot be encoded. `nextRelease` draws the resources of the release after this
// one, whose main bundle the local game server serves as a major update (see
// kNextReleaseMenuBackdropColour).
bool MakeCatalogue(const std::string& fontFolder, std::vector<Asset>& assets, std::string& error,
                   bool nextRelease = false);

// The manifest of the catalogue (RTON bytes): one simple group per bundle
// group, an entry with its own slot for every asset that has an id, and
// image-font entries for the text fonts (their descriptors in the catalogue).
std::vector<uint8_t> MakeManifest(const std::vector<Asset>& assets);
// The UI data text: the UI-library elements the board and its effects create
// by name ("game_assets.red_strip", ".game_assets.fx.stargem", ...), in the
// design sizes the UI library chooses from.
std::string MakeUiData(const std::vector<Asset>& assets);
// The packer's group list for the catalogue.
std::string MakeGroupList(const std::vector<Asset>& assets);

// Writes every asset and the packer's group list ("groups.txt") under
// `inputFolder`, and the manifest and the UI data under `bundleFolder`, where
// the game reads them beside the packed bundle.
bool WriteCatalogue(const std::string& inputFolder, const std::string& bundleFolder, const std::vector<Asset>& assets,
                    std::string& error);

// The boost slots' icons: one sheet in the engine layer's sheet form (its picture beside it, with
// the same name ending in ".png"), holding a frame per boost and slot look, named as a slot asks
// for it ("Scene_Game/boost_<boost>_<look>.png"). The boosts are the program's own.
using ArtFrameNames::kBoostIconSheet;
const std::vector<std::string>& BoostIconNames();
const std::vector<std::string>& BoostIconLooks();
using ArtFrameNames::BoostIconFrame;
constexpr int kBoostIconSize = 96;

// Each boost's own art, in the packages the loadout and the round load by the boost's id: per art
// resolution ("1x", "2x") a menu group and a game group, each holding one sheet in the engine
// layer's sheet form under the name the loader asks for ("<boost>_Menu/2x.plist") and its picture
// beside it. The menu sheet's frames are "<boost>_Menu/Boost_Icon.png", "Boost_Icon_Locked.png",
// "Boost_Image_Normal.png" and "Boost_Image_Disabled.png"; the game sheet's are the slot looks
// "<boost>_Game/Boost_Image_<look>.png". The group's name is the upper case of "COCOS_<boost>_MENU_<r>"
// (and "_GAME_"); a package is present for the game when its group file is.
const std::vector<std::string>& BoostArtResolutions();
std::string BoostArtGroup(const std::string& boost, bool menu, const std::string& resolution);
std::string BoostArtSheet(const std::string& boost, bool menu, const std::string& resolution);
constexpr int kBoostPackageFrameSize = 100;

// The menu screens' pictures: one sheet in the same form, holding the results screen's star
// medals ("Common/sm_25.png" ... "Common/sm_10m.png") and the backdrops of the main menu and the
// daily challenge ("Common/MainMenu_BG.png", "Common/bg_dailychallenges.png"), and the pictures the
// spin board's layouts name per placement: the frenzy meters' fills ("SpinBoard/FrenzyFill_Regular.png",
// "SpinBoard/FrenzyFill_Premium.png") and the claim button's halo ("SpinBoard/ClaimGlow.png").
using ArtFrameNames::kMenuArtSheet;
// The settings' controls in the menu pictures: a slider's track, fill and thumb, and a switch's
// box and the mark that shows it on.
constexpr const char* kSliderTrackFrame = "Common/Slider_Track.png";
constexpr const char* kSliderFillFrame = "Common/Slider_Fill.png";
constexpr const char* kSliderThumbFrame = "Common/Slider_Thumb.png";
constexpr const char* kSwitchBoxFrame = "Common/Switch_Box.png";
constexpr const char* kSwitchOnFrame = "Common/Switch_On.png";
// The currency panel's arrow: a wedge pointing down (the way the panel opens), wider than high.
constexpr const char* kCurrencyArrowFrame = "Common/CurrencyPanel_Arrow.png";
constexpr int kCurrencyArrowWidth = 36, kCurrencyArrowHeight = 22;
// The padlock the main menu's feature buttons wear while their feature is still locked.
constexpr const char* kFeatureLockFrame = "Common/Icon_FeatureLock.png";
// The gem character's meter on the in-game display: its dark back and its fill.
constexpr const char* kCharacterMeterBackFrame = "Scene_Game/CharacterMeter_Back.png";
constexpr const char* kCharacterMeterFillFrame = "Scene_Game/CharacterMeter_Fill.png";
constexpr uint32_t kCharacterMeterFillColour = 0xFF40E0F0u;
// The speed meter on the in-game display: its back, the speed's fill and the thinner progress fill.
constexpr const char* kSpeedMeterBackFrame = "Scene_Game/SpeedMeter_Back.png";
constexpr const char* kSpeedMeterFillFrame = "Scene_Game/SpeedMeter_Fill.png";
constexpr const char* kSpeedMeterProgressFrame = "Scene_Game/SpeedMeter_Progress.png";
// The small pictures the layouts name, in a last row of the menu pictures (kDecorPicture high):
// the currency trail's glint, the rank-up burst, the free-coins box, the store pages' loader, the
// inventory card's mail mark, the toaster's check mark, the daily challenge button's glow, the
// quest pages' edge shades (white, for the layout's tint), the gem reward's exclusive tag, the
// boost card's contest marker and the gem offer's limited-time tag.
constexpr int kDecorPicture = 96;
constexpr const char* kGlintFrame = "Common/Glint.png";
constexpr const char* kRankUpBurstFrame = "Scene_PostGame/RankUpBurst.png";
constexpr const char* kGachaBoxFrame = "Scene_Store/GachaBox.png";
constexpr const char* kStoreLoaderFrame = "Scene_Store/Loader.png";
constexpr const char* kMailItemFrame = "Scene_Inventory/MailItem.png";
constexpr const char* kToasterCheckMarkFrame = "Scene_Toaster/CheckMark.png";
constexpr const char* kDailyChallengeGlowFrame = "Scene_Mainmenu/DailyChallengeGlow.png";
constexpr const char* kQuestTopShadeFrame = "Scene_VKQ/Shade_Top.png";
constexpr const char* kQuestBottomShadeFrame = "Scene_VKQ/Shade_Bottom.png";
constexpr const char* kExclusiveTagFrame = "Scene_Store/ExclusiveTag.png";
constexpr const char* kContestMarkerFrame = "Scene_Boost/ContestMarker.png";
constexpr const char* kLimitedTimeTagFrame = "Scene_Harvest/LTO_Tag.png";
// The bars' fill (white, for the layout's tint: lit along its top, shaded along its bottom), the
// round's low-time glow (white, for the tint: a soft band, clear at its long edges) and the check
// boxes' box and tick.
constexpr const char* kBarFillFrame = "Common/Bar_Fill.png";
constexpr const char* kLowTimeGlowFrame = "Scene_Game/LowTime_Glow.png";
constexpr const char* kCheckBoxFrame = "Common/CheckBox_Box.png";
constexpr const char* kCheckBoxTickFrame = "Common/CheckBox_Tick.png";
// The lessons' hand (pale, outlined, its finger up) and arrow (gold, its head up), and the
// quest's mascot (7 by 9), in a second row.
constexpr const char* kTipHandFrame = "Scene_FTUE/Tip_Hand.png";
constexpr const char* kLessonArrowFrame = "Scene_FTUE/Lesson_Arrow.png";
constexpr const char* kQuestMascotFrame = "Scene_VKQ/Vantrellian.png";
constexpr uint32_t kTipHandColour = 0xFADCBE;
constexpr uint32_t kTipHandOutlineColour = 0x8C5A3C;
const std::vector<std::string>& StarMedalNames();
constexpr int kStarMedalSize = 80;
// The results card's pictures in the menu pictures, one row of medal-sized squares: each built-in
// rare gem's ("Common/RG_<gem>.png", its gem on a disc of its own colour) and the default
// finisher's ("Common/<finisher id>.png", the character's orange figure, as the card names it).
using ArtFrameNames::RareGemIconFrame;
// The built-in rare gems with a picture on the results card, and each one's disc colour (0xRRGGBB).
const std::vector<std::pair<std::string, uint32_t>>& RareGemIconColours();
constexpr uint32_t kFinisherIconColour = 0xE0662E;
// Beside them in that row, the pictures of a contest's objectives on the results card, by the key
// the round's objective gives ("AllDudu", "SpecialDudu", "gem_<colour>"): "" for a key without one.
// Each is a dark plate; all dudu shows three gems of different colours, a colour's dudu one gem of
// that colour, special dudu a gold star.
using ArtFrameNames::ObjectiveIconFrame;
using ArtFrameNames::ObjectiveIconKeys;
constexpr uint32_t kObjectiveIconPlateColour = 0x283048;
// The board's text announcement of a finisher's extra time: its caption (yellow, over the time).
constexpr const char* kExtraTimeCaptionText = "EXTRA TIME";
// The currencies' icons in the menu sheet: each currency key and the frame the costs, rewards and
// prices ask for it.
const std::vector<std::pair<std::string, std::string>>& CurrencyIconFrames();
constexpr int kCurrencyIconSize = 48;
// Beside the currencies' icons in the menu pictures: the store banner's stopwatch.
constexpr const char* kStoreTimerIconFrame = "Scene_Store/Timer_Icon.png";
// The chest opening's chests in the menu pictures, one a tier ("Scene_ChestReward/Chest0<tier>_Box.png",
// tiers 1 to 4, as large as the opening's chest): a wooden box of this colour, its lid a little
// lighter, with a gold band and lock; the band is brighter the higher the tier.
constexpr int kChestTierCount = 4;
constexpr int kChestBoxWidth = 240, kChestBoxHeight = 200;
constexpr uint32_t kChestBoxColour = 0x8A4E22;
// The picture groups of the image cache ship a sheet each ("<sheet>/2x.plist" beside its
// picture): the frames a group falls back to when a picture the server names cannot be fetched or
// kept. A product's shipped picture is drawn on a plate of this colour, so that it is told apart
// from the server's own.
constexpr uint32_t kShippedProductPlateColour = 0x2A6E4A;
// The image cache's sheets and the frames each holds (see the asset catalogue for what each is).
const std::vector<std::pair<std::string, std::vector<std::string>>>& ImageCacheSheetFrames();
// The spin board's tile backers and upgrade frames ("Scene_SpinBoard/Tile_*.png"), in a row of
// their own below.
constexpr int kSpinTileFrameSize = 64;

// The frenzy meter's burst when the spin board reaches an upgrade level: a particle effect of
// stars of this colour (0xRRGGBB) that the meter's glow throws out.
constexpr const char* kFrenzyBurstEffectPath = "Particles/particle_FrenzyUpgrade.plist";
constexpr uint32_t kFrenzyBurstColour = 0x40F0FF;
// A boost slot's feedback in a round: the spark that flies from the slot to each gem the boost
// acts on (it streams for the longest flight, four seconds, and goes with its carrier when it
// lands) and the burst where it lands, both drawn over the board. Stars of this colour
// (0xRRGGBB), which no gem and no gem's effect carries.
constexpr uint32_t kBoostFeedbackColour = 0x50FFFF;
// The reward chest's particles, played over the menus (a cup's chest from the tournament lobby, a
// quest's from its map): the sparkles a cup's chest streams beside the crown while the player's
// place shows, and the burst the chest throws as it opens. Stars of these colours (0xRRGGBB).
constexpr const char* kCupChestSparklesEffectPath = "Particles/particle_ChestCupSparkles.plist";
constexpr uint32_t kCupChestSparklesColour = 0xFF50D0;
constexpr const char* kChestOpenBurstEffectPath = "Particles/particle_ChestOpenBurst.plist";
constexpr uint32_t kChestOpenBurstColour = 0x60FF40;
// The round's flames along the screen's top and bottom edges while blazing speed lasts (orange
// stars streaming from a strip as wide as the screen), the results' celebration of a new best
// (gold stars over the score, and confetti of two colours at the screen's sides) and the rank
// bar's sparkles riding its end up a rank. Each streams for longer than its screen stays up, so
// it shows whenever its screen shows it.
struct StreamedEffect {
    const char* path;
    uint32_t colour;  // 0xRRGGBB
};
constexpr StreamedEffect kBlazeFlamesEffect{"Particles/particle_BlazeFlames.plist", 0xFF7A1E};
constexpr StreamedEffect kHighScoreSparklesEffect{"Particles/particle_HighScore.plist", 0xFFD040};
constexpr StreamedEffect kConfettiPinkEffect{"Particles/particle_ConfettiPink.plist", 0xFF50B0};
constexpr StreamedEffect kConfettiBlueEffect{"Particles/particle_ConfettiBlue.plist", 0x40C8FF};
constexpr StreamedEffect kRankUpSparklesEffect{"Particles/particle_RankUp.plist", 0xFFF0A0};

// The text fonts of the manifest: image fonts whose descriptors share one glyph sheet drawn at
// the first size; the larger size draws from a scaled copy of it.
struct TextFontSize {
    const char* id;
    const char* descriptorPath;
    int pointSize;
};
constexpr const char* kTextFontFolder = "fonts/export/";
constexpr const char* kTextFontSheetName = "txt_small.png";
constexpr TextFontSize kTextFontSizes[] = {{"FONT_EXPORT_TXT_SMALL", "fonts/export/txt_small.txt", 16},
                                           {"FONT_EXPORT_3X_TXT_SMALL", "fonts/export/txt_small_3x.txt", 48}};

}  // namespace Tavo::DefaultAssets
