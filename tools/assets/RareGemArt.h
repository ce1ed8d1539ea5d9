#pragma once

// The rare gems' default art: the pictures each gem's board widget asks for by its scene path
// (".cateye.laser", ".steed.horses", ...), drawn by our own code. The catalogue puts each under
// that path as its manifest id: the Voz'e Vor's, the Rodudez Iziru's and the Dazuzuz Azuri's in a
// group of the gem's own, which a round with that gem streams in; the rest in the game-core group
// every round loads. A widget that finds none draws its plain stand-in instead.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/assets/GemArt.h"

namespace Tavo::DefaultAssets {

struct RareGemPicture {
    std::string id;     // the scene path its widget looks up
    std::string path;   // path in the bundle
    int columns = 1;    // cels of a strip or sheet
    int rows = 1;
    GemArt::Canvas canvas;
    // The resource group it ships in ("" for the round's effects group, loaded with every round).
    std::string group;
};

// Voz'e Vor's round art ships as a group of its own: the gem is offered only while that group's
// file is among the resources.
constexpr const char* kVozeVorArtGroup = "EXP_RAREGEM_VOZEVOR";
// The Rodudez Iziru's and the Dazuzuz Azuri's round art: their scene pictures, and the Dazuzuz
// Azuri's fire with the particle picture beside it.
constexpr const char* kRodudezIziruArtGroup = "EXP_RAREGEM_RIVERE";
constexpr const char* kDazuzuzAzuriArtGroup = "EXP_RAREGEM_PHOENIX";

// The main colours of the pictures, as 0xRRGGBB, so a read-back can tell them apart.
constexpr uint32_t kVozeVorHeadColour = 0x7030C0;
constexpr uint32_t kVozeVorLaserColour = 0xFF3030;
constexpr uint32_t kVozeVorBoltColour = 0x40C0FF;
constexpr uint32_t kRodudezIziruHorseColour = 0x8C4A1C;
constexpr uint32_t kHorseshoeColour = 0xB8C0CC;
constexpr uint32_t kZirorOvorBeltColour = 0xD09020;
constexpr uint32_t kZirorOvorCoinColour = 0xFFE060;
constexpr uint32_t kZirorOvorKangarooColour = 0xB07040;
constexpr uint32_t kDazuzuzAzuriFireColour = 0xFF7010;
constexpr uint32_t kFeatherColour = 0xE03020;
constexpr uint32_t kGoldFeatherColour = 0xFFD040;
// Below each prize feather its amount, after a round shower of kFeatherShowerColour
// (kFeatherShowerSize square).
constexpr uint32_t kFeatherShowerColour = 0x30D8C8;
constexpr int kFeatherShowerSize = 16;

// The Ziror Ovor's scene "rg_zirorovor1", for a widget as large as the board (549 pixels in the
// 640 x 960 design): the kangaroo's elements under ".kangatainer" (all playing the kangaroo's
// animation, whose labels time the entrance, idle loop, exit, six attacks with their entrance,
// impact and exit markers and the prestige with its ten punches), the impact template, the belt
// with the burst behind it and its totals' texts, and the tip. The animations are made here too.
constexpr const char* kZirorOvorScene = "rg_zirorovor1";
constexpr const char* kZirorOvorKangaAnim = "VEXANIM_ZIROROVOR_KANGA";
constexpr const char* kZirorOvorKangaIdleAnim = "VEXANIM_ZIROROVOR_KANGA_IDLE";
constexpr const char* kZirorOvorBeltAnim = "VEXANIM_ZIROROVOR_BELT";
constexpr const char* kZirorOvorBurstAnim = "VEXANIM_ZIROROVOR_BURST";
constexpr const char* kZirorOvorTipAnim = "VEXANIM_ZIROROVOR_TIP";
constexpr uint32_t kZirorOvorBurstColour = 0xF04890;
constexpr uint32_t kZirorOvorTipColour = 0x3050D0;
// Where the scene places the belt and the tip inside the widget. The tip's animation is taller than
// its element: the widget clips it at 560 / the animation's height of the element's height, so
// that its lowest part (below kZirorOvorTipClipY) is never seen.
constexpr int kZirorOvorSceneSize = 549;
constexpr int kZirorOvorBeltX = 82, kZirorOvorBeltY = 200, kZirorOvorBeltWidth = 384, kZirorOvorBeltHeight = 128;
constexpr int kZirorOvorTipY = 420, kZirorOvorTipHeight = 180, kZirorOvorTipElementHeight = 160;
constexpr int kZirorOvorTipClipY = kZirorOvorTipElementHeight * 560 / kZirorOvorTipHeight;
struct ZirorOvorAnimationFile {
    std::string id;    // manifest id
    std::string path;  // path in the bundle; its pictures lie beside it
    std::vector<uint8_t> bytes;
};
struct ZirorOvorAnimationPicture {
    std::string path;
    GemArt::Canvas canvas;
};
std::vector<ZirorOvorAnimationFile> MakeZirorOvorAnimations();
std::vector<ZirorOvorAnimationPicture> MakeZirorOvorAnimationPictures();
std::string MakeZirorOvorScene();

// The Voz'e Vor's scene "rg_vozevor": under ".cateye" the head with its main picture, the pulse
// round it and the glow on its eye (kVozeVorEyeX, kVozeVorEyeY: the eye's centre in the head, where
// the lasers start), the sparkle, the laser, the bolt and the portal.
constexpr const char* kVozeVorScene = "rg_vozevor";
constexpr int kVozeVorHeadSize = 64, kVozeVorEyeX = 32, kVozeVorEyeY = 37;
std::string MakeVozeVorScene();
// The portal the head comes out of: the scene's ".cateye.introFX" particle element plays
// kVozeVorPortalEffect, particles of kVozeVorPortalColour swirling out of the board's centre for
// kVozeVorPortalFrames frames (the widget plays two a tick).
constexpr const char* kVozeVorPortalEffect = "PIEFFECT_CATEYE_PORTAL";
constexpr const char* kVozeVorPortalEffectPath = "particles/cateye_portal.vpf";
constexpr uint32_t kVozeVorPortalColour = 0xA040FF;
constexpr int kVozeVorPortalFrames = 120;
std::vector<uint8_t> MakeVozeVorPortalEffect();

// The Rodudez Iziru's scene "rg_rivere": under ".steed" the horses' cel grid and the horseshoe.
constexpr const char* kRodudezIziruScene = "rg_rivere";
std::string MakeRodudezIziruScene();

// The Dazuzuz Azuri's scene "rg_phoenix", as large as the board: under ".phoenix" the burning
// mascot ("main", kPhoenixMascotSize square at kPhoenixMascotX, kPhoenixMascotY), the prism's glow
// and star, the fireballs' small phoenix and smoke trail, the bursts' corona, the feathers, the
// coin strip of the pay-out, the burn-up announcement's text, the fire's particle element (under
// "fireFXHolder", playing kPhoenixFireEffect over kPhoenixFireFrames frames, one a tick) and the
// risen mascot's group "winky" at the mascot's place: its picture, three heaps of ashes, its faces
// (open, shut, blinking, winking) and the sparkle of its wink.
constexpr const char* kDazuzuzAzuriScene = "rg_phoenix";
constexpr int kPhoenixMascotSize = 96, kPhoenixMascotX = (549 - kPhoenixMascotSize) / 2, kPhoenixMascotY = 24;
constexpr uint32_t kPhoenixRisenColour = 0xF040A0;
constexpr uint32_t kPhoenixAshColour = 0x8C8078;
constexpr uint32_t kPhoenixEyeColour = 0x201018;
constexpr uint32_t kPhoenixSmokeColour = 0xD8D0C8;
constexpr uint32_t kPhoenixSparkleColour = 0xFFFFF0;
constexpr const char* kPhoenixFireEffect = "PIEFFECT_PHOENIX_FIRE";
constexpr const char* kPhoenixFireEffectPath = "particles/phoenix/fire.vpf";
constexpr uint32_t kPhoenixFireParticleColour = 0xFFC020;
constexpr int kPhoenixFireFrames = 180;
std::string MakeDazuzuzAzuriScene();
// The fire's particle effect: flames rising from the mascot's feet for kPhoenixFireFrames frames.
std::vector<uint8_t> MakePhoenixFireEffect();

// The configured gems' default end-of-round show: a banner of kPrestigeShowColour with a gold
// disc in its middle, held in the middle of a square animation at 30 frames a second. It pauses
// at a stop point halfway (the widget plays on) and stops at its last frame. A gem's record names
// it by its manifest id.
constexpr const char* kPrestigeShowAnim = "VEXANIM_DYNAMIC_PRESTIGE";
constexpr const char* kPrestigeShowAnimPath = "anims/dynamic_prestige.vam";
constexpr const char* kPrestigeShowPicturePath = "anims/prestige_show.png";  // beside the animation
constexpr uint32_t kPrestigeShowColour = 0x20B090;
constexpr uint32_t kPrestigeShowDiscColour = 0xFFD040;
constexpr int kPrestigeShowSize = 128;
constexpr int kPrestigeShowFrames = 40;
GemArt::Canvas MakePrestigeShowPicture();
std::vector<uint8_t> MakePrestigeShowAnimation();

// The token gems' gacha show: a closed box of kGachaBoxColour grows in (frames 0 to
// kGachaIntroEnd), bobs until the player taps (the widget loops kGachaIntroEnd to kGachaIdleEnd),
// shakes and opens at kGachaRevealFrame into a box of kGachaOpenColour holding a gold coin, pulses
// (the loop kGachaRevealLoopStart to kGachaRevealLoopEnd) and stops at its last frame. A coin gem
// counts its coins up over the same loop. A gem's record names it and its frames.
constexpr const char* kGachaShowAnim = "VEXANIM_DYNAMIC_GACHA";
constexpr const char* kGachaShowAnimPath = "anims/dynamic_gacha.vam";
// Its pictures lie beside it.
constexpr const char *kGachaBoxPicturePath = "anims/gacha_box.png", *kGachaOpenPicturePath = "anims/gacha_open.png";
constexpr uint32_t kGachaBoxColour = 0x8040D0, kGachaOpenColour = 0x30D0A0;
constexpr int kGachaShowSize = 128, kGachaShowFrames = 70;
constexpr int kGachaIntroEnd = 15, kGachaIdleEnd = 30, kGachaRevealFrame = 36;
constexpr int kGachaRevealLoopStart = 40, kGachaRevealLoopEnd = 54;
struct GachaShowPicture {
    std::string path;
    GemArt::Canvas canvas;
};
std::vector<GachaShowPicture> MakeGachaShowPictures();
std::vector<uint8_t> MakeGachaShowAnimation();

// The harvest offer's animated gem, a vector-sprite animation of `size` x `size` pixels with its
// origin in the middle: the offer's square (the picture named `squareName`) stands still in the
// main timeline under a nested timeline that grows the gem (the picture `gemName`) from half to
// full size, a different size each frame, twice for each round of the main timeline; both go
// round and round. With the extras, a glow (the picture `glowName`, drawn additive) lies between
// them, and the main timeline's first frame names a sound and a particle effect (its file is
// "<effectName>/<effectName>.ppf"). The offer popup plays it with its pictures' names prefixed by
// the gem's name.
constexpr int kHarvestGemPulseFrames = 8;
constexpr int kHarvestGemMainFrames = 2 * kHarvestGemPulseFrames;
constexpr int kHarvestGemFramesPerSecond = 12;
struct HarvestGemExtras {
    std::string glowName;
    std::string effectName;
    std::string soundName;
};
std::vector<uint8_t> MakeHarvestGemAnimation(const std::string& squareName, const std::string& gemName, int size,
                                             const HarvestGemExtras& extras = {});
// The token widget's scene "gacha_reveal", as large as the board: the box's place, the header
// the prize title replaces while the box waits for its tap, the coin carry (its coin picture
// kGachaCarryCoinPicture, of kGachaCarryCoinColour, and the amount's text beside it) and the
// time-added text.
constexpr const char* kGachaRevealScene = "gacha_reveal";
constexpr const char* kGachaCarryCoinPicture = "IMAGE_GACHA_CARRY_COIN";
constexpr uint32_t kGachaCarryCoinColour = 0xFFB818;
constexpr int kGachaCarryX = 150, kGachaCarryY = 420, kGachaCarryWidth = 250, kGachaCarryHeight = 64;
constexpr int kGachaTimeAddedY = 340;
std::string MakeGachaRevealScene();

// The scratch-off prize's pictures: every prize's coin and shard (named as the prize asks for
// them), and the configured gem's tiles (back, the three fronts) and title, which its record
// names. The colours are the pictures' main ones.
constexpr const char* kPrizeCoinPicture = "IMAGE_DYNAMIC_PRIZE_COIN";
constexpr const char* kPrizeShardPicture = "IMAGE_DYNAMIC_PRIZE_SHARD";
constexpr const char* kPrizeBackPicture = "IMAGE_DUZORIA_PRIZE_BACK";
constexpr const char* kPrizeFrontNormalPicture = "IMAGE_DUZORIA_PRIZE_FRONT";
constexpr const char* kPrizeFrontChosenPicture = "IMAGE_DUZORIA_PRIZE_CHOSEN";
constexpr const char* kPrizeFrontJackpotPicture = "IMAGE_DUZORIA_PRIZE_JACKPOT";
constexpr const char* kPrizeTitlePicture = "IMAGE_DUZORIA_PRIZE_TITLE";
constexpr uint32_t kPrizeCoinColour = 0xF8C020;
constexpr uint32_t kPrizeShardColour = 0x9050F0;
constexpr uint32_t kPrizeBackColour = 0x2848A8;
constexpr uint32_t kPrizeFrontNormalColour = 0x506070;
constexpr uint32_t kPrizeFrontChosenColour = 0x38B858;
constexpr uint32_t kPrizeFrontJackpotColour = 0xE8A818;
constexpr uint32_t kPrizeTitleColour = 0xC03890;
constexpr int kPrizeTileSize = 96;
// The scratch-off prize's scene "scratchoff", as large as the board: the nine tile buttons
// "tile_1" to "tile_9" (kScratchTileSize square, the first at kScratchTileX, kScratchTileY, the
// others kScratchTileStep apart), the header the prize title stands in, the coin and shard
// carries (an icon with the amount's text beside it) a tile's amounts are laid out by, those of
// a grand tile with its "Grand Prize!" header, and the coin the shower rains.
constexpr const char* kScratchOffScene = "scratchoff";
constexpr int kScratchTileX = 76, kScratchTileY = 96, kScratchTileStep = 137, kScratchTileSize = 123;
constexpr int kScratchHeaderX = 69, kScratchHeaderY = 22, kScratchHeaderWidth = 411, kScratchHeaderHeight = 56;
std::string MakeScratchOffScene();

// The horseshoe, silver with a bright rim at its bottom (the blazing steed's too).
GemArt::Canvas MakeHorseshoe(int size);
// The rare gems' icons as the inventory's picture group names them ("<id>_2x.png" in its sheet):
// each built-in gem's character (the kangaroo for the three Ziror Ovor gems) on a dark disc, the
// configured, served and token gems a gem of their own colour. The disc is kRareGemIconDiscColour.
constexpr uint32_t kRareGemIconDiscColour = 0x283050;
constexpr int kRareGemIconSize = 96;
constexpr const char* kRareGemIconSheetFolder = "CommonImages_Dudu";
// The gem characters' icons, in the same sheet under the character's id: the configured gem's
// character is a round face of kGemCharacterFaceColour (a colour no other shipped picture has)
// with its eyes, on the dark disc. The character's meter in a round shows it.
constexpr uint32_t kGemCharacterFaceColour = 0xB4EC3C;
GemArt::Canvas MakeGemCharacterFace(int size);
std::vector<std::pair<std::string, GemArt::Canvas>> MakeRareGemIcons();
// Every rare-gem picture, in catalogue order.
std::vector<RareGemPicture> MakeRareGemPictures();

}  // namespace Tavo::DefaultAssets
