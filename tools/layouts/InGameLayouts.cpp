// The in-game screen's layouts: the heads-up display ("GameUI"), the game view behind it
// ("GameView"), the boost slot, and the small layouts whose timelines the display and the slots
// play. Only the node names and animation names are fixed by the code that binds them; the look
// is plain coloured panels that the bundle's art may replace.
#include <string>
#include <utility>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kHudBar{28, 34, 70};
const Numbers kHudTileA{60, 70, 120};
const Numbers kHudTileB{44, 52, 96};
const Numbers kHudGridLine{180, 190, 230};
const Numbers kHudGold{240, 200, 60};
// The cross collector's bars: a hot pink no plate or gem of the round wears.
const Numbers kCrossCollectorColour{255, 70, 200};
// The gem character's meter's back and fill in the menu pictures (the default art draws them).
const char* const kCharacterMeterBackFrame = "Scene_Game/CharacterMeter_Back.png";
const char* const kCharacterMeterFillFrame = "Scene_Game/CharacterMeter_Fill.png";
// The speed meter's back and its two fills in the menu pictures: a node of a colour alone draws
// nothing, and the tutorial's speed round points at this meter.
const char* const kSpeedMeterBackFrame = "Scene_Game/SpeedMeter_Back.png";
const char* const kSpeedMeterFillFrame = "Scene_Game/SpeedMeter_Fill.png";
const char* const kSpeedMeterProgressFrame = "Scene_Game/SpeedMeter_Progress.png";
// The round's timer bar, a bright green-gold over the board's dark footer.
const Numbers kTimerBarColour{150, 230, 90};

// The board area of the design screen (640 x 960): a 620-point square centred at (320, 470).
constexpr double kBoardSide = 620;
constexpr double kBoardX = 320;
constexpr double kBoardY = 470;

// The 8 x 8 cell grid: "line1".."line8" from the top, each with "tile1".."tile8" from the left.
// The checks are see-through (a little over half opaque), so the game view's rainbow behind
// the display shows through them between the gems.
constexpr double kHudTileOpacity = 150;
LayoutNode CheckeredBox()
{
    const double cell = kBoardSide / 8;
    LayoutNode box = Area("Panel_CheckeredBox", kBoardX, kBoardY, kBoardSide, kBoardSide);
    for (int row = 0; row < 8; ++row) {
        LayoutNode line = Area("line" + std::to_string(row + 1), kBoardSide / 2, kBoardSide - (row + 0.5) * cell,
                               kBoardSide, cell);
        for (int column = 0; column < 8; ++column) {
            line.Add(TintedImage("tile" + std::to_string(column + 1), (column + 0.5) * cell, cell / 2, cell, cell,
                                 (row + column) % 2 == 0 ? kHudTileA : kHudTileB)
                         .Set("opacity", kHudTileOpacity));
        }
        box.Add(std::move(line));
    }
    return box;
}

LayoutNode Boost(const std::string& name, double x)
{
    LayoutNode slot = Make("ProjectNode", name);
    slot.Set("file", std::string("Scene_Game/Layer_InGameBoost_Slot.csb")).Set("position", Numbers{x, 20});
    return slot;
}

