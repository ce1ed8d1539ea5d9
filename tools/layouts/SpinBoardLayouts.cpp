// The spin board's layouts: the popup with its 5 x 5 board, cursor, effect layer, frenzy meters,
// claim buttons, premium switch and preview, texts and loader; the tile and its reward; the
// reward popup; the premium board's buy button and purchase popup; the spin packs panel and
// its packs; the frenzy glow and upgrade popup; the three information popups; and the small
// looping layers around the board. Only node names and animation names bind; the look is
// plain coloured panels.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

namespace {

const Numbers kSpinBack{30, 20, 60};
const Numbers kSpinRegular{40, 70, 150};
const Numbers kSpinPremium{110, 40, 140};
const Numbers kSpinTile{70, 120, 200};
const Numbers kSpinClaimed{60, 170, 90};
const Numbers kSpinCursor{250, 210, 40};
const Numbers kSpinButton{220, 120, 30};
const Numbers kSpinGrey{90, 90, 110};
const Numbers kSpinBar{40, 40, 60};
const Numbers kSpinFill{240, 170, 40};
// A reward's icon is a picture in its own colours (a coin, the spin disc, a rare gem): its view
// stays untinted.
const Numbers kSpinIconTint{255, 255, 255};

// The frames the placements of the frenzy meter and the claim glow name; the default art's menu
// sheet holds them.
const char* const kRegularFillFrame = "SpinBoard/FrenzyFill_Regular.png";
const char* const kPremiumFillFrame = "SpinBoard/FrenzyFill_Premium.png";
const char* const kClaimGlowFrame = "SpinBoard/ClaimGlow.png";
const char* const kFrenzyMeter = "Scene_SpinBoard/Layer_FrenzyMeter.csb";

constexpr double kTileSide = 100;
constexpr double kBoardX = 70;
// The board stands low enough for its top row of tiles to show whole under the currency panel it
// brings forward (which reaches down to 780 when expanded); the preview's lines and its price
// button stand at fixed distances under it.
constexpr double kBoardY = 276;
// The DELUXE/REGULAR switch's height: it stands between the frenzy meters and the texts above.
constexpr double kSwitchHeight = 42;

LayoutNode Nested(const std::string& name, const std::string& file, double x, double y)
{
    LayoutNode node = Make("ProjectNode", name);
    node.Set("file", file).Set("position", Numbers{x, y});
    return node;
}

// A layer root of a custom class, anchored at its bottom left.
Layout LayerOf(const std::string& file, const std::string& customClass, double w, double h)
{
    Layout layout{file, Screen("Layout", customClass, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{w, h}).Set("anchor", Numbers{0, 0});
    return layout;
}

// Consecutive animations of `frames` frames each, in the order named; each ends on the frame
// before the next one starts, so its last frame shows its own end.
void AddAnimations(Layout& layout, const std::vector<std::string>& names, int frames)
{
    int start = layout.duration;
    for (const std::string& name : names) {
        layout.animations.push_back(Animation{name, start, start + frames - 1});
        start += frames;
    }
    layout.duration = start;
}

Track Shown(const std::string& node, std::vector<std::pair<int, bool>> frames)
{
    Track track{node, "visible", {}};
    for (const auto& [frame, visible] : frames) track.frames.push_back(Keyframe{frame, visible});
    return track;
}

// A plain layer with one looping animation and nothing to bind; what it draws is `content`'s,
// placed in the coordinates of where the layer is put.
Layout Ambient(const std::string& file, const std::string& animation, int frames = 30,
               std::vector<LayoutNode> content = {})
{
    Layout layout{file, Make("Node", "Ambient"), 0, {}, {}};
    layout.root.Set("size", Numbers{10, 10});
    for (LayoutNode& node : content)
        layout.root.Add(std::move(node));
    AddAnimations(layout, {animation}, frames);
    return layout;
}

// A number track (opacity, rotation) through the given keyframes.
Track Numeric(const std::string& node, const std::string& property, std::vector<std::pair<int, double>> frames)
{
    Track track{node, property, {}};
    for (const auto& [frame, value] : frames)
        track.frames.push_back(Keyframe{frame, value});
    return track;
}

// A uniform scale track through the given keyframes.
Track Scaled(const std::string& node, std::vector<std::pair<int, double>> frames)
{
    Track track{node, "scale", {}};
    for (const auto& [frame, value] : frames)
        track.frames.push_back(Keyframe{frame, Numbers{value, value}});
    return track;
}

// A position track through the given keyframes.
Track Moved(const std::string& node, std::vector<std::pair<int, Numbers>> frames)
{
    Track track{node, "position", {}};
    for (auto& [frame, value] : frames)
        track.frames.push_back(Keyframe{frame, std::move(value)});
    return track;
}

// A white plate (tinted by the node's colour, faded by its opacity).
LayoutNode Plate(const std::string& name, double x, double y, double w, double h, double opacity = 255)
{
    return Panel(name, x, y, w, h, Numbers{255, 255, 255}).Set("opacity", opacity);
}

const Numbers kLightColour{255, 225, 120};

// The marquee lights of one stretch of the board's frame: every other light belongs to the
// first group, the rest to the second; the groups take turns to be lit.
Layout BlinkLights(const std::string& file, const std::vector<Numbers>& places)
{
    LayoutNode first = Area("Panel_LightsA", 0, 0, 640, 960, Numbers{0, 0});
    LayoutNode second = Area("Panel_LightsB", 0, 0, 640, 960, Numbers{0, 0});
    for (size_t i = 0; i < places.size(); ++i)
        (i % 2 == 0 ? first : second)
            .Add(Panel("Panel_Light" + std::to_string(i + 1), places[i][0], places[i][1], 8, 8, kLightColour));
    std::vector<LayoutNode> content;
    content.push_back(std::move(first));
    content.push_back(std::move(second));
    Layout layout = Ambient(file, "animation_BlinkLights", 40, std::move(content));
    layout.tracks.push_back(Numeric("Panel_LightsA", "opacity", {{0, 255.0}, {19, 255.0}, {20, 60.0}, {39, 60.0}}));
    layout.tracks.push_back(Numeric("Panel_LightsB", "opacity", {{0, 60.0}, {19, 60.0}, {20, 255.0}, {39, 255.0}}));
    return layout;
}

// A strip of light that sweeps from `fromX` to `toX` over the first two thirds of a 90-frame
// loop, fading in and out, and rests unseen for the last third.
Layout Sheen(const std::string& file, const std::string& animation, const std::string& node, double fromX, double toX,
             double y, double w, double h, double brightest, int frames = 90)
{
    std::vector<LayoutNode> content;
    content.push_back(Plate(node, fromX, y, w, h, 0));
    Layout layout = Ambient(file, animation, frames, std::move(content));
    const int sweep = frames * 2 / 3 - 1;
    layout.tracks.push_back(
        Numeric(node, "opacity",
                {{0, 0.0}, {sweep / 6, brightest}, {sweep * 5 / 6, brightest}, {sweep, 0.0}, {frames - 1, 0.0}}));
    layout.tracks.push_back(
        Moved(node, {{0, Numbers{fromX, y}}, {sweep, Numbers{toX, y}}, {frames - 1, Numbers{toX, y}}}));
    return layout;
}

// Rays of light behind a popup, turning slowly: four bars through the centre make eight rays
// 45 degrees apart, so a loop that turns them 45 degrees joins up seamlessly.
Layout Rays(const std::string& file, const std::string& animation, const Numbers& colour)
{
    LayoutNode rays = Make("Node", "Node_Rays");
    for (int i = 0; i < 4; ++i)
        rays.Add(Sized("Layout", "Panel_Ray" + std::to_string(i + 1), 0, 0, 900, 30)
                     .Set("backgroundColor", colour)
                     .Set("backgroundOpacity", 70.0)
                     .Set("rotation", 45.0 * i));
    std::vector<LayoutNode> content;
    content.push_back(std::move(rays));
    Layout layout = Ambient(file, animation, 240, std::move(content));
    layout.tracks.push_back(Numeric("Node_Rays", "rotation", {{0, 0.0}, {239, 45.0}}));
    return layout;
}

Layout Tile()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_DS_Tile.csb", "CLBoardTile", kTileSide, kTileSide);
    layout.root.Add(Panel("Panel_TileFace", 4, 4, kTileSide - 8, kTileSide - 8, kSpinTile));
    // The backer's picture is white: the tile's colour tints it.
    layout.root.Add(Image("Image_Bg", kTileSide / 2, kTileSide / 2, kTileSide - 8, kTileSide - 8, kSpinTile)
                        .Set("image", std::string("Scene_SpinBoard/Tile_Normal_Backer.png"))
                        .Set("textureType", std::string("frame")));
    // An exclusive tile's backer, drawn over the whole face like the normal one (its picture is
    // the small white square the frames sheet holds, with the exclusive kind's rim), tinted with
    // the tile's colour so that the reward over it reads.
    constexpr double kBackerScale = (kTileSide - 8) / 64.0;
    layout.root.Add(Make("Sprite", "Sprite_Image_Exclusive")
                        .FilledAtRunTime("the exclusive tile's backer the tile loads")
                        .Set("position", Numbers{kTileSide / 2, kTileSide / 2})
                        .Set("scale", Numbers{kBackerScale, kBackerScale})
                        .Set("color", kSpinTile)
                        .Set("visible", false));
    layout.root.Add(Panel("Panel_Claimed", 4, 4, kTileSide - 8, kTileSide - 8, kSpinClaimed).Set("visible", false));
    // The rim that flashes round a tile as it is dealt onto the board: it lies in the gap
    // between the faces, so the face itself keeps its colour.
    LayoutNode rim = Area("Panel_TileRim", 0, 0, kTileSide, kTileSide, Numbers{0, 0}).Set("opacity", 0.0);
    rim.Add(Plate("Panel_RimTop", 0, kTileSide - 4, kTileSide, 4));
    rim.Add(Plate("Panel_RimBottom", 0, 0, kTileSide, 4));
    rim.Add(Plate("Panel_RimLeft", 0, 0, 4, kTileSide));
    rim.Add(Plate("Panel_RimRight", kTileSide - 4, 0, 4, kTileSide));
    layout.root.Add(std::move(rim));
    layout.root.Add(Nested("FileNode_ExclusiveSheen", "Scene_SpinBoard/Layer_ExclusiveSheen.csb", 0, 0).Set("visible", false));
    layout.root.Add(Nested("FileNode_Reward", "Scene_SpinBoard/Layer_Reward.csb", 0, 0));
    // Highlight: the rim flashes once. Claiming: the claimed face shows at its end. Claimed:
    // the won reward dims, so the board shows at a glance what is still to win.
    AddAnimations(layout, {"animation_TileHighlight", "animation_TileClaiming", "animation_TileClaimed"}, 20);
    layout.tracks.push_back(Shown("Panel_Claimed", {{0, false}, {39, true}}));
    layout.tracks.push_back(Numeric("Panel_TileRim", "opacity", {{0, 0.0}, {6, 255.0}, {19, 0.0}, {59, 0.0}}));
    layout.tracks.push_back(Numeric("FileNode_Reward", "opacity", {{0, 255.0}, {40, 255.0}, {59, 110.0}}));
    return layout;
}

Layout TileReward()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_Reward.csb", "CLTileReward", kTileSide, kTileSide);
    layout.root.Add(Image("Image_UpgradeFrame", kTileSide / 2, kTileSide / 2, kTileSide, kTileSide, kSpinFill)
                        .Set("image", std::string("Scene_SpinBoard/Tile_UpgradeFrame_Regular.png"))
                        .Set("textureType", std::string("frame"))
                        .Set("visible", false));
    layout.root.Add(Image("Image_Arrow", 85, 85, 20, 20, kSpinFill)
                        .Set("image", std::string("Scene_SpinBoard/Tile_UpgradeFrame_Regular01.png"))
                        .Set("textureType", std::string("frame"))
                        .Set("visible", false));
    layout.root.Add(Image("Image_Reward", kTileSide / 2, 62, 40, 40, kSpinIconTint)
                        .FilledAtRunTime("the reward's picture the spin board loads"));
    layout.root.Add(Image("Image_Reward_Upgrade", kTileSide / 2, 62, 40, 40, kSpinIconTint)
                        .FilledAtRunTime("the upgraded reward's picture the tile loads")
                        .Set("visible", false));
    layout.root.Add(Label("Text_RewardAmount", "", kTileSide / 2, 24, 22));
    layout.root.Add(Label("Text_RewardAmount_Upgrade", "", kTileSide / 2, 24, 22).Set("visible", false));
    // Normal: the first set's reward. Upgrade (a tile drawn already upgraded): the upgraded set's
    // reward in its frame, the frame brightening in. Upgrading (the upgrade happening): the
    // upgraded reward pops in.
    AddAnimations(layout, {"animation_Tile_Normal", "animation_Tile_Upgrade", "animation_Tile_Upgrading"}, 20);
    for (const char* normal : {"Text_RewardAmount", "Image_Reward"})
        layout.tracks.push_back(Shown(normal, {{0, true}, {20, false}}));
    for (const char* upgraded :
         {"Text_RewardAmount_Upgrade", "Image_Reward_Upgrade", "Image_UpgradeFrame", "Image_Arrow"})
        layout.tracks.push_back(Shown(upgraded, {{0, false}, {20, true}}));
    layout.tracks.push_back(
        Numeric("Image_UpgradeFrame", "opacity", {{0, 255.0}, {19, 255.0}, {20, 110.0}, {39, 255.0}, {59, 255.0}}));
    layout.tracks.push_back(Scaled("Image_Reward_Upgrade", {{0, 1.0}, {39, 1.0}, {40, 0.4}, {50, 1.3}, {59, 1.0}}));
    return layout;
}

