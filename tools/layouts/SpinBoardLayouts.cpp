// The spin board's layouts: the popup with its 5 x 5 board, cursor, effect layer, frenzy meters,
// claim buttons, premium switch and preview, texts and loader; the tile and its reward; the
// reward popup; the premium board's buy button and purchase popup; the spin packs panel and
// its packs; the frenzy glow and upgrade popup; the three information popups; and the small
// looping layers around the board. Only node names and animation names bind; the look is
// plain coloured panels.
#include <string>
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

// The frames the placements of the frenzy meter and the claim glow name; the default art's menu
// sheet holds them.
const char* const kRegularFillFrame = "SpinBoard/FrenzyFill_Regular.png";
const char* const kPremiumFillFrame = "SpinBoard/FrenzyFill_Premium.png";
const char* const kClaimGlowFrame = "SpinBoard/ClaimGlow.png";
const char* const kFrenzyMeter = "Scene_SpinBoard/Layer_FrenzyMeter.csb";

constexpr double kTileSide = 100;
constexpr double kBoardX = 70;
constexpr double kBoardY = 300;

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

// A plain layer with looping animations and nothing to bind.
Layout Ambient(const std::string& file, const std::string& animation)
{
    Layout layout{file, Make("Node", "Ambient"), 0, {}, {}};
    layout.root.Set("size", Numbers{10, 10});
    AddAnimations(layout, {animation}, 30);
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
    layout.root.Add(Make("Sprite", "Sprite_Image_Exclusive").Set("position", Numbers{kTileSide / 2, kTileSide / 2}).Set("visible", false));
    layout.root.Add(Panel("Panel_Claimed", 4, 4, kTileSide - 8, kTileSide - 8, kSpinClaimed).Set("visible", false));
    layout.root.Add(Nested("FileNode_ExclusiveSheen", "Scene_SpinBoard/Layer_ExclusiveSheen.csb", 0, 0).Set("visible", false));
    layout.root.Add(Nested("FileNode_Reward", "Scene_SpinBoard/Layer_Reward.csb", 0, 0));
    AddAnimations(layout, {"animation_TileHighlight", "animation_TileClaiming", "animation_TileClaimed"}, 12);
    layout.tracks.push_back(Shown("Panel_Claimed", {{0, false}, {23, true}}));
    return layout;
}

Layout TileReward()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_Reward.csb", "CLTileReward", kTileSide, kTileSide);
    layout.root.Add(Image("Image_UpgradeFrame", kTileSide / 2, kTileSide / 2, kTileSide, kTileSide, kSpinFill)
                        .Set("image", std::string("Scene_SpinBoard/Tile_UpgradeFrame_Regular.png"))
                        .Set("textureType", std::string("frame"))
                        .Set("visible", false));
    layout.root.Add(Image("Image_Arrow", 85, 85, 20, 20, kSpinFill).Set("visible", false));
    layout.root.Add(Image("Image_Reward", kTileSide / 2, 62, 40, 40, kSpinFill));
    layout.root.Add(Image("Image_Reward_Upgrade", kTileSide / 2, 62, 40, 40, kSpinFill).Set("visible", false));
    layout.root.Add(Label("Text_RewardAmount", "", kTileSide / 2, 24, 22));
    layout.root.Add(Label("Text_RewardAmount_Upgrade", "", kTileSide / 2, 24, 22).Set("visible", false));
    AddAnimations(layout, {"animation_Tile_Normal", "animation_Tile_Upgrade", "animation_Tile_Upgrading"}, 10);
    layout.tracks.push_back(Shown("Text_RewardAmount", {{0, true}, {10, false}}));
    layout.tracks.push_back(Shown("Text_RewardAmount_Upgrade", {{0, false}, {10, true}}));
    layout.tracks.push_back(Shown("Image_UpgradeFrame", {{0, false}, {10, true}}));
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
    layout.tracks.push_back(Track{"Panel_CursorTop", "opacity", {{0, 255.0}, {15, 255.0}, {22, 90.0}, {29, 255.0}}});
    return layout;
}

Layout Effects()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FX.csb", "Layer_FX", kTileSide, kTileSide);
    layout.root = Make("Layout", "Layer_FX");
    layout.root.Set("size", Numbers{kTileSide, kTileSide}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_Burst", 0, 0, kTileSide, kTileSide, kSpinCursor, 120).Set("visible", false));
    layout.root.Add(Image("Image_Arrow", 85, 85, 20, 20, kSpinFill).Set("visible", false));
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
    AddAnimations(layout, {"animation_Loading", "animation_Info", "animation_NoInternet"}, 30);
    layout.tracks.push_back(Track{"Image_Spinner", "rotation", {{0, 0.0}, {29, 360.0}}});
    layout.tracks.push_back(Shown("Image_Spinner", {{0, true}, {30, false}}));
    return layout;
}