Layout GameUI()
{
    Layout layout{"Scene_Game/Scene_GameUI.csb", Screen("Layout", "GameUI", "CSInGameUI"), 0, {}, {}};
    LayoutNode& root = layout.root;
    root.Set("size", Numbers{640, 960});
    root.Add(TintedImage("Game_Panel_Header_BG", 320, 900, 640, 120, kHudBar));
    root.Add(TintedImage("Game_Panel_Footer_BG", 320, 70, 640, 140, kHudBar));

    LayoutNode board = Area("Panel_GameBoard", kBoardX, kBoardY, kBoardSide, kBoardSide);
    LayoutNode frame = Area("Panel_ZidozOzi_Frame", 0, 0, kBoardSide / 8, kBoardSide / 8);
    frame.Set("visible", false).MovedAtRunTime("the round, over the bulls-eye's cell");
    LayoutNode target = Make("ProjectNode", "Layer_ZidozOzi");
    target.Set("file", std::string("Scene_Game/Layer_ZidozOzi.csb"))
        .Set("position", Numbers{kBoardSide / 16, kBoardSide / 16});
    frame.Add(std::move(target));
    frame.Add(Label("Text_Multiplier", "x1", kBoardSide / 16, kBoardSide / 16, 30));
    board.Add(std::move(frame));
    // The board's tiles first: the bulls-eye frame stands over its cell.
    root.Add(CheckeredBox());
    root.Add(std::move(board));

    // The grid's edge lines, on the board's top and bottom borders, just outside its cells; the
    // score bar's glow draws over the top one.
    const auto edge = [](const std::string& name, double y, Numbers anchor) {
        return Area(name, kBoardX, y, kBoardSide, 4, std::move(anchor))
            .Set("backgroundColor", kHudGridLine)
            .Set("backgroundOpacity", 255.0);
    };
    root.Add(edge("Panel_GridTop", kBoardY + kBoardSide / 2, Numbers{0.5, 0}));
    root.Add(edge("Panel_GridBottom", kBoardY - kBoardSide / 2, Numbers{0.5, 1}));
    LayoutNode score = Area("Panel_ScoreBar", kBoardX, kBoardY + kBoardSide / 2, kBoardSide, 70, Numbers{0.5, 0});
    score.Add(Label("Text_Score", "0", kBoardSide / 2, 35, 40));
    LayoutNode glow = Make("ProjectNode", "FileNode_BlazeGlow");
    glow.Set("file", std::string("Scene_Game/Layer_BlazeSpeedGlow.csb")).Set("position", Numbers{0, 0});
    score.Add(std::move(glow));
    root.Add(std::move(score));
    root.Add(Area("Panel_TimerBar", kBoardX, kBoardY - kBoardSide / 2, kBoardSide, 30, Numbers{0.5, 1}));
    // The heads-up display hangs the timer bar just under the board's bottom line: a thin bar fits
    // between it and the boost slots.
    root.Add(Bar("LoadingBar_GameTime", kBoardX, kBoardY - kBoardSide / 2 - 6, kBoardSide - 20, 10, kTimerBarColour)
                 .Set("anchor", Numbers{0.5, 1}));
    // The clock stands far enough from the header's right edge for its longest text, "BLAZING
    // SPEED!", to show whole; the time tokens fly to its centre.
    root.Add(Label("Text_GameTime", "1:00", 490, 910, 34)
                 .Shows({ScreenTexts::kClockBlazingSpeed, ScreenTexts::kClockLastHurrah, ScreenTexts::kClockGameOver,
                         ScreenTexts::ClockTime(600)}));
    root.Add(FrameImage("Image_CoinIcon", 60, 910, 36, 36, kCoinIconFrame));
    root.Add(Label("Text_Coins", "0", 110, 910, 28));
    const auto framed = [](LayoutNode node, const char* picture) {
        return node.Set("image", std::string(picture)).Set("textureType", std::string("frame"));
    };
    root.Add(framed(Image("Image_BlazingSpeedBG", 320, 880, 220, 24, Numbers{255, 255, 255}), kSpeedMeterBackFrame));
    root.Add(framed(Bar("LoadingBar1_BlazingSpeed", 320, 880, 210, 10), kSpeedMeterFillFrame));
    root.Add(framed(Bar("LoadingBar2_BlazingSpeed", 320, 872, 210, 6), kSpeedMeterProgressFrame));
    root.Add(Label("Text_SpeedRange", "+0", 320, 850, 22));
    // Soft bands along the screen's top and bottom edges, clear until the heads-up display lights
    // them (red in the last seconds, green as a time token explodes).
    root.Add(FrameImage("Image_GlowAnimTop", 320, 936, 640, 48, kLowTimeGlowFrame)
                 .Set("color", Numbers{255, 128, 128})
                 .Set("opacity", 0.0));
    root.Add(FrameImage("Image_GlowAnimBottom", 320, 24, 640, 48, kLowTimeGlowFrame)
                 .Set("color", Numbers{255, 128, 128})
                 .Set("opacity", 0.0));
    // Flames streaming along the same edges, shown while blazing speed lasts.
    root.Add(Particles("speedboard_flameTop", 320, 944, kBlazeFlamesEffect).Set("visible", false));
    root.Add(Particles("speedboard_flameBottom", 320, 16, kBlazeFlamesEffect).Set("visible", false));

    LayoutNode multiplier = Sized("Node", "FileNode_Multiplier", 80, 820, 120, 60);
    multiplier.Add(Label("Text_Multiplier", "x1", 60, 30, 34));
    multiplier.Add(Label("Text_Multiplier_InflatedValue", "", 60, 30, 34).Set("visible", false));
    multiplier.Add(Label("Text_Multiplier_Delta", "", 60, 60, 22).Set("visible", false));
    root.Add(std::move(multiplier));
    LayoutNode burst = Make("ProjectNode", "Layer_Multiplier_FX");
    burst.Set("file", std::string("Scene_Game/Layer_Multiplier_FX.csb")).Set("position", Numbers{80, 820});
    root.Add(std::move(burst));

    root.Add(ButtonNode("Button_Pause", "Text_Pause", "II", 590, 840, 70, 60, Numbers{70, 70, 110}));
    root.Add(ButtonNode("Button_Hint", "Text_Hint", "?", 50, 160 - 100, 70, 60, Numbers{70, 110, 70}));
    LayoutNode replay = Sized("Node", "ReplayNode", 320, 60, 640, 100);
    replay.Set("visible", false);
    replay.Add(ButtonNode("Button_Pause", "Text_ReplayPause", "II", 200, 50, 80, 60, Numbers{70, 70, 110}));
    replay.Add(ButtonNode("Button_Play", "Text_ReplayPlay", ">", 300, 50, 80, 60, Numbers{70, 110, 70}));
    replay.Add(ButtonNode("Button_Close", "Text_ReplayClose", "X", 400, 50, 80, 60, Numbers{110, 60, 60}));
    replay.Add(ButtonNode("Button_Speed_Toggle", "Text_ReplaySpeed", "2x", 500, 50, 80, 60, Numbers{90, 90, 90}));
    root.Add(std::move(replay));

    // The gem character's meter, from the menu pictures' back and fill.
    LayoutNode meter = Image("Image_RGBG", 320, 772, 200, 30, Numbers{255, 255, 255});
    meter.Set("visible", false).Set("image", std::string(kCharacterMeterBackFrame)).Set("textureType", std::string("frame"));
    meter.Add(Bar("LoadingBar_RG", 110, 15, 160, 12)
                  .Set("image", std::string(kCharacterMeterFillFrame))
                  .Set("textureType", std::string("frame")));
    meter.Add(
        Image("Image_RGIcon", 15, 15, 28, 28, kHudGold).FilledAtRunTime("the rare gem's icon the game view loads"));
    root.Add(std::move(meter));

    LayoutNode objective = Area("Panel_Objective", 320, 820, 300, 60);
    objective.Set("visible", false);
    objective.Add(Label("Text_Score", "0", 180, 30, 34));
    objective.Add(Image("Image_Icon", 40, 30, 48, 48, kHudGold)
                      .FilledAtRunTime("the objective's icon the heads-up display loads"));
    root.Add(std::move(objective));

    LayoutNode console = Make("ProjectNode", "FileNode_BoostConsole");
    console.Set("file", std::string("Scene_Game/Layer_BoostConsole.csb")).Set("position", Numbers{80, 15});
    root.Add(std::move(console));
    return layout;
}