Layout Highlighter()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_TileHighlighter.csb", "CLTileHighlighter", kTileSide, kTileSide);
    layout.root.Add(Panel("Panel_CursorTop", 0, kTileSide - 8, kTileSide, 8, kSpinCursor));
    layout.root.Add(Panel("Panel_CursorBottom", 0, 0, kTileSide, 8, kSpinCursor));
    layout.root.Add(Panel("Panel_CursorLeft", 0, 0, 8, kTileSide, kSpinCursor));
    layout.root.Add(Panel("Panel_CursorRight", kTileSide - 8, 0, 8, kTileSide, kSpinCursor));
    AddAnimations(layout, {"animation_Tile_Highlight", "animation_Highlighter_Lock"}, 15);
    // Each step the cursor lands with a flicker of its frame; the lock blinks it slower and deeper.
    for (const char* side : {"Panel_CursorTop", "Panel_CursorBottom", "Panel_CursorLeft", "Panel_CursorRight"})
        layout.tracks.push_back(
            Numeric(side, "opacity", {{0, 120.0}, {7, 255.0}, {14, 255.0}, {15, 255.0}, {22, 60.0}, {29, 255.0}}));
    return layout;
}

Layout Effects()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FX.csb", "Layer_FX", kTileSide, kTileSide);
    layout.root = Make("Layout", "Layer_FX");
    layout.root.Set("size", Numbers{kTileSide, kTileSide}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_Burst", 0, 0, kTileSide, kTileSide, kSpinCursor, 120).Set("visible", false));
    layout.root.Add(Image("Image_Arrow", 85, 85, 20, 20, kSpinFill)
                        .FilledAtRunTime("the upgrade frame the spin board loads")
                        .Set("visible", false));
    AddAnimations(layout, {"animation_ClaimVFX", "animation_UpgradeVFX"}, 15);
    layout.tracks.push_back(Shown("Panel_Burst", {{0, true}, {14, false}, {15, true}, {29, false}}));
    return layout;
}