Layout FrenzyMeter()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FrenzyMeter.csb", "CLFrenzyProgressBar", 240, 24);
    layout.root.Add(Panel("Panel_BarBack", 0, 0, 240, 24, kSpinBar));
    layout.root.Add(Sized("LoadingBar", "LoadingBar_DSFillMeter", 120, 12, 240, 24).Set("percent", 0.0));
    layout.root.Add(Area("Panel_Markers", 0, 0, 240, 24, Numbers{0, 0}));
    layout.root.Add(Image("Image_MarkerDummy", 0, 12, 4, 24, kSpinGrey).Set("visible", false));
    layout.root.Add(Panel("Panel_BarTopPosition", 0, 0, 6, 24, kSpinFill).Set("visible", false));
    layout.root.Add(Nested("FileNode_BarGlow", "Scene_SpinBoard/Layer_FrenzyBarGlow.csb", 0, 0));
    return layout;
}

Layout FrenzyGlow()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_FrenzyBarGlow.csb", "CLFrenzyBarGlow", 240, 24);
    layout.root.Set("visible", false);
    // The upgrade burst's particle effect comes with downloaded art; the place stays.
    layout.root.Add(Make("Node", "Particle_Upgrade").Set("position", Numbers{120, 12}));
    AddAnimations(layout, {"animation_ProgressBarGlow"}, 30);
    return layout;
}