Layout GameView()
{
    Layout layout{"Scene_Game/Scene_GameView.csb", Screen("Layout", "GameView", "CSGameView"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960});
    layout.root.Add(Area("Panel_GameBoard", kBoardX, kBoardY, kBoardSide, kBoardSide));
    LayoutNode rainbow = Area("Panel_Rainbow", kBoardX, kBoardY, kBoardSide, kBoardSide);
    LayoutNode bands = Make("ProjectNode", "Layer_Rainbow");
    bands.Set("file", std::string("Scene_Game/Layer_Rainbow.csb"))
        .Set("position", Numbers{kBoardSide / 2, kBoardSide / 2});
    rainbow.Add(std::move(bands));
    layout.root.Add(std::move(rainbow));
    return layout;
}

// The rainbow behind the board as a boost is pressed ("animation_Boost_Pressed", played once on
// the game view's "Layer_Rainbow"): seven upright bands of colour, taller and wider than the
// board, brighten, slide a band's width across and fade. It shines round the board (beside it and
// in the bars above and below it) and through the display's see-through checks between the gems.
Layout Rainbow()
{
    Layout layout{"Scene_Game/Layer_Rainbow.csb", Make("Node", "Layer_Rainbow"), 47, {}, {}};
    layout.root.Set("size", Numbers{kBoardSide, kBoardSide}).Set("anchor", Numbers{0.5, 0.5});
    const Numbers colours[] = {{230, 40, 40},  {240, 140, 30}, {240, 220, 40}, {50, 200, 70},
                               {40, 160, 240}, {70, 70, 220},  {160, 60, 210}};
    const double width = kBoardSide + 40, height = kBoardSide + 100, band = width / 7;
    LayoutNode body = Sized("Node", "Node_RainbowBands", -20, -50, width, height, Numbers{0, 0});
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Image_RainbowBand" + std::to_string(i + 1);
        body.Add(TintedImage(name, (i + 0.5) * band, height / 2, band, height, colours[i]).Set("opacity", 0.0));
        layout.tracks.push_back(Track{name, "opacity", {{0, 0.0}, {10, 230.0}, {34, 230.0}, {47, 0.0}}});
    }
    layout.root.Add(std::move(body));
    layout.animations = {{"animation_Boost_Pressed", 0, 47}};
    layout.tracks.push_back(Track{
        "Node_RainbowBands", "position", {{0, Numbers{-20 - band / 2, -50}}, {47, Numbers{-20 + band / 2, -50}}}});
    return layout;
}

// A layout that only carries a timeline: one node (`target`) and named ranges of `step` frames.
Layout TimelineLayout(const std::string& file, const std::string& target, const std::vector<std::string>& names,
                      const std::string& property = "opacity")
{
    Layout layout{file, Make("Node", target), 0, {}, {}};
    layout.root.Set("size", Numbers{100, 100});
    LayoutNode body = Sized("Node", target + "_Body", 50, 50, 100, 100);
    layout.root.Add(std::move(body));
    const int step = 20;
    Track track{target + "_Body", property, {}};
    for (size_t i = 0; i < names.size(); ++i) {
        const int start = static_cast<int>(i) * step;
        layout.animations.push_back(Animation{names[i], start, start + step});
        if (property == "scale") {
            track.frames.push_back({start, Numbers{1, 1}});
            track.frames.push_back({start + step / 2, Numbers{1.15, 1.15}});
            track.frames.push_back({start + step, Numbers{1, 1}});
        } else {
            track.frames.push_back({start, 255.0});
            track.frames.push_back({start + step / 2, 140.0});
            track.frames.push_back({start + step, 255.0});
        }
    }
    layout.duration = static_cast<int>(names.size()) * step;
    layout.tracks.push_back(std::move(track));
    return layout;
}

// The multiplier counter's looks, played on the display's "FileNode_Multiplier": the counter
// swells as it shows a new value ("animation_Multiplier"); while a boost's increase is pending
// ("animation_MultiplierAnim") the counter gives way to the inflated value and the increase,
// which pop in.
Layout MultiplierCounter()
{
    Layout layout{"Scene_Game/Layer_Multiplier.csb", Make("Node", "Layer_Multiplier"), 39, {}, {}};
    layout.root.Set("size", Numbers{120, 60});
    layout.animations = {{"animation_Multiplier", 0, 19}, {"animation_MultiplierAnim", 20, 39}};
    const Numbers one{1, 1};
    const std::vector<Keyframe> pop{{0, Numbers{0.6, 0.6}}, {8, Numbers{1.25, 1.25}}, {19, one}};
    layout.tracks = {
        RangeTrack(layout, "Text_Multiplier", "scale", one,
                   {{"animation_Multiplier", {{0, one}, {6, Numbers{1.35, 1.35}}, {19, one}}}}),
        RangeTrack(layout, "Text_Multiplier", "visible", true, {{"animation_MultiplierAnim", {{0, false}}}}),
        RangeTrack(layout, "Text_Multiplier_InflatedValue", "visible", false,
                   {{"animation_MultiplierAnim", {{0, true}}}}),
        RangeTrack(layout, "Text_Multiplier_InflatedValue", "scale", one, {{"animation_MultiplierAnim", pop}}),
        RangeTrack(layout, "Text_Multiplier_Delta", "visible", false, {{"animation_MultiplierAnim", {{0, true}}}}),
        RangeTrack(layout, "Text_Multiplier_Delta", "scale", one, {{"animation_MultiplierAnim", pop}}),
    };
    return layout;
}