Layout NetworkLoader()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_SpinBoard_NetworkLoader.csb", "CLSpinBoardNetworkLoader", 500, 500);
    layout.root.Add(Panel("Panel_Scrim", 0, 0, 500, 500, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Image_Spinner", 230, 290, 40, 40, kSpinCursor));
    layout.root.Add(Label("GenericErrorText", "", 250, 200, 22));
    // The bar under the message says what kind of message it is: information, or no network.
    layout.root.Add(Panel("Panel_InfoBar", 150, 170, 200, 6, kSpinCursor).Set("visible", false));
    layout.root.Add(Panel("Panel_NoInternetBar", 150, 170, 200, 6, Numbers{220, 40, 40}).Set("visible", false));
    AddAnimations(layout, {"animation_Loading", "animation_Info", "animation_NoInternet"}, 30);
    layout.tracks.push_back(Track{"Image_Spinner", "rotation", {{0, 0.0}, {29, 360.0}, {30, 0.0}, {89, 0.0}}});
    layout.tracks.push_back(Shown("Image_Spinner", {{0, true}, {30, false}}));
    layout.tracks.push_back(Shown("Panel_InfoBar", {{0, false}, {30, true}, {60, false}}));
    layout.tracks.push_back(Shown("Panel_NoInternetBar", {{0, false}, {60, true}}));
    // Each message fades in.
    layout.tracks.push_back(
        Numeric("GenericErrorText", "opacity",
                {{0, 255.0}, {29, 255.0}, {30, 0.0}, {42, 255.0}, {59, 255.0}, {60, 0.0}, {72, 255.0}, {89, 255.0}}));
    return layout;
}

Layout FrenzyMeter()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FrenzyMeter.csb", "CLFrenzyProgressBar", 240, 24);
    layout.root.Add(Panel("Panel_BarBack", 0, 0, 240, 24, kSpinBar));
    // Untinted: each placement puts its own meter's fill picture in.
    layout.root.Add(Bar("LoadingBar_DSFillMeter", 120, 12, 240, 24).Set("percent", 0.0));
    layout.root.Add(Area("Panel_Markers", 0, 0, 240, 24, Numbers{0, 0}));
    layout.root.Add(TintedImage("Image_MarkerDummy", 0, 12, 4, 24, kSpinGrey).Set("visible", false));
    // The spark at the fill's end; the bar's particle timeline (its own layout has no nodes)
    // twinkles it.
    LayoutNode top = Panel("Panel_BarTopPosition", 0, 0, 6, 24, kSpinFill).Set("visible", false);
    top.Add(Sized("Layout", "Panel_FillSpark", 3, 12, 12, 12)
                .Set("backgroundColor", Numbers{255, 250, 220})
                .Set("backgroundOpacity", 255.0));
    layout.root.Add(std::move(top));
    layout.root.Add(Nested("FileNode_BarGlow", "Scene_SpinBoard/Layer_FrenzyBarGlow.csb", 0, 0));
    return layout;
}