// A halo around the claim button, pulsing; its picture is the placement's (none: nothing drawn).
Layout ClaimGlow()
{
    Layout layout = LayerOf("Scene_SpinBoard/Layer_Btn_ClaimGlow.csb", "CLClaimButtonGlow", 220, 70);
    layout.root.Add(Sized("ImageView", "Image_Glow", 110, 35, 244, 94));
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
    // Each board kind's panel carries that kind's two frenzy meters above the board (where the
    // meter areas below stand), so only the shown board's meters show.
    LayoutNode regularPanel = Panel("Panel_RegularBoard", kBoardX - 10, kBoardY - 10, 520, 520, kSpinRegular);
    LayoutNode premiumPanel = Panel("Panel_PremiumBoard", kBoardX - 10, kBoardY - 10, 520, 520, kSpinPremium);
    constexpr double kMeterY = 850 - 15 + 3 - (kBoardY - 10);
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
    // starts where the bottom row does.
    LayoutNode overlay = Area("Panel_TileOverlay", 0, 10, 520, 500, Numbers{0, 0});
    overlay.Add(Nested("Tile_Highlighter", "Scene_SpinBoard/Layer_TileHighlighter.csb", 10, 0).Set("visible", false));
    overlay.Add(Nested("Layer_FX", "Scene_SpinBoard/Layer_FX.csb", 10, 0));
    board.Add(std::move(overlay));
    scalable.Add(std::move(board));
    root.Add(std::move(scalable));

    LayoutNode reset = Area("Panel_BoardReset", 320, 880, 400, 40);
    reset.Add(Label("Text_BoardResetMessage", "", 140, 20, 24));
    reset.Add(Label("Text_BoardResetTimer", "", 300, 20, 24));
    root.Add(std::move(reset));
    root.Add(Label("Text_PremiumSpinHeaderDescription", "", 320, 840, 22));
    LayoutNode offer = Area("Panel_MoreRewards", 320, 270, 400, 30);
    for (const auto& [name, x] : {std::pair<const char*, double>{"Text_MoreRewardsNumber", 100}, {"Text_MoreRewardsMessage", 200}}) {
        LayoutNode text = Make("Text", name);
        text.Set("text", std::string()).Set("fontSize", 22.0).Set("position", Numbers{x, 15}).Set("anchor", Numbers{0, 0.5});
        offer.Add(std::move(text));
    }
    root.Add(std::move(offer));
    root.Add(Label("Text_PremiumBoardTime", "", 320, 245, 20));
    root.Add(Label("Text_SpinsLeftMessage", "", 320, 130, 24));
    root.Add(Label("Text_NextFreeSpin", "NEXT FREE SPIN IN", 250, 95, 20));
    root.Add(Label("Text_NextFreeSpin_Timer", "", 420, 95, 20));
    root.Add(Label("Text_FreeSpinAvailable", "FREE SPIN AVAILABLE!", 320, 95, 22).Set("visible", false));
    root.Add(Label("Text_FreeSpinMessage", "USE YOUR FREE SPIN", 320, 130, 24).Set("visible", false));
    root.Add(ClaimButton("btn_Claim", "SPIN", 320));
    root.Add(ClaimButton("btn_FreeSpinClaim", "FREE SPIN", 320).Set("visible", false));
    LayoutNode premium = ButtonNode("Btn_PremiumSpinBoard", "Text_Premium", "DELUXE", 560, 820, 130, 60, kSpinPremium);
    premium.Add(Nested("Layer_PremiumButtonAnim", "Scene_SpinBoard/Layer_PremiumButtonAnim.csb", 0, 0));
    premium.Add(Panel("Layer_Alert", 110, 45, 20, 20, Numbers{220, 40, 40}).Set("visible", false));
    root.Add(premium.Set("visible", false));
    LayoutNode regular = ButtonNode("Btn_RegularSpinBoard", "Text_Regular", "REGULAR", 560, 820, 130, 60, kSpinRegular, 24);
    regular.Add(Nested("Layer_RegularButtonAnim", "Scene_SpinBoard/Layer_PremiumButtonAnim.csb", 0, 0));
    root.Add(regular.Set("visible", false));
    LayoutNode tag = Image("BG_FreeSpinsTag", 520, 245, 160, 30, kSpinFill).Set("visible", false);
    tag.Add(Label("Text_FreeSpinsTag", "", 80, 15, 18));
    root.Add(std::move(tag));
    root.Add(PremiumBuyButtonNode("FileNode_PurchaseButton", 230, 30).Set("visible", false));
    // The places the tutorial points at; the meters themselves are the board panels'.
    root.Add(Area("Frenzy_Meter_Left", 320, 850, 520, 30));
    root.Add(Area("Frenzy_Meter_Right", 320, 850, 520, 30));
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
    AddAnimations(layout, {"animation_BoardIntro", "animation_BoardIntro_Reset", "animation_BoardReset",
                           "animation_BoardPreviewToRegular", "animation_Regular", "animation_Premium",
                           "animation_PremiumPreview"},
                  12);
    for (const Animation& animation : layout.animations)
        layout.events.emplace_back(animation.start + 6, "Panel_SpinBoard");
    layout.tracks.push_back(Track{"Panel_SpinBoard", "opacity", {{0, 255.0}, {layout.duration, 255.0}}});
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
    panel.Add(Image("Image_Reward", 200, 230, 80, 80, kSpinFill));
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
    layout.root.Add(Image("CurrencyImage", 30, 30, 36, 36, kSpinFill));
    layout.root.Add(Label("PriceText", "", 100, 30, 26));
    LayoutNode struck = Label("StrikedOutPriceText", "", 90, 75, 18);
    struck.Add(Panel("StrikedOutPanel", 0, 8, 60, 3, Numbers{220, 40, 40}));
    layout.root.Add(std::move(struck));
    AddAnimations(layout, {"animation_Discounted", "animation_NotDiscounted", "animation_IAP_Discounted",
                           "animation_IAP_NotDiscounted"},
                  10);
    layout.tracks.push_back(Shown("CurrencyImage", {{0, true}, {20, false}, {40, false}}));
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
    button.Add(Image("CurrencyImage", 20, 30, 30, 30, kSpinFill));
    layout.root.Add(std::move(button));
    AddAnimations(layout, {"animation_Idle"}, 10);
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
    layout.root.Add(Panel("Panel_Overlay", 0, 0, 640, 960, Numbers{0, 0, 0}, 180).Set("touchEnabled", true));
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
    const std::pair<const char*, const char*> ambient[] = {
        {"Scene_SpinBoard/Layer_ExclusiveSheen.csb", "animation_ExclusiveSheen"},
        {"Scene_SpinBoard/Layer_SheenMiddle.csb", "animation_Sheen"},
        {"Scene_SpinBoard/Layer_SheenBottom.csb", "animation_Sheen"},
        {"Scene_SpinBoard/Layer_BlinkLightsAnim_Top.csb", "animation_BlinkLights"},
        {"Scene_SpinBoard/Layer_BlinkLightsAnim_Mid.csb", "animation_BlinkLights"},
        {"Scene_SpinBoard/Layer_BlinkLightsAnim_Bottom.csb", "animation_BlinkLights"},
        {"Scene_SpinBoard/Layer_PremiumButtonAnim.csb", "animation_PremiumIdle"},
        {"Scene_SpinBoard/Layer_PopupRays.csb", "animation_Idle"},
        {"Scene_SpinBoard/Layer_PopupRays_Deluxe.csb", "animation_Idle"},
        {"Scene_SpinBoard/Layer_Particle.csb", "animation_Particle_Idle"},
        {"Scene_SpinBoard_Complete/Layer_Rays.csb", "animation_idle"},
    };
    for (const auto& [file, animation] : ambient) layouts.push_back(Ambient(file, animation));
    return layouts;
}

std::vector<ViewEntry> SpinBoardViews()
{
    const std::vector<std::pair<std::string, Value>> popup = {{"isPopup", true}, {"zDepth", std::string("Near")}};
    return {
        // The board shows the player's balances over it: the currency panel comes forward with it.
        {"SpinBoard", "Scene_SpinBoard/Scene_SpinBoard.csb", "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"focusCurrencyPanel", true}}},
        {"SpinBoardReward", "Scene_SpinBoard/Scene_SpinBoardReward.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"PremiumBoardPurchasePopup", "Scene_SpinBoard/Scene_PremiumBoardPurchase.csb", "CommonState", popup},
        {"SpinBoardWhatsNew", "Scene_SpinBoard/Scene_SpinBoardWhatsNew.csb", "CommonState", popup},
        // Shown over the board while the tutorial points at the board's spins.
        {"SpinBoardFTUEReward", "Scene_SpinBoard/Scene_SpinBoardFTUEReward.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"SpinBoardHowToPlay", "Scene_SpinBoard/Scene_SpinBoardHowToPlay.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"SpinBoardCelebration", "Scene_SpinBoard_Complete/Scene_SpinBoardComplete.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