// Blazing speed's glow round the score bar (the display's "FileNode_BlazeGlow"): four orange
// bars frame the bar. They light up ("animation_BlazeGlow"), breathe while the speed lasts
// ("animation_BlazeIdle", looped) and fade out ("animation_BlazeGlow_Outro").
Layout BlazeSpeedGlow()
{
    Layout layout{"Scene_Game/Layer_BlazeSpeedGlow.csb", Make("Node", "Layer_BlazeSpeedGlow"), 79, {}, {}};
    layout.root.Set("size", Numbers{kBoardSide, 70}).Set("anchor", Numbers{0, 0});
    const Numbers orange{255, 140, 30};
    const char* const bars[] = {"Image_BlazeGlowTop", "Image_BlazeGlowBottom", "Image_BlazeGlowLeft",
                                "Image_BlazeGlowRight"};
    layout.root.Add(TintedImage(bars[0], kBoardSide / 2, 66, kBoardSide, 8, orange).Set("opacity", 0.0));
    layout.root.Add(TintedImage(bars[1], kBoardSide / 2, 4, kBoardSide, 8, orange).Set("opacity", 0.0));
    layout.root.Add(TintedImage(bars[2], 4, 35, 8, 70, orange).Set("opacity", 0.0));
    layout.root.Add(TintedImage(bars[3], kBoardSide - 4, 35, 8, 70, orange).Set("opacity", 0.0));
    layout.animations = {
        {"animation_BlazeGlow", 0, 19}, {"animation_BlazeIdle", 20, 59}, {"animation_BlazeGlow_Outro", 60, 79}};
    for (const char* bar : bars)
        layout.tracks.push_back(RangeTrack(layout, bar, "opacity", 0.0,
                                           {{"animation_BlazeGlow", {{0, 0.0}, {19, 255.0}}},
                                            {"animation_BlazeIdle", {{0, 255.0}, {20, 90.0}, {39, 255.0}}},
                                            {"animation_BlazeGlow_Outro", {{0, 255.0}, {19, 0.0}}}}));
    return layout;
}

// The bulls-eye a boost puts on a board cell ("Layer_ZidozOzi" in the display's frame): a cyan
// target of a translucent plate in a ring of four bars, round the cell's gem. It pops onto the cell ("animation_Intro"),
// pulses while it waits ("animation_Idle", looped), flashes gold and swells as a match takes it
// ("animation_Match") and shrinks away ("animation_Outro").
Layout ZidozOziTarget()
{
    const double cell = kBoardSide / 8;
    Layout layout{"Scene_Game/Layer_ZidozOzi.csb", Make("Node", "Layer_ZidozOzi"), 84, {}, {}};
    layout.root.Set("size", Numbers{cell, cell}).Set("anchor", Numbers{0.5, 0.5});
    const Numbers cyan{40, 230, 230};
    LayoutNode body = Sized("Node", "Node_ZidozOziBody", cell / 2, cell / 2, cell, cell);
    body.Add(TintedImage("Image_ZidozOziPlate", cell / 2, cell / 2, cell - 8, cell - 8, cyan).Set("opacity", 110.0));
    body.Add(TintedImage("Image_ZidozOziTop", cell / 2, cell - 3, cell, 6, cyan));
    body.Add(TintedImage("Image_ZidozOziBottom", cell / 2, 3, cell, 6, cyan));
    body.Add(TintedImage("Image_ZidozOziLeft", 3, cell / 2, 6, cell, cyan));
    body.Add(TintedImage("Image_ZidozOziRight", cell - 3, cell / 2, 6, cell, cyan));
    layout.root.Add(std::move(body));
    layout.animations = {{"animation_Intro", 0, 14},
                         {"animation_Idle", 15, 54},
                         {"animation_Match", 55, 69},
                         {"animation_Outro", 70, 84}};
    const Numbers one{1, 1};
    layout.tracks = {
        RangeTrack(layout, "Node_ZidozOziBody", "scale", one,
                   {{"animation_Intro", {{0, Numbers{0.2, 0.2}}, {10, Numbers{1.15, 1.15}}, {14, one}}},
                    {"animation_Idle", {{0, one}, {20, Numbers{1.12, 1.12}}, {39, one}}},
                    {"animation_Match", {{0, one}, {14, Numbers{1.4, 1.4}}}},
                    {"animation_Outro", {{0, Numbers{1.4, 1.4}}, {14, Numbers{0.05, 0.05}}}}}),
        RangeTrack(layout, "Image_ZidozOziPlate", "color", cyan,
                   {{"animation_Match", {{0, Numbers{255, 255, 255}}, {14, Numbers{250, 200, 50}}}},
                    {"animation_Outro", {{0, Numbers{250, 200, 50}}}}}),
    };
    return layout;
}

// The burst over the multiplier counter as a boost raises it (the display's
// "Layer_Multiplier_FX", "animation_Multiplier" played once): a gold ring grows and fades.
Layout MultiplierBurst()
{
    Layout layout{"Scene_Game/Layer_Multiplier_FX.csb", Make("Node", "Layer_Multiplier_FX"), 19, {}, {}};
    layout.root.Set("size", Numbers{120, 60}).Set("anchor", Numbers{0.5, 0.5});
    layout.root.Add(TintedImage("Image_MultiplierBurst", 60, 30, 110, 56, kHudGold).Set("opacity", 0.0));
    layout.animations = {{"animation_Multiplier", 0, 19}};
    layout.tracks = {
        Track{"Image_MultiplierBurst", "scale", {{0, Numbers{0.4, 0.4}}, {19, Numbers{1.4, 1.4}}}},
        Track{"Image_MultiplierBurst", "opacity", {{0, 230.0}, {12, 160.0}, {19, 0.0}}},
    };
    return layout;
}