Layout FrenzyGlow()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FrenzyBarGlow.csb", "CLFrenzyBarGlow", 240, 24);
    layout.root.Set("visible", false);
    // The upgrade burst: stars thrown out from the bar's middle (the default art's own effect).
    layout.root.Add(Make("Particle", "Particle_Upgrade")
                        .Set("file", std::string("Particles/particle_FrenzyUpgrade.plist"))
                        .Set("position", Numbers{120, 12}));
    // A halo just above and below the bar, pulsing; the bar itself stays as it fills.
    LayoutNode halo = Area("Panel_BarHalo", 0, 0, 240, 24, Numbers{0, 0});
    halo.Add(Plate("Panel_HaloTop", 0, 24, 240, 5).Set("color", kSpinFill));
    halo.Add(Plate("Panel_HaloBottom", 0, -5, 240, 5).Set("color", kSpinFill));
    layout.root.Add(std::move(halo));
    AddAnimations(layout, {"animation_ProgressBarGlow"}, 40);
    layout.tracks.push_back(Numeric("Panel_BarHalo", "opacity", {{0, 60.0}, {20, 255.0}, {39, 60.0}}));
    return layout;
}

// A halo around the claim button, pulsing; its picture is the placement's (none: nothing drawn).
Layout ClaimGlow()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_Btn_ClaimGlow.csb", "CLClaimButtonGlow", 220, 70);
    // The halo reaches 28 points beyond the button's sides and 13 beyond its top and foot, and
    // breathes from full to half and back.
    layout.root.Add(Sized("ImageView", "Image_Glow", 110, 35, 276, 96)
                        .FilledAtRunTime("the claim button's glow frame the spin board loads"));
    AddAnimations(layout, {"animation_GlowIdle"}, 30);
    layout.tracks.push_back(Track{"Image_Glow", "opacity", {{0, 255.0}, {15, 140.0}, {29, 255.0}}});
    return layout;
}

Layout UpgradePopup()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_UpgradePopup.csb", "CLFrenzyUpgradePopup", 300, 80);
    layout.root.Add(Panel("Panel_UpgradeBanner", 0, 0, 300, 80, kSpinFill).Set("visible", false));
    layout.root.Add(Label("Text_Upgrade", "UPGRADE!", 150, 40, 30).Set("visible", false));
    AddAnimations(layout, {"animation_UpgradePopup"}, 30);
    layout.tracks.push_back(Shown("Panel_UpgradeBanner", {{0, true}, {29, false}}));
    layout.tracks.push_back(Shown("Text_Upgrade", {{0, true}, {29, false}}));
    return layout;
}

LayoutNode ClaimButton(const std::string& name, const std::string& label, double x)
{
    LayoutNode button = ButtonNode(name, name + "_Text", label, x, 200, 220, 70, kSpinButton);
    // Behind the plate, so the halo shows only around it.
    button.Add(Nested("Layer_Btn_ClaimGlow", "Scene_SpinBoard/Layer_Btn_ClaimGlow.csb", 0, 0)
                   .Set("z", -1.0)
                   .Extension(kClaimGlowFrame));
    return button;
}

LayoutNode PremiumBuyButtonNode(const std::string& name, double x, double y)
{
    return Nested(name, "Scene_SpinBoard/Layer_PremiumBoard_Purchase.csb", x, y);
}