// The currency trail's particle: the four currency sprites (one shown at a time) and the spin
// ("animation_Spin", looped while the particle flies): the particle narrows to its edge and
// widens again, as a coin turning about its upright axis. The squash is the particle's own, so
// the size the trail gives the shown sprite stays.
Layout CoinAnim()
{
    Layout layout{"Common/Layer_CoinAnim.csb", Screen("Layout", "Layer_CoinAnim", "CLAnimatedCurrency"), 16, {}, {}};
    LayoutNode& root = layout.root;
    root.Set("size", Numbers{50, 50});
    layout.animations = {{"animation_Spin", 0, 16}};
    // Full face, half turned, on its edge, half turned and full face again: the width alone.
    const double widths[] = {1, 0.55, 0.1, 0.55, 1};
    Track spin{"Layer_CoinAnim", "scale", {}};
    for (int step = 0; step < 5; ++step)
        spin.frames.push_back({step * 4, Numbers{widths[step], 1}});
    layout.tracks = {std::move(spin)};
    root.Add(FrameImage("Coin_Anim", 25, 25, 36, 36, kCoinIconFrame));
    root.Add(FrameImage("GoldBars_Anim", 25, 25, 40, 24, "Common/HUD_GoldBar_Icon.png"));
    // The trail's types 2 and 3 carry the second and third currencies: their menu icons.
    root.Add(FrameImage("Diamond_Anim", 25, 25, 32, 32, "Common/HUD_Chips_Icon.png"));
    root.Add(FrameImage("LightSeeds_Anim", 25, 25, 30, 30, "Common/HUD_Shards_Icon.png"));
    return layout;
}

// The layer the currency trail drops where it starts: a glint the trail removes after a moment.
Layout CurrencyTrailEffect()
{
    Layout layout{"Common/Layer_ParticleForCurrencyTrail.csb",
                  Screen("Layout", "Layer_ParticleForCurrencyTrail", "CLCurrencyTrailParticle"), 0, {}, {}};
    layout.root.Set("size", Numbers{50, 50});
    layout.root.Add(FrameImage("Image_Glint", 25, 25, 50, 50, "Common/Glint.png"));
    return layout;
}

// The slot's clock (its "FileNode_Timer", shown while the slot's boost counts time): a face whose
// hand ticks round a quarter at a time as the face beats ("animation_TimerTicking", looped). The
// store's sale clock plays the same timeline on its own icon, which has only the body that beats.
Layout ClockTick()
{
    Layout layout{"Common/Layer_ClockTick.csb", Make("Node", "Layer_ClockTick"), 20, {}, {}};
    layout.root.Set("size", Numbers{30, 30}).Set("anchor", Numbers{0.5, 0.5});
    LayoutNode body = Sized("Node", "Layer_ClockTick_Body", 15, 15, 30, 30);
    body.Add(TintedImage("Image_ClockFace", 15, 15, 28, 28, Numbers{236, 236, 244}));
    body.Add(TintedImage("Image_ClockHand", 15, 15, 4, 12, Numbers{210, 40, 40}).Set("anchor", Numbers{0.5, 0}));
    layout.root.Add(std::move(body));
    layout.animations = {{"animation_TimerTicking", 0, 20}};
    layout.tracks = {
        Track{"Layer_ClockTick_Body", "scale", {{0, Numbers{1, 1}}, {10, Numbers{1.15, 1.15}}, {20, Numbers{1, 1}}}},
        Track{"Image_ClockHand",
              "rotation",
              {{0, 0.0},
               {4, 0.0},
               {5, 90.0},
               {9, 90.0},
               {10, 180.0},
               {14, 180.0},
               {15, 270.0},
               {19, 270.0},
               {20, 360.0}}},
    };
    return layout;
}

// The cross collector over a slot's plate (its "Layer_CrossCollector"): two crossed bars of light,
// the lines a special gem's blast sweeps. As a blast reaches the slot the cross flashes in
// ("animation_Intro") and fades away ("animation_Outro"); while the charged boost waits for its
// press it stands lit, beating ("animation_Active", looped).
Layout CrossCollector()
{
    Layout layout{"Scene_Game/Layer_CrossCollector.csb", Make("Node", "Layer_CrossCollector"), 59, {}, {}};
    layout.root.Set("size", Numbers{140, 140}).Set("anchor", Numbers{0.5, 0.5});
    LayoutNode body = Sized("Node", "Layer_CrossCollector_Body", 70, 70, 140, 140);
    body.Add(TintedImage("Image_CrossBarAcross", 70, 70, 124, 18, kCrossCollectorColour));
    body.Add(TintedImage("Image_CrossBarDown", 70, 70, 18, 124, kCrossCollectorColour));
    layout.root.Add(std::move(body));
    layout.animations = {{"animation_Intro", 0, 19}, {"animation_Outro", 20, 39}, {"animation_Active", 40, 59}};
    const Numbers one{1, 1};
    const Numbers swollen{1.12, 1.12};
    layout.tracks = {
        Track{"Layer_CrossCollector_Body",
              "scale",
              {{0, Numbers{0.6, 0.6}},
               {10, swollen},
               {19, one},
               {20, one},
               {39, Numbers{1.3, 1.3}},
               {40, one},
               {50, swollen},
               {59, one}}},
    };
    // Each bar fades, as a node's fading does not reach its children.
    for (const char* bar : {"Image_CrossBarAcross", "Image_CrossBarDown"})
        layout.tracks.push_back(Track{
            bar, "opacity", {{0, 0.0}, {10, 255.0}, {19, 255.0}, {20, 255.0}, {39, 0.0}, {40, 255.0}, {59, 255.0}}});
    return layout;
}

// The strip over a slot (its "FileNode_Conditions") telling what the boost's count is about: a
// plate and the slot's count (the limit text). Until a boost's script names what it shows, the
// strip shows nothing. "animation_UsageCount" puts the uses left on a blue plate and beats the
// count, "animation_UsageCount_Disabled" greys the plate and dims the spent count, slowly
// breathing; "animation_Moves" sways the count on a violet plate; "animation_TimerTicking" blinks
// a teal plate; "animation_HideCondition" fades the strip out.
Layout Conditions()
{
    Layout layout{"Scene_Game/Layer_Conditions.csb", Make("Node", "Layer_Conditions"), 107, {}, {}};
    layout.root.Set("size", Numbers{140, 24}).Set("anchor", Numbers{0.5, 0.5});
    layout.root.Add(TintedImage("Image_ConditionPlate", 70, 12, 132, 22, Numbers{255, 255, 255}).Set("opacity", 0.0));
    layout.root.Add(Label("Text_Condition", "", 70, 12, 18)
                        .Set("opacity", 0.0)
                        .Shows({ScreenTexts::UsesLeft(0), ScreenTexts::UsesLeft(10), ScreenTexts::kUnlimitedUses}));
    layout.animations = {{"animation_HideCondition", 0, 11},
                         {"animation_TimerTicking", 12, 35},
                         {"animation_Moves", 36, 59},
                         {"animation_UsageCount", 60, 83},
                         {"animation_UsageCount_Disabled", 84, 107}};
    const Numbers one{1, 1};
    layout.tracks = {
        RangeTrack(layout, "Image_ConditionPlate", "opacity", 0.0,
                   {{"animation_HideCondition", {{0, 230.0}, {11, 0.0}}},
                    {"animation_TimerTicking", {{0, 240.0}, {11, 240.0}, {12, 90.0}, {23, 90.0}}},
                    {"animation_Moves", {{0, 230.0}}},
                    {"animation_UsageCount", {{0, 230.0}}},
                    {"animation_UsageCount_Disabled", {{0, 230.0}, {12, 60.0}, {23, 230.0}}}}),
        RangeTrack(layout, "Image_ConditionPlate", "color", Numbers{255, 255, 255},
                   {{"animation_TimerTicking", {{0, Numbers{30, 150, 160}}}},
                    {"animation_Moves", {{0, Numbers{130, 70, 180}}}},
                    {"animation_UsageCount", {{0, Numbers{40, 90, 210}}}},
                    {"animation_UsageCount_Disabled", {{0, Numbers{85, 85, 90}}}}}),
        RangeTrack(layout, "Text_Condition", "opacity", 0.0,
                   {{"animation_HideCondition", {{0, 255.0}, {11, 0.0}}},
                    {"animation_TimerTicking", {{0, 255.0}}},
                    {"animation_Moves", {{0, 255.0}}},
                    {"animation_UsageCount", {{0, 255.0}}},
                    {"animation_UsageCount_Disabled", {{0, 130.0}}}}),
        RangeTrack(layout, "Text_Condition", "scale", one,
                   {{"animation_UsageCount", {{0, one}, {12, Numbers{1.45, 1.45}}, {23, one}}}}),
        RangeTrack(layout, "Text_Condition", "rotation", 0.0,
                   {{"animation_Moves", {{0, 0.0}, {6, -18.0}, {18, 18.0}, {23, 0.0}}}}),
    };
    return layout;
}

const std::vector<std::string>& SlotAnimations()
{
    static const std::vector<std::string> names = {
        "animation_Interactive_Condition_Moves",     "animation_Interactive_Active",
        "animation_Interactive_OnPress",             "animation_Interactive_Condition_Timer",
        "animation_Interactive_SuperCharged_Active", "animation_Interactive_SuperCharged_OnPress",
        "animation_Interactive_Unavailable",         "animation_NonInteractive_Inactive",
        "animation_NonInteractive_Condition_Timer",  "animation_NonInteractive_Condition_Moves",
        "animation_NonInteractive_Active",           "animation_NonInteractive_Proc",
        "animation_NonInteractive_NoProc",           "animation_NonInteractive_Unavailable",
    };
    return names;
}

// The boost console: three slot views, bound to the round's boosts by the console.
Layout BoostConsole()
{
    Layout layout{"Scene_Game/Layer_BoostConsole.csb", Screen("Widget", "BoostConsole", "CLInGameBoostConsole"), 0,
                  {}, {}};
    layout.root.Set("size", Numbers{480, 150}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Boost("FileNode_Boost_Slot_01", 90))
        .Add(Boost("FileNode_Boost_Slot_02", 240))
        .Add(Boost("FileNode_Boost_Slot_03", 390));
    return layout;
}