Layout SpinBoardPopup()
{
    Layout layout{"Scene_SpinBoard/Scene_SpinBoard.csb", Screen("Layout", "SpinBoard", "CSSpinBoardPopup"), 0, {}, {}};
    LayoutNode& root = layout.root;
    root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kSpinBack));
    LayoutNode scalable = Area("Panel_Root_Scalable", 0, 0, 640, 960, Numbers{0, 0});
    // Each board kind's panel carries that kind's two frenzy meters, so only the shown board's
    // meters show. They stand along the screen's foot (where the meter areas below stand), with
    // the board's countdown and its DELUXE/REGULAR switch above them: over the board the currency
    // panel the board brings forward covers the top of the screen.
    LayoutNode regularPanel = Panel("Panel_RegularBoard", kBoardX - 10, kBoardY - 10, 520, 520, kSpinRegular);
    LayoutNode premiumPanel = Panel("Panel_PremiumBoard", kBoardX - 10, kBoardY - 10, 520, 520, kSpinPremium);
    constexpr double kMeterY = 20 - 12 - (kBoardY - 10);
    regularPanel.Add(Nested("FileNode_RegularFillMeterL", kFrenzyMeter, 0, kMeterY).Extension(kRegularFillFrame));
    regularPanel.Add(Nested("FileNode_RegularFillMeterR", kFrenzyMeter, 280, kMeterY).Extension(kRegularFillFrame));
    premiumPanel.Add(Nested("FileNode_PremiumFillMeterL", kFrenzyMeter, 0, kMeterY).Extension(kPremiumFillFrame));
    premiumPanel.Add(Nested("FileNode_PremiumFillMeterR", kFrenzyMeter, 280, kMeterY).Extension(kPremiumFillFrame));
    scalable.Add(std::move(regularPanel));
    scalable.Add(std::move(premiumPanel.Set("visible", false)));
    LayoutNode board = Area("Panel_SpinBoard", kBoardX - 10, kBoardY - 10, 520, 520, Numbers{0, 0});
    for (int i = 0; i < 25; ++i)
        board.Add(Nested("Tile" + std::to_string(i + 1), "Scene_SpinBoard/Layer_DS_Tile.csb", 10 + (i % 5) * kTileSide,
                         10 + (4 - i / 5) * kTileSide));
    // The cursor and the effects are placed at (tile x, tile height x (4 - row)): their layer
    // starts where the bottom row does. It lies over the tiles (which stand at z 10, and 20
    // while one is upgraded), so a burst shows over the tile it is for.
    LayoutNode overlay = Area("Panel_TileOverlay", 0, 10, 520, 500, Numbers{0, 0}).Set("z", 30.0);
    overlay.Add(Nested("Tile_Highlighter", "Scene_SpinBoard/Layer_TileHighlighter.csb", 10, 0).Set("visible", false));
    overlay.Add(Nested("Layer_FX", "Scene_SpinBoard/Layer_FX.csb", 10, 0));
    board.Add(std::move(overlay));
    scalable.Add(std::move(board));
    root.Add(std::move(scalable));

    // Left of the board switch.
    LayoutNode reset = Area("Panel_BoardReset", 260, 58, 400, 40);
    reset.Add(Label("Text_BoardResetMessage", "", 140, 20, 24));
    reset.Add(Label("Text_BoardResetTimer", "", 300, 20, 24));
    root.Add(std::move(reset));
    // The preview's heading and its offer lines stand under the board: above it the currency
    // panel the board brings forward covers the top of the screen.
    root.Add(Label("Text_PremiumSpinHeaderDescription", "", 320, kBoardY - 26, 22));
    LayoutNode offer = Area("Panel_MoreRewards", 320, kBoardY - 50, 400, 30);
    for (const auto& [name, x] : {std::pair<const char*, double>{"Text_MoreRewardsNumber", 100}, {"Text_MoreRewardsMessage", 200}}) {
        LayoutNode text = Make("Text", name);
        text.Set("text", std::string()).Set("fontSize", 22.0).Set("position", Numbers{x, 15}).Set("anchor", Numbers{0, 0.5});
        offer.Add(std::move(text));
    }
    root.Add(std::move(offer));
    root.Add(Label("Text_PremiumBoardTime", "", 320, kBoardY - 73, 20));
    root.Add(Label("Text_SpinsLeftMessage", "", 320, 130, 24));
    root.Add(Label("Text_NextFreeSpin", "NEXT FREE SPIN IN", 250, 95, 20));
    root.Add(Label("Text_NextFreeSpin_Timer", "", 420, 95, 20));
    root.Add(Label("Text_FreeSpinAvailable", "FREE SPIN AVAILABLE!", 320, 95, 22).Set("visible", false));
    root.Add(Label("Text_FreeSpinMessage", "USE YOUR FREE SPIN", 320, 130, 24).Set("visible", false));
    root.Add(ClaimButton("btn_Claim", "SPIN", 320));
    root.Add(ClaimButton("btn_FreeSpinClaim", "FREE SPIN", 320).Set("visible", false));
    LayoutNode premium =
        ButtonNode("Btn_PremiumSpinBoard", "Text_Premium", "DELUXE", 560, 59, 130, kSwitchHeight, kSpinPremium);
    premium.Add(Nested("Layer_PremiumButtonAnim", "Scene_SpinBoard/Layer_PremiumButtonAnim.csb", 0, 0));
    premium.Add(Panel("Layer_Alert", 110, 27, 20, 20, Numbers{220, 40, 40}).Set("visible", false));
    root.Add(premium.Set("visible", false));
    LayoutNode regular =
        ButtonNode("Btn_RegularSpinBoard", "Text_Regular", "REGULAR", 560, 59, 130, kSwitchHeight, kSpinRegular, 24);
    regular.Add(Nested("Layer_RegularButtonAnim", "Scene_SpinBoard/Layer_PremiumButtonAnim.csb", 0, 0));
    root.Add(regular.Set("visible", false));
    LayoutNode tag = TintedImage("BG_FreeSpinsTag", 520, 227, 160, 30, kSpinFill).Set("visible", false);
    tag.Add(Label("Text_FreeSpinsTag", "", 80, 15, 18));
    root.Add(std::move(tag));
    // The preview's price button, in the claim buttons' place (which the preview hides), under the
    // preview's lines.
    root.Add(PremiumBuyButtonNode("FileNode_PurchaseButton", 230, kBoardY - 150).Set("visible", false));
    // The places the tutorial points at; the meters themselves are the board panels'.
    root.Add(Area("Frenzy_Meter_Left", 320, 20, 520, 30));
    root.Add(Area("Frenzy_Meter_Right", 320, 20, 520, 30));
    root.Add(Nested("Layer_FrenzyUpgradePopup", "Scene_SpinBoard/Layer_UpgradePopup.csb", 170, 560));
    for (const char* name : {"Layer_SheenMiddle", "Layer_SheenBottom"})
        root.Add(Nested(name, std::string("Scene_SpinBoard/") + name + ".csb", 0, 0));
    for (const char* part : {"Top", "Mid", "Bottom"})
        root.Add(Nested(std::string("Layer_BlinkLightsAnim_") + part,
                        std::string("Scene_SpinBoard/Layer_BlinkLightsAnim_") + part + ".csb", 0, 0));
    root.Add(Nested("Layer_NetworkLoader", "Scene_SpinBoard/Layer_SpinBoard_NetworkLoader.csb", kBoardX, kBoardY)
                 .Set("visible", false));
    LayoutNode packs = Area("Panel_SpinPacks", 0, 0, 640, 300, Numbers{0, 0}).Set("visible", false);
    packs.Add(Nested("Layer_SpinsPacks", "Scene_SpinBoard/Layer_SpinsPacks.csb", 0, 0));
    root.Add(std::move(packs));
    root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 600, 920, 60, 60, kSpinGrey));
    root.Add(ButtonNode("Btn_Help", "Text_Help", "?", 40, 920, 60, 60, kSpinGrey));
    LayoutNode blocker = Panel("Panel_DisableTouch", 0, 0, 640, 960, Numbers{0, 0, 0}, 0);
    root.Add(blocker.Set("touchEnabled", true).Set("visible", false));

    // Each board animation passes, half way, the moment the board's tiles are (re)built.
    constexpr int kLength = 30;
    constexpr int kHalf = kLength / 2;
    AddAnimations(layout,
                  {"animation_BoardIntro", "animation_BoardIntro_Reset", "animation_BoardReset",
                   "animation_BoardPreviewToRegular", "animation_Regular", "animation_Premium",
                   "animation_PremiumPreview"},
                  kLength);
    for (const Animation& animation : layout.animations)
        layout.events.emplace_back(animation.start + kHalf, "Panel_SpinBoard");
    // The board (its tiles, cursor and effects) rests in its place, whole. It drops in when the
    // popup opens and is in place before its tiles are dealt; a new board drops in after its
    // tiles are dealt out of sight; a board built anew in the open popup fades out, is rebuilt
    // unseen and fades back in. Every boundary holds the resting place and opacity, so whichever
    // animation plays starts and ends on the board at rest.
    const Numbers rest{kBoardX - 10, kBoardY - 10};
    const Numbers above{kBoardX - 10, kBoardY - 10 + 140};
    Track place = Moved("Panel_SpinBoard", {{0, above}, {kHalf - 1, rest}});
    Track opacity = Numeric("Panel_SpinBoard", "opacity", {{0, 0.0}, {kHalf - 1, 255.0}});
    // The intro holds the board whole to its last frame: the next animation's first key (the
    // reset starts faded out) must not pull the intro's second half down with it.
    const Animation& intro = layout.animations[0];
    opacity.frames.push_back(Keyframe{intro.end, 255.0});
    const Animation& introReset = layout.animations[1];
    place.frames.push_back(Keyframe{introReset.start, rest});
    place.frames.push_back(Keyframe{introReset.start + kHalf, above});
    place.frames.push_back(Keyframe{introReset.end, rest});
    opacity.frames.push_back(Keyframe{introReset.start, 0.0});
    opacity.frames.push_back(Keyframe{introReset.start + kHalf, 0.0});
    opacity.frames.push_back(Keyframe{introReset.end, 255.0});
    for (size_t i = 2; i < layout.animations.size(); ++i) {
        const Animation& rebuilt = layout.animations[i];
        opacity.frames.push_back(Keyframe{rebuilt.start, 255.0});
        opacity.frames.push_back(Keyframe{rebuilt.start + kHalf, 0.0});
        opacity.frames.push_back(Keyframe{rebuilt.end, 255.0});
    }
    place.frames.push_back(Keyframe{layout.duration - 1, rest});
    layout.tracks.push_back(std::move(place));
    layout.tracks.push_back(std::move(opacity));
    // Both board panels show while the regular board comes back from the deluxe one's preview (or
    // the deluxe one's time ends): the deluxe panel, in front, fades away to uncover the regular
    // one. The deluxe board's preview fades its panel in over the regular one.
    const Animation& toRegular = layout.animations[3];
    const Animation& fromDeluxe = layout.animations[4];
    const Animation& preview = layout.animations[6];
    layout.tracks.push_back(Numeric("Panel_PremiumBoard", "opacity",
                                    {{0, 255.0},
                                     {toRegular.start, 255.0},
                                     {toRegular.end, 0.0},
                                     {fromDeluxe.start, 255.0},
                                     {fromDeluxe.end, 0.0},
                                     {fromDeluxe.end + 1, 255.0},
                                     {preview.start, 0.0},
                                     {preview.start + kHalf, 255.0},
                                     {preview.end, 255.0}}));
    return layout;
}

Layout RewardPopup()
{
    Layout layout{"Scene_SpinBoard/Scene_SpinBoardReward.csb", Screen("Layout", "SpinBoardReward", "CSSpinBoardRewardPopup"),
                  0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Scrim", 0, 0, 640, 960, Numbers{0, 0, 0}, 170));
    layout.root.Add(Nested("Layer_Popuprays", "Scene_SpinBoard/Layer_PopupRays.csb", 320, 520));
    layout.root.Add(Nested("Layer_PopupRays_Deluxe", "Scene_SpinBoard/Layer_PopupRays_Deluxe.csb", 320, 520));
    LayoutNode panel = Panel("Panel_RewardPopup", 120, 330, 400, 380, kSpinRegular);
    panel.Add(Label("Text_YouWon", "", 200, 330, 28));
    panel.Add(Image("Image_Reward", 200, 230, 80, 80, kSpinIconTint)
                  .FilledAtRunTime("the reward's picture the spin board loads"));
    panel.Add(Label("Text_RewardAmount", "", 200, 150, 36));
    panel.Add(Label("Text_Reward_Name", "", 200, 110, 24));
    panel.Add(ButtonNode("Button_Claim", "Text_Claim", "CLAIM", 200, 50, 200, 60, kSpinButton));
    layout.root.Add(std::move(panel));
    layout.root.Add(Nested("Layer_NetworkLoader", "Scene_SpinBoard/Layer_SpinBoard_NetworkLoader.csb", 70, 230));
    return layout;
}

Layout PremiumBuyButton()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_PremiumBoard_Purchase.csb", "PremiumBoardBuyButton", 180, 90);
    layout.root.Add(ButtonNode("BuyButton", "Text_Buy", "", 90, 30, 180, 60, kSpinClaimed));
    layout.root.Add(Image("CurrencyImage", 30, 30, 36, 36, kSpinFill)
                        .FilledAtRunTime("the price currency's icon the buy button loads"));
    layout.root.Add(Label("PriceText", "", 100, 30, 26));
    LayoutNode struck = Label("StrikedOutPriceText", "", 90, 75, 18);
    struck.Add(Panel("StrikedOutPanel", 0, 8, 60, 3, Numbers{220, 40, 40}));
    layout.root.Add(std::move(struck));
    // Each look loops: the price breathes to draw the eye; a discounted price shows the old one
    // struck out, its strike pulsing; an in-app price has no currency icon.
    constexpr int kLook = 60;
    AddAnimations(
        layout,
        {"animation_Discounted", "animation_NotDiscounted", "animation_IAP_Discounted", "animation_IAP_NotDiscounted"},
        kLook);
    layout.tracks.push_back(Shown("CurrencyImage", {{0, true}, {2 * kLook, false}}));
    layout.tracks.push_back(
        Shown("StrikedOutPriceText", {{0, true}, {kLook, false}, {2 * kLook, true}, {3 * kLook, false}}));
    Track price = Scaled("PriceText", {});
    Track strike = Numeric("StrikedOutPanel", "opacity", {});
    for (int look = 0; look < 4; ++look) {
        const int start = look * kLook;
        const bool discounted = look % 2 == 0;
        for (const auto& [frame, scale, opacity] :
             {std::tuple{start, 1.0, 255.0}, std::tuple{start + kLook / 2, 1.08, discounted ? 110.0 : 255.0},
              std::tuple{start + kLook - 1, 1.0, 255.0}}) {
            price.frames.push_back(Keyframe{frame, Numbers{scale, scale}});
            strike.frames.push_back(Keyframe{frame, opacity});
        }
    }
    layout.tracks.push_back(std::move(price));
    layout.tracks.push_back(std::move(strike));
    return layout;
}