Layout BoostSlot()
{
    Layout layout{"Scene_Game/Layer_InGameBoost_Slot.csb", Screen("Widget", "InGameBoostSlot", "CLInGameBoostView"), 0,
                  {}, {}};
    LayoutNode& root = layout.root;
    root.Set("size", Numbers{140, 140}).Set("anchor", Numbers{0, 0});
    // A white plate tinted to the slot's resting colour: the slot's state animations change the tint.
    root.Add(Sized("Layout", "Panel_Boost_Slot", 70, 70, 140, 140)
                 .Set("backgroundColor", Numbers{255, 255, 255})
                 .Set("color", Numbers{36, 44, 86})
                 .Set("backgroundOpacity", 255.0));
    LayoutNode button = Sized("Button", "Button_Boost", 70, 70, 124, 124)
                            .FilledAtRunTime("the slot's plate and icon: this button is only the slot's tap area");
    button.Set("touchEnabled", true);
    root.Add(std::move(button));
    root.Add(Image("Image_Icon", 70, 70, 100, 100, Numbers{200, 200, 255})
                 .FilledAtRunTime("the boost's icon the slot loads (an empty slot hides it)"));
    root.Add(Area("Panel_ProgressTimer", 70, 70, 124, 124));
    root.Add(Label("Text_LimitedUse", "", 118, 22, 24));
    // The clock in the plate's lower left corner, clear of the conditions strip over the plate.
    LayoutNode clock = Make("ProjectNode", "FileNode_Timer");
    clock.Set("file", std::string("Common/Layer_ClockTick.csb")).Set("position", Numbers{20, 20});
    root.Add(std::move(clock));
    // The marker that rides up the progress of a moves limit.
    root.Add(TintedImage("Particle_Boost", 70, 8, 12, 12, Numbers{255, 235, 130}).Set("visible", false));
    root.Add(Image("Image_gemBacker", 70, 70, 60, 60, Numbers{255, 255, 255})
                 .FilledAtRunTime("the boost's gem backer the slot loads")
                 .Set("visible", false));
    LayoutNode gem = Sized("Node", "Node_Gem", 70, 70, 60, 60);
    gem.Set("visible", false);
    gem.Add(Image("Image_Gem", 30, 30, 50, 50, Numbers{255, 255, 255})
                .FilledAtRunTime("the picture of the gem colour the boost marks"));
    root.Add(std::move(gem));
    root.Add(TintedImage("Image_SpecialGem_Particle", 70, 8, 14, 14, kHudGold).Set("visible", false));
    // The cross that lights over the plate once the boost's special-gem blasts have charged it.
    LayoutNode cross = Make("ProjectNode", "Layer_CrossCollector");
    cross.Set("file", std::string("Scene_Game/Layer_CrossCollector.csb")).Set("position", Numbers{70, 70});
    root.Add(std::move(cross));
    LayoutNode conditions = Area("Panel_Conditions", 70, 130, 140, 24);
    LayoutNode strip = Make("ProjectNode", "FileNode_Conditions");
    strip.Set("file", std::string("Scene_Game/Layer_Conditions.csb")).Set("position", Numbers{70, 12});
    conditions.Add(std::move(strip));
    root.Add(std::move(conditions));

    const int step = 12;
    const std::vector<std::string>& names = SlotAnimations();
    for (size_t i = 0; i < names.size(); ++i) {
        const int start = static_cast<int>(i) * step;
        layout.animations.push_back(Animation{names[i], start, start + step - 1});
    }
    layout.duration = static_cast<int>(names.size()) * step - 1;
    // The slot's state looks. Waiting on a condition dims the icon (a timer's slowly breathing);
    // an active boost's plate turns green (gold when supercharged), holding still so the round's
    // screen rests while the player thinks; a press squeezes the
    // icon; a passive boost's plate is teal while it is active and flashes white with a pop as it
    // fires (a shake where it does not); an unavailable slot fades its plate (greyed for a passive one).
    const Numbers one{1, 1};
    const Numbers rest{36, 44, 86}, white{255, 255, 255}, teal{30, 110, 120};
    const std::vector<Keyframe> squeeze{{0, one}, {4, Numbers{0.8, 0.8}}, {8, Numbers{1.1, 1.1}}, {11, one}};
    const std::vector<Keyframe> breathe{{0, 150.0}, {6, 90.0}, {11, 150.0}};
    const std::vector<Keyframe> held{{0, 130.0}};
    layout.tracks.push_back(RangeTrack(layout, "Panel_Boost_Slot", "color", rest,
                                       {{"animation_Interactive_Active", {{0, Numbers{50, 130, 90}}}},
                                        {"animation_Interactive_SuperCharged_Active", {{0, Numbers{210, 160, 50}}}},
                                        {"animation_Interactive_Unavailable", {{0, Numbers{80, 40, 50}}}},
                                        {"animation_NonInteractive_Active", {{0, teal}}},
                                        {"animation_NonInteractive_Proc", {{0, white}, {11, teal}}},
                                        {"animation_NonInteractive_Unavailable", {{0, Numbers{70, 70, 70}}}}}));
    layout.tracks.push_back(RangeTrack(
        layout, "Panel_Boost_Slot", "opacity", 255.0,
        {{"animation_Interactive_Unavailable", {{0, 120.0}}}, {"animation_NonInteractive_Unavailable", {{0, 120.0}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Image_Icon", "opacity", 255.0,
                                       {{"animation_Interactive_Condition_Moves", held},
                                        {"animation_Interactive_Condition_Timer", breathe},
                                        {"animation_NonInteractive_Inactive", {{0, 100.0}}},
                                        {"animation_NonInteractive_Condition_Moves", held},
                                        {"animation_NonInteractive_Condition_Timer", breathe}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Icon", "scale", one,
                   {{"animation_Interactive_OnPress", squeeze},
                    {"animation_Interactive_SuperCharged_OnPress", squeeze},
                    {"animation_NonInteractive_Proc", {{0, one}, {5, Numbers{1.3, 1.3}}, {11, one}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Icon", "rotation", 0.0,
                   {{"animation_NonInteractive_NoProc", {{0, 0.0}, {3, -8.0}, {6, 8.0}, {9, -4.0}, {11, 0.0}}},
                    {"animation_NonInteractive_Condition_Moves", {{0, 0.0}, {6, 6.0}, {11, 0.0}}},
                    {"animation_Interactive_Condition_Moves", {{0, 0.0}, {6, -6.0}, {11, 0.0}}}}));
    return layout;
}

// Where an offer panel's parts stand (design points, y up from the panel's bottom): its height,
// the countdown's row and height, the finisher's name, the extra time, the finisher's own text, the free or
// paid block and the buttons' row, with their sizes.
struct OfferPanel {
    double height, timerY, timerHeight, nameY, timeY, timeSize, textY, textSize, blockY, blockHeight, freeSize,
        priceSize, buttonY, useHeight, closeHeight;
};
// The shared owl panel, the one offer of a round, fills the window's middle (the program centres
// it). A finisher's own panel, for a round that offers several at once, is lower, so that two fit
// the window one above the other.
constexpr OfferPanel kSharedOfferPanel{520, 465, 40, 0, 380, 56, 300, 26, 200, 60, 40, 36, 80, 80, 70};
constexpr OfferPanel kOwnOfferPanel{420, 380, 24, 325, 270, 50, 220, 24, 160, 56, 38, 34, 60, 76, 66};

// The finisher's offer: anchors that place and size the offer's three animations, the container
// with the extra time and the price (free, or a currency or store price), the finisher's own text
// and the two buttons whose names are the messages they send. With `title` a finisher's own
// panel, headed by its name and placed by its layout at `bottom` (the window's points from its
// lower edge).
Layout FinisherOfferPopup(const std::string& file, const std::string& rootName, const std::string& title,
                          const OfferPanel& panel, double bottom = 0)
{
    Layout layout{file, Screen("Layout", rootName, "FinisherPopupWidget"), 0, {}, {}};
    LayoutNode& root = layout.root;
    const double h = panel.height;
    root.Set("size", Numbers{640, h});
    if (!title.empty())
        root.Set("position", Numbers{0, bottom});
    // The backdrop's animation fills the panel (it is what shows while the panel's parts are
    // hidden, in its opening and closing); the countdown runs along the panel's top row.
    root.Add(Area("BG_Anim", 320, h / 2, 600, h - 40));
    root.Add(Area("Timer_Anim", 320, panel.timerY, 200, panel.timerHeight));
    root.Add(Area("Timer_Overlap_Anim", 320, panel.timerY, 200, panel.timerHeight));
    LayoutNode container = Area("UI_Container", 320, h / 2, 600, h - 40);
    container.Add(TintedImage("Panel_Offer_BG", 300, h / 2 - 20, 600, h - 40, kHudBar));
    if (!title.empty())
        container.Add(Label("Text_FinisherName", title, 300, panel.nameY, 34));
    container.Add(Label("Text_Time", "+10", 300, panel.timeY, panel.timeSize));
    container.Add(Label("Text_Rozazi", "", 300, panel.textY, panel.textSize));
    const double middle = panel.blockHeight / 2;
    LayoutNode free = Area("Free_Block", 300, panel.blockY, 300, panel.blockHeight);
    free.Add(Label("Text_Free", "Free", 150, middle, panel.freeSize));
    container.Add(std::move(free));
    LayoutNode paid = Area("Paid_Block", 300, panel.blockY, 300, panel.blockHeight);
    paid.Add(FrameImage("Coin", 60, middle, 44, 44, kCoinIconFrame));
    paid.Add(TintedImage("Shard", 60, middle, 44, 44, Numbers{150, 110, 230}).Set("visible", false));
    paid.Add(Label("Coin_Price", "0", 180, middle, panel.priceSize));
    paid.Add(Label("Dollar_Price", "", 150, middle, panel.priceSize).Set("visible", false));
    paid.Add(ButtonNode("btn_addcoins", "Text_AddCoins", "+", 270, middle, 44, 44, Numbers{70, 140, 70}, 30));
    container.Add(std::move(paid));
    container.Add(ButtonNode("FINISHER_POPUP_USE", "Text_Use", "Use", 200, panel.buttonY, 220, panel.useHeight,
                             Numbers{70, 140, 70}));
    container.Add(ButtonNode("FINISHER_POPUP_CLOSE", "Text_Close", "No thanks", 440, panel.buttonY, 200,
                             panel.closeHeight, Numbers{110, 60, 60}));
    root.Add(std::move(container));
    return layout;
}

// The collect of a currency panel's icon: its image grows by half and back over 12 frames.
Layout CurrencyIconCollect()
{
    Layout layout{"Common/Layer_CurrencyIcons.csb", Make("Node", "Layer_CurrencyIcons"), 12, {}, {}};
    layout.root.Set("size", Numbers{32, 32});
    layout.root.Add(Sized("ImageView", "Image_CurrencyIcon", 16, 16, 32, 32)
                        .FilledAtRunTime("the currency's icon the currency panel loads"));
    layout.animations = {{"animation_Collect", 0, 12}};
    layout.tracks = {Track{"Image_CurrencyIcon", "scale", {{0, Numbers{1, 1}}, {6, Numbers{1.5, 1.5}}, {12, Numbers{1, 1}}}}};
    return layout;
}

} // namespace

std::vector<Layout> InGameLayouts()
{
    std::vector<Layout> layouts{
        GameUI(),
        GameView(),
        BoostConsole(),
        BoostSlot(),
        FinisherOfferPopup("Scene_Game/Layer_FinisherPopup.csb", "Owl_Popup", "", kSharedOfferPanel),
        MultiplierCounter(),
        TimelineLayout("Scene_Game/Layer_Replay.csb", "Layer_Replay", {"animation_Play", "animation_Pause"}),
        ZidozOziTarget(),
        BlazeSpeedGlow(),
        MultiplierBurst(),
        Rainbow(),
        Conditions(),
        CrossCollector(),
        ClockTick(),
        TimelineLayout("Common/Layer_Lightning.csb", "Layer_Lightning", {"animation_Strike"}),
        TimelineLayout("Common/Layer_Lightning_FX.csb", "Layer_Lightning_FX", {"animation_Strike"}),
        TimelineLayout("Common/Layer_Strike.csb", "Layer_Strike", {"animation_Strike"}),
        CurrencyIconCollect(),
        CoinAnim(),
        CurrencyTrailEffect(),
    };
    // Each finisher whose content the program ships has its own panel ("<content name>_Popup_New"),
    // used when a round offers more than one: the default's in the window's upper half (its top
    // 60 points below the window's), the second's in its lower half (40 points above its bottom).
    struct OwnPanel {
        const char* content;
        const char* title;
        double bottom;
    };
    const OwnPanel finishers[] = {{"finisher_default", "Gem Blaster", 480}, {"finisher_ember", "Ember Burst", 40}};
    for (const OwnPanel& panel : finishers) {
        const std::string name = std::string(panel.content) + "_Popup_New";
        layouts.push_back(
            FinisherOfferPopup("Scene_Game/Layer_" + name + ".csb", name, panel.title, kOwnOfferPanel, panel.bottom));
    }
    return layouts;
}

std::vector<ViewEntry> InGameViews()
{
    // The game view lies behind the display; both belong to the round's state.
    return {
        {"GameUI", "Scene_Game/Scene_GameUI.csb", "GameState", {}},
        {"GameView", "Scene_Game/Scene_GameView.csb", "GameState", {{"zDepth", std::string("Far")}}},
    };
}

} // namespace ScreenLayouts