Layout PremiumPurchasePopup()
{
    Layout layout{"Scene_SpinBoard/Scene_PremiumBoardPurchase.csb",
                  Screen("Layout", "PremiumBoardPurchase", "PremiumBoardPurchasePopup"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Scrim", 0, 0, 640, 960, Numbers{0, 0, 0}, 170));
    LayoutNode panel = Panel("Panel_Purchase", 120, 330, 400, 320, kSpinPremium);
    panel.Add(Label("Text_Title", "DELUXE BOARD", 200, 280, 30));
    panel.Add(Label("Text_Duration", "", 200, 200, 26));
    panel.Add(PremiumBuyButtonNode("FileNode_PurchaseButton", 110, 40));
    panel.Add(ButtonNode("ButtonClose", "Text_Close", "X", 370, 290, 50, 50, kSpinGrey));
    layout.root.Add(std::move(panel));
    return layout;
}

Layout SpinPack()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_SpinPacks_Purchase.csb", "CLSpinPack", 180, 200);
    layout.root.Add(Panel("Panel_PackBack", 0, 0, 180, 200, kSpinRegular));
    layout.root.Add(Label("Text_SpinsAmount", "", 90, 160, 26));
    LayoutNode button = Screen("Layout", "Layer_PurchaseButton", "ProductBuyButton");
    button.Set("size", Numbers{180, 90}).Set("position", Numbers{90, 50}).Set("anchor", Numbers{0.5, 0.5});
    button.Add(ButtonNode("BuyButton", "Text_BuyPack", "", 90, 30, 160, 60, kSpinClaimed));
    button.Add(Label("PriceText", "", 90, 30, 24));
    button.Add(Image("CurrencyImage", 20, 30, 30, 30, kSpinFill)
                   .FilledAtRunTime("the price currency's icon the buy button loads"));
    layout.root.Add(std::move(button));
    AddAnimations(layout, {"animation_Idle"}, 60);
    layout.tracks.push_back(Scaled("Text_SpinsAmount", {{0, 1.0}, {30, 1.1}, {59, 1.0}}));
    return layout;
}

Layout SpinPacksPanel()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_SpinsPacks.csb", "CLSpinPacksPanel", 640, 300);
    layout.root.Add(Panel("Panel_PacksBack", 0, 0, 640, 300, kSpinBack, 230));
    LayoutNode packs = Area("Panel_SpinPacks", 20, 40, 600, 200, Numbers{0, 0});
    LayoutNode purchase = Area("Panel_Purchase", 0, 0, 600, 200, Numbers{0, 0});
    for (int i = 1; i <= 3; ++i)
        purchase.Add(Nested("SpinPack_" + std::to_string(i), "Scene_SpinBoard/Layer_SpinPacks_Purchase.csb", (i - 1) * 200, 0));
    packs.Add(std::move(purchase));
    layout.root.Add(std::move(packs));
    LayoutNode watch = Area("Panel_SpinPack_WatchAdd", 320, 270, 300, 40);
    watch.Add(ButtonNode("Button_WatchAD", "Text_WatchAD", "WATCH AD", 150, 20, 200, 40, kSpinButton));
    layout.root.Add(watch.Set("visible", false));
    layout.root.Add(Area("Panel_SpinPack_NoAdd", 320, 270, 300, 40));
    layout.root.Add(Label("Text_NextFreeSpin", "NEXT FREE SPIN IN", 220, 20, 18));
    layout.root.Add(Label("Text_NextFreeSpin_Timer", "", 420, 20, 18));
    AddAnimations(layout, {"animation_SpinsPacksIntro", "animation_SpinsPacksOutro"}, 15);
    layout.tracks.push_back(Track{"Panel_PacksBack", "opacity", {{0, 0.0}, {14, 230.0}, {15, 230.0}, {29, 0.0}}});
    return layout;
}

Layout InfoPopup(const std::string& file, const std::string& customClass, const std::string& title, bool closeButton,
                 double panelY = 380)
{
    Layout layout{file, Screen("Layout", customClass, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_Overlay", 0, 0, 640, 960, Numbers{0, 0, 0}, 180)
                        .Set("touchEnabled", true)
                        .CoversOnPurpose("a modal scrim: a tap beside the panel and its close closes the popup"));
    if (customClass == "CSSpinBoardCelebrationPopup")
        layout.root.Add(Nested("Layer_Rays", "Scene_SpinBoard_Complete/Layer_Rays.csb", 320, 520));
    LayoutNode panel = Panel("Panel_Info", 120, panelY, 400, 260, kSpinRegular);
    panel.Add(Label("Text_InfoTitle", title, 200, 200, 28));
    panel.Add(Label("Text_TapToContinue", closeButton ? "" : "TAP TO CONTINUE", 200, 40, 20));
    if (closeButton) panel.Add(ButtonNode("Button_Close", "Text_Close", "X", 370, 230, 50, 50, kSpinGrey));
    layout.root.Add(std::move(panel));
    if (!closeButton) {
        AddAnimations(layout, {"animation_TaptoContinue"}, 30);
        layout.tracks.push_back(Track{"Text_TapToContinue", "opacity", {{0, 255.0}, {15, 90.0}, {29, 255.0}}});
    }
    return layout;
}

}  // namespace

std::vector<Layout> SpinBoardLayouts()
{
    std::vector<Layout> layouts = {SpinBoardPopup(), Tile(), TileReward(), Highlighter(), Effects(), NetworkLoader(),
                                   FrenzyMeter(), FrenzyGlow(), ClaimGlow(), UpgradePopup(), RewardPopup(),
                                   PremiumBuyButton(), PremiumPurchasePopup(), SpinPack(), SpinPacksPanel()};
    layouts.push_back(InfoPopup("Scene_SpinBoard/Scene_SpinBoardWhatsNew.csb", "CSSpinBoardWhatsNewPopup", "NEW: DUZAV UDUZ", false));
    layouts.push_back(InfoPopup("Scene_SpinBoard/Scene_SpinBoardHowToPlay.csb", "CSSpinBoardHowToPlayPopup", "HOW TO PLAY", true));
    // The tutorial's gift of spins: its message box stands over the screen's upper half, so the
    // popup sits below it rather than under it.
    layouts.push_back(InfoPopup("Scene_SpinBoard/Scene_SpinBoardFTUEReward.csb", "CSSpinBoardFTUERewardPopup",
                                "FREE SPINS FOR YOU!", false, 160));
    layouts.push_back(InfoPopup("Scene_SpinBoard_Complete/Scene_SpinBoardComplete.csb", "CSSpinBoardCelebrationPopup",
                                "BOARD CLEARED!", false));
    // The exclusive tile's sheen crosses the tile's face; the board's middle sheen crosses the
    // line of the offer under the board, the bottom one the claim button.
    layouts.push_back(Sheen("Scene_SpinBoard/Layer_ExclusiveSheen.csb", "animation_ExclusiveSheen", "Panel_TileSheen",
                            4, 82, 4, 14, kTileSide - 8, 110, 60));
    layouts.push_back(Sheen("Scene_SpinBoard/Layer_SheenMiddle.csb", "animation_Sheen", "Panel_SheenMiddle",
                            kBoardX - 10, kBoardX + 470, kBoardY - 60, 40, 48, 60));
    layouts.push_back(Sheen("Scene_SpinBoard/Layer_SheenBottom.csb", "animation_Sheen", "Panel_SheenBottom", 210, 406,
                            165, 24, 70, 90));
    // The lights sit in the board's frame (10 wide round the tiles): a row along its top, a row
    // along its bottom and a column down each side.
    std::vector<Numbers> top;
    std::vector<Numbers> bottom;
    std::vector<Numbers> sides;
    for (int i = 0; i < 17; ++i) {
        top.push_back(Numbers{kBoardX - 8 + 32.0 * i, kBoardY + 501});
        bottom.push_back(Numbers{kBoardX - 8 + 32.0 * i, kBoardY - 9});
    }
    for (int i = 0; i < 16; ++i)
        for (double x : {kBoardX - 9, kBoardX + 501})
            sides.push_back(Numbers{x, kBoardY + 2 + 32.0 * i});
    layouts.push_back(BlinkLights("Scene_SpinBoard/Layer_BlinkLightsAnim_Top.csb", top));
    layouts.push_back(BlinkLights("Scene_SpinBoard/Layer_BlinkLightsAnim_Mid.csb", sides));
    layouts.push_back(BlinkLights("Scene_SpinBoard/Layer_BlinkLightsAnim_Bottom.csb", bottom));
    // The board switch's glow, over its plate, breathing.
    std::vector<LayoutNode> glow;
    glow.push_back(Plate("Panel_SwitchGlow", 0, 0, 130, kSwitchHeight, 0));
    layouts.push_back(
        Ambient("Scene_SpinBoard/Layer_PremiumButtonAnim.csb", "animation_PremiumIdle", 60, std::move(glow)));
    layouts.back().tracks.push_back(Numeric("Panel_SwitchGlow", "opacity", {{0, 0.0}, {30, 70.0}, {59, 0.0}}));
    layouts.push_back(Rays("Scene_SpinBoard/Layer_PopupRays.csb", "animation_Idle", Numbers{255, 220, 120}));
    layouts.push_back(Rays("Scene_SpinBoard/Layer_PopupRays_Deluxe.csb", "animation_Idle", Numbers{210, 140, 255}));
    layouts.push_back(Rays("Scene_SpinBoard_Complete/Layer_Rays.csb", "animation_idle", Numbers{255, 235, 160}));
    // The frenzy meter's particles: played on the meter itself, so its track names the meter's
    // spark at the fill's end (this layout draws nothing of its own).
    layouts.push_back(Ambient("Scene_SpinBoard/Layer_Particle.csb", "animation_Particle_Idle", 30));
    layouts.back().tracks.push_back(Scaled("Panel_FillSpark", {{0, 0.5}, {15, 1.3}, {29, 0.5}}));
    return layouts;
}

std::vector<ViewEntry> SpinBoardViews()
{
    const std::vector<std::pair<std::string, Value>> popup = {{"isPopup", true}, {"zDepth", std::string("Near")}};
    // Popups the board opens over itself.
    const std::vector<std::pair<std::string, Value>> overTheBoard = {
        {"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}};
    // The board shows the player's balances over it: the currency panel comes forward with it.
    const std::vector<std::pair<std::string, Value>> board = {
        {"isPopup", true}, {"zDepth", std::string("Near")}, {"focusCurrencyPanel", true}};
    return {
        {"SpinBoard", "Scene_SpinBoard/Scene_SpinBoard.csb", "CommonState", board},
        {"SpinBoardReward", "Scene_SpinBoard/Scene_SpinBoardReward.csb", "CommonState", overTheBoard},
        // Opened from the board's premium preview.
        {"PremiumBoardPurchasePopup", "Scene_SpinBoard/Scene_PremiumBoardPurchase.csb", "CommonState", overTheBoard},
        // The board's lesson for returning players opens it over the open board, where a plain
        // popup would wait behind the board for as long as the board stays up.
        {"SpinBoardWhatsNew", "Scene_SpinBoard/Scene_SpinBoardWhatsNew.csb", "CommonState", overTheBoard},
        // Shown over the board while the tutorial points at the board's spins.
        {"SpinBoardFTUEReward", "Scene_SpinBoard/Scene_SpinBoardFTUEReward.csb", "CommonState", overTheBoard},
        {"SpinBoardHowToPlay", "Scene_SpinBoard/Scene_SpinBoardHowToPlay.csb", "CommonState", overTheBoard},
        {"SpinBoardCelebration", "Scene_SpinBoard_Complete/Scene_SpinBoardComplete.csb", "CommonState", overTheBoard},
    };
}

}  // namespace ScreenLayouts
