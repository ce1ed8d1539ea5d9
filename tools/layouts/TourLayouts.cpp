// The tournament screens' layouts: the lobby layer with its card, the information and
// leaderboard popup with its row, the history popup with its row, the help popup and the
// invalid-criteria popup with its rule line. Only node names bind; the look is plain panels.
#include <string>
#include <utility>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kTourBack{20, 30, 60};
const Numbers kTourPlate{45, 60, 120};
const Numbers kTourGold{235, 190, 60};
const Numbers kTourGreen{40, 150, 80};
const Numbers kTourRed{175, 50, 50};
const Numbers kTourGrey{90, 90, 110};

// A full-screen popup root with a dimmed backdrop and a plate.
Layout TourPopup(const std::string& file, const std::string& name, const std::string& customClass)
{
    Layout layout{file, Screen("Layout", name, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 170));
    layout.root.Add(Panel("Panel_Plate", 30, 80, 580, 800, kTourBack));
    return layout;
}

// A vertical list.
LayoutNode TourList(const std::string& name, double x, double y, double w, double h)
{
    LayoutNode list = Make("ScrollView", name);
    list.Set("size", Numbers{w, h}).Set("position", Numbers{x, y}).Set("direction", std::string("vertical"));
    return list.Set("innerSize", Numbers{w, h});
}

// A list cell's layout of the given size, and the panel that fills it and takes its taps.
Layout TourCellLayout(const std::string& file, const std::string& name, const std::string& customClass, int duration,
                      double w, double h)
{
    Layout layout{file, Screen("Layout", name, customClass), duration, {}, {}};
    layout.root.Set("size", Numbers{w, h}).Set("anchor", Numbers{0, 0});
    return layout;
}

LayoutNode TourTapPanel(const std::string& name, double w, double h)
{
    LayoutNode panel = Panel(name, w / 2, h / 2, w, h, kTourPlate);
    return panel.Set("anchor", Numbers{0.5, 0.5}).Set("touchEnabled", true);
}

// The line of light along the lobby's header, under its buttons and clear of its plate's middle;
// the header's timeline pulses it.
LayoutNode HeaderGlow()
{
    LayoutNode glow = Sized("Layout", "Panel_HeaderGlow", 280, 4, 540, 6).Set("backgroundColor", kTourGold);
    return glow.Set("backgroundOpacity", 255.0).Set("opacity", 40.0);
}

// "Scene_Mainmenu/Layer_HeaderDecor.csb": the header's timeline, run on the lobby's
// "Layer_HeaderDecor"; its loop brightens the glow and dims it again.
Layout HeaderDecor()
{
    Layout layout{"Scene_Mainmenu/Layer_HeaderDecor.csb", Area("Layer_HeaderDecor", 280, 25, 560, 50), 40, {}, {}};
    layout.root.Add(HeaderGlow());
    layout.animations = {{"animation_GlowLoop", 0, 40}};
    layout.tracks = {Track{"Panel_HeaderGlow", "opacity", {{0, 40.0}, {20, 200.0}, {40, 40.0}}}};
    return layout;
}

// The lobby fills the main menu's tournament page (560 x 300): a row of buttons over the list.
Layout TourLobby()
{
    Layout layout{"Scene_Mainmenu/Layer_Tournament.csb", Screen("Layout", "Tournament", "CLTourMenu"), 20, {}, {}};
    layout.root.Set("size", Numbers{560, 300}).Set("anchor", Numbers{0, 0});
    LayoutNode header = Area("Layer_HeaderDecor", 280, 275, 560, 50);
    header.Add(HeaderGlow());
    layout.root.Add(std::move(header));
    layout.root.Add(ButtonNode("Btn_History", "Text_History", "HISTORY", 90, 275, 160, 44, kTourPlate));
    layout.root.Add(ButtonNode("Btn_Help_Tournament", "Text_Help", "?", 525, 275, 44, 44, kTourPlate));
    layout.root.Add(Label("Debug_Text_Timer", "", 300, 275, 16));
    layout.root.Add(Area("Panel_ElementContainer", 280, 190, 540, 110));
    LayoutNode list = TourList("ScrollView_ActiveTours_extended", 10, 5, 540, 240);
    layout.root.Add(std::move(list));
    // The place of the tournaments' loading and error layer (its own layout, at 60 percent): it
    // covers the list while the contests load, failed or are not there.
    LayoutNode error = Area("Panel_TournamentError", 280, 125, 540, 240);
    LayoutNode loader = Make("ProjectNode", "Layer_TournamentError");
    loader.Set("file", std::string("Tournament_Common/Layer_TournamentError.csb"))
        .Set("position", Numbers{108, 16})
        .Set("scale", Numbers{0.6, 0.6});
    error.Add(std::move(loader));
    layout.root.Add(std::move(error));
    layout.duration = 21;
    layout.animations = {{"animation_Tournament", 0, 10}, {"animation_Error", 11, 21}};
    // The list fades in when the contests are there; the error layer's place grows into place
    // when a state without them comes. Each holds its resting value through the other's frames.
    layout.tracks = {
        Track{"ScrollView_ActiveTours_extended", "opacity", {{0, 0.0}, {10, 255.0}, {11, 255.0}, {21, 255.0}}},
        Track{"Panel_TournamentError", "opacity", {{0, 255.0}, {10, 255.0}, {11, 0.0}, {21, 255.0}}},
        Track{"Panel_TournamentError",
              "scale",
              {{0, Numbers{1, 1}}, {10, Numbers{1, 1}}, {11, Numbers{0.85, 0.85}}, {21, Numbers{1, 1}}}}};
    return layout;
}

// A card's cost: JOIN or RETRY over the amount and the currency's icon, or FREE.
LayoutNode TourCardCost()
{
    LayoutNode cost = Screen("Layout", "Layer_Cost", "CLTourCost");
    cost.Set("size", Numbers{100, 40}).Set("position", Numbers{485, 35}).Set("anchor", Numbers{0.5, 0.5});
    cost.Set("backgroundOpacity", 0.0);
    cost.Add(Label("JoinRetry_Text_02", "JOIN", 51, 31, 13).Set("textColor", Numbers{0, 0, 0, 255}));
    cost.Add(Label("JoinRetry_Text_01", "JOIN", 50, 32, 13));
    cost.Add(Image("Currency_Image", 22, 12, 18, 18, kTourGold).FilledAtRunTime("the entry cost currency's icon"));
    cost.Add(Label("Currency_Text", "", 62, 12, 17));
    cost.Add(Label("Text_Free", "FREE", 50, 12, 17).Set("visible", false));
    return cost;
}

// The card cost's own file: its timeline's two looks, each played once as the card is given its
// cost. A cost beats its currency's icon three times and rests; a free entry shows FREE in place
// of the amount and beats it the same way. (The cost is a node of the card's layout; only its
// timeline comes from here.)
Layout TourCardCostLooks()
{
    Layout layout{"Scene_Tournament/Layer_TournamentClaim.csb", TourCardCost(), 360, {}, {}};
    layout.animations = {{"animation_TCurrency", 0, 180}, {"animation_TFREE", 181, 360}};
    const auto beats = [](const std::string& node, int start) {
        Track track{node, "scale", {}};
        for (int beat = 0; beat < 3; ++beat) {
            track.frames.push_back({start + 60 * beat, Numbers{1, 1}});
            track.frames.push_back({start + 60 * beat + 30, Numbers{1.5, 1.5}});
        }
        track.frames.push_back({start + 179, Numbers{1, 1}});
        return track;
    };
    const auto shown = [](const std::string& node, bool cost) {
        return Track{node, "visible", {{0, cost}, {181, !cost}}};
    };
    layout.tracks = {beats("Currency_Image", 0), beats("Text_Free", 181), shown("Currency_Image", true),
                     shown("Currency_Text", true), shown("Text_Free", false)};
    return layout;
}

// The entry-cost button of the information screen (the first panel) and of a tournament round's
// results screen (the second): JOIN or RETRY, the amount and the currency's icon, or FREE.
LayoutNode TourCostPanel(const std::string& name, bool visible)
{
    LayoutNode panel = Area(name, 200, 45, 400, 90);
    panel.Set("visible", visible);
    panel.Add(Label("Text_Id_01", "JOIN", 140, 77.5, 18));
    panel.Add(Image("Image_Currency", 210, 75, 24, 24, kTourGold).FilledAtRunTime("the entry cost currency's icon"));
    panel.Add(Label("Text_Cost", "", 255, 75, 20));
    panel.Add(Label("Text_Free", "FREE", 235, 75, 20).Set("visible", false));
    // The plate stands under the cost line, clear of its letters.
    panel.Add(ButtonNode("Btn_Cost", "Text_Id_02", "JOIN", 200, 30, 220, 60, kTourGreen));
    return panel;
}

Layout TourEntryCostLayer()
{
    Layout layout{"Tournament_Common/Layer_TournamentCost.csb", Screen("Layout", "TournamentCost", "CLTourEntryCost"),
                  60, {}, {}};
    layout.root.Set("size", Numbers{400, 90}).Set("anchor", Numbers{0.5, 0.5}).Set("backgroundOpacity", 0.0);
    layout.root.Add(TourCostPanel("Panel_Cost_Type_1", true));
    layout.root.Add(TourCostPanel("Panel_Cost_Type_2", false));
    // Each panel's three looks, played once as the screen gives the button its state: a cost or a
    // free entry beats the panel three times and rests; results being computed dim it and bring it
    // back twice. The second panel's looks are the same on their own frames.
    constexpr int kLook = 240;
    layout.duration = 6 * kLook;
    layout.animations = {{"animation_cost_type_1", 0, kLook - 1},
                         {"animation_free_type_1", kLook, 2 * kLook - 1},
                         {"animation_computing_type_1", 2 * kLook, 3 * kLook - 1},
                         {"animation_cost_type_2", 3 * kLook, 4 * kLook - 1},
                         {"animation_free_type_2", 4 * kLook, 5 * kLook - 1},
                         {"animation_computing_type_2", 5 * kLook, 6 * kLook - 1}};
    const auto panelLooks = [](const std::string& panel, int first) {
        Track scale{panel, "scale", {}};
        Track opacity{panel, "opacity", {}};
        for (int look = 0; look < 3; ++look) {
            const int start = first + look * kLook;
            const bool computing = look == 2;
            for (int beat = 0; beat < 3; ++beat) {
                const int at = start + 60 * beat;
                scale.frames.push_back({at, Numbers{1, 1}});
                scale.frames.push_back({at + 30, computing ? Numbers{1, 1} : Numbers{1.12, 1.12}});
                opacity.frames.push_back({at, 255.0});
                opacity.frames.push_back({at + 30, computing ? 110.0 : 255.0});
            }
            scale.frames.push_back({start + 180, Numbers{1, 1}});
            opacity.frames.push_back({start + 180, 255.0});
        }
        return std::vector<Track>{scale, opacity};
    };
    for (const auto& [panel, first] : {std::pair<std::string, int>{"Panel_Cost_Type_1", 0},
                                       std::pair<std::string, int>{"Panel_Cost_Type_2", 3 * kLook}})
        for (Track& track : panelLooks(panel, first))
            layout.tracks.push_back(std::move(track));
    return layout;
}

Layout TourCard()
{
    Layout layout = TourCellLayout("Scene_Tournament/Layer_TournamentElement.csb", "TournamentElement",
                                   "CLActiveTourElement", 40, 540, 110);
    LayoutNode root = TourTapPanel("Panel_Root", 540, 110);
    // The card's art, untinted: the common contests' backer and the default icon until the card
    // shows its contest's own.
    root.Add(FrameImage("BGImage", 270, 55, 540, 110, "Scene_Tournament/N_TournamentBacker03.png"));
    root.Add(Panel("Panel_Glow", 0, 0, 540, 110, kTourGold, 60));
    root.Add(FrameImage("IconImage", 50, 60, 70, 70, "Tournament_Common/T_TournamentIcon01.png"));
    // The name, its end and the middle line stacked with no overlap of their lines.
    root.Add(Label("TitleText", "", 260, 90, 26));
    root.Add(Label("EndTimeText", "", 260, 61, 18));
    root.Add(Label("Middle_Text", "", 260, 38, 18));
    root.Add(TintedImage("Bottom_Text_Image", 260, 14, 300, 22, kTourGrey));
    root.Add(Label("Bottom_Text", "", 260, 14, 16));
    root.Add(FrameImage("Image_PositionTag", 485, 85, 80, 32, "Scene_Tournament/PositionTag_03.png"));
    root.Add(Label("Position_Text", "", 485, 85, 20));
    root.Add(TintedImage("Label_Image", 50, 14, 90, 22, kTourRed));
    root.Add(Label("Label_Text", "", 50, 14, 14));
    root.Add(TourCardCost());
    // The band along the card's left edge that its display state colours: green while the
    // contest runs, amber pulsing while its results come, grey once ended, dark red for a
    // contest that ended without the player.
    root.Add(Panel("Panel_StateBand", 0, 0, 10, 110, Numbers{255, 255, 255}));
    LayoutNode sheen = Area("Layer_Sheen", 270, 55, 540, 110);
    sheen.Add(Panel("Image_Sheen", -60, 0, 40, 110, Numbers{255, 255, 255}).Set("opacity", 0.0).Set("rotation", 15.0));
    root.Add(std::move(sheen.Set("clipping", true)));
    layout.root.Add(std::move(root));
    layout.duration = 43;
    layout.animations = {{"animation_Ongoing", 0, 10},
                         {"animation_Computing", 11, 21},
                         {"animation_Ended", 22, 32},
                         {"animation_EndedNotJoined", 33, 43}};
    const Numbers running{60, 180, 90}, computing{235, 170, 50}, ended{120, 120, 135}, missed{150, 40, 40};
    layout.tracks = {Track{"Panel_StateBand",
                           "color",
                           {{0, running},
                            {10, running},
                            {11, computing},
                            {21, computing},
                            {22, ended},
                            {32, ended},
                            {33, missed},
                            {43, missed}}},
                     Track{"Panel_StateBand",
                           "opacity",
                           {{0, 60.0},
                            {10, 255.0},
                            {11, 255.0},
                            {16, 90.0},
                            {21, 255.0},
                            {22, 60.0},
                            {32, 255.0},
                            {33, 60.0},
                            {43, 255.0}}}};
    return layout;
}

// "Scene_Tournament/Layer_Sheen.csb": the card's sheen, run on its "Layer_Sheen": the vip and rare
// cards' stripe of light sweeps across and rests out of sight; a reward to claim sweeps a warm
// stripe more often.
Layout TourCardSheen()
{
    Layout layout{"Scene_Tournament/Layer_Sheen.csb", Area("TournamentSheen", 270, 55, 540, 110), 151, {}, {}};
    layout.root.Add(
        Panel("Image_Sheen", -60, 0, 40, 110, Numbers{255, 255, 255}).Set("opacity", 0.0).Set("rotation", 15.0));
    layout.animations = {{"animation_Shine", 0, 90}, {"animation_ClaimRewardCTA", 91, 151}};
    const Numbers white{255, 255, 255}, warm{255, 210, 90};
    layout.tracks = {Track{"Image_Sheen",
                           "position",
                           {{0, Numbers{-60, 0}},
                            {36, Numbers{600, 0}},
                            {90, Numbers{600, 0}},
                            {91, Numbers{-60, 0}},
                            {121, Numbers{600, 0}},
                            {151, Numbers{600, 0}}}},
                     Track{"Image_Sheen",
                           "opacity",
                           {{0, 0.0},
                            {6, 150.0},
                            {30, 150.0},
                            {36, 0.0},
                            {90, 0.0},
                            {91, 0.0},
                            {96, 200.0},
                            {116, 200.0},
                            {121, 0.0},
                            {151, 0.0}}},
                     Track{"Image_Sheen", "color", {{0, white}, {90, white}, {91, warm}, {151, warm}}}};
    return layout;
}

// The panel beside a leaderboard row: the boosts and rare gem used, the tie-breaker score and the
// watch-replay button.
LayoutNode TourSlider()
{
    LayoutNode slider = Screen("Layout", "Layer_LBSlider", "CLTourLeaderboardSlider");
    slider.Set("size", Numbers{300, 140}).Set("position", Numbers{300, 420}).Set("anchor", Numbers{0, 0});
    slider.Add(Panel("Panel_SliderBack", 0, 0, 300, 140, kTourGrey));
    for (int i = 0; i < 3; ++i) {
        slider.Add(FrameImage("LB_Boost" + std::to_string(i), 40 + 70 * i, 100, 50, 50, "Common/No_BoostBG.png"));
        slider.Add(Label("Level_Boost" + std::to_string(i), "", 40 + 70 * i, 65, 14));
    }
    slider.Add(FrameImage("LB_RG", 255, 100, 50, 50, "Common/N_RGIcon_BG.png")
                   .FilledAtRunTime("the player's rare gem picture"));
    slider.Add(Label("Text_Score_Name", "", 255, 65, 14));
    slider.Add(ButtonNode("Btn_WatchReplay", "Text_WatchReplay", "WATCH", 150, 25, 160, 40, kTourGreen));
    return slider;
}

LayoutNode InfoSheenStripe()
{
    return Panel("Image_InfoSheen", -30, 0, 24, 90, Numbers{255, 255, 255}).Set("opacity", 0.0).Set("rotation", 20.0);
}

// "Scene_Tournament_Info_LB/Layer_Tournament_InfoSheen.csb": the icon's sheen, looped on the
// screen's "Layer_Tournament_InfoSheen": the stripe crosses the icon, then rests out of sight.
Layout TourInfoSheen()
{
    Layout layout{"Scene_Tournament_Info_LB/Layer_Tournament_InfoSheen.csb",
                  Area("TournamentInfoSheen", 100, 800, 90, 90),
                  80,
                  {},
                  {}};
    layout.root.Add(InfoSheenStripe());
    layout.animations = {{"animation_Shine", 0, 80}};
    layout.tracks = {
        Track{"Image_InfoSheen", "position", {{0, Numbers{-30, 0}}, {30, Numbers{120, 0}}, {80, Numbers{120, 0}}}},
        Track{"Image_InfoSheen", "opacity", {{0, 0.0}, {5, 170.0}, {25, 170.0}, {30, 0.0}, {80, 0.0}}}};
    return layout;
}

// "Scene_Tournament_Info_LB/Layer_Tournament_LBSlider.csb": the slider's timeline, run on the
// slider as it opens: its plate unfolds from the row's side, and for a tied rank the
// tie-breaker score fades in after it.
Layout TourSliderIntro()
{
    Layout layout{"Scene_Tournament_Info_LB/Layer_Tournament_LBSlider.csb", TourSlider(), 33, {}, {}};
    layout.animations = {{"animation_SliderIntro_WithoutTieBreaker", 0, 12},
                         {"animation_SliderIntro_WithTieBreaker", 13, 33}};
    layout.tracks = {Track{"Panel_SliderBack",
                           "scale",
                           {{0, Numbers{0.2, 1}},
                            {12, Numbers{1, 1}},
                            {13, Numbers{0.2, 1}},
                            {25, Numbers{1, 1}},
                            {33, Numbers{1, 1}}}},
                     Track{"Text_Score_Name", "opacity", {{0, 255.0}, {12, 255.0}, {13, 0.0}, {25, 0.0}, {33, 255.0}}}};
    return layout;
}

Layout TourInfoAndLeaderboard()
{
    Layout layout = TourPopup("Scene_Tournament_Info_LB/Scene_Tournament_Info_LB.csb", "TourInfoAndLB",
                              "CSTourInfoAndLB");
    layout.root.Add(FrameImage("Image_TournamentIcon", 100, 800, 90, 90, "Tournament_Common/T_TournamentIcon01.png"));
    // The light that sweeps over the contest's icon while the screen is shown.
    LayoutNode sheen = Area("Layer_Tournament_InfoSheen", 100, 800, 90, 90);
    sheen.Add(InfoSheenStripe());
    layout.root.Add(std::move(sheen.Set("clipping", true)));
    layout.root.Add(Label("Text_TournamentName", "", 340, 820, 34));
    layout.root.Add(Label("Text_Description", "", 340, 775, 20));
    layout.root.Add(Label("Text_Timer", "", 340, 740, 22));
    layout.root.Add(Label("Text_DLC", "", 320, 705, 18));
    layout.root.Add(ButtonNode("Btn_Info", "Text_Info", "INFO", 200, 680, 180, 50, kTourPlate));
    layout.root.Add(ButtonNode("Btn_LB", "Text_LB", "RANKS", 440, 680, 180, 50, kTourPlate));
    layout.root.Add(ButtonNode("Btn_TieBreaker", "Text_TieBreaker", "TIE", 560, 740, 60, 40, kTourGrey));
    // Loaded hidden: the tab switch shows it, and showing it builds it.
    LayoutNode info = Make("ProjectNode", "Tournament_Info");
    info.Set("file", std::string("Scene_Tournament_Info_LB/Layer_Tournament_Info.csb"))
        .Set("position", Numbers{40, 190})
        .Set("visible", false);
    layout.root.Add(std::move(info));
    // The leaderboard tab is the leaderboard panel's own layout, loaded hidden like the
    // information tab: the tab switch shows it, and its first show fetches and lists the board.
    LayoutNode board = Make("ProjectNode", "Tournament_LB");
    board.Set("file", std::string("Scene_Tournament_Info_LB/Layer_Tournament_LB.csb"))
        .Set("position", Numbers{40, 190})
        .Set("visible", false);
    layout.root.Add(std::move(board));
    LayoutNode cost = Make("ProjectNode", "Layer_Cost");
    cost.Set("file", std::string("Tournament_Common/Layer_TournamentCost.csb")).Set("position", Numbers{320, 145});
    layout.root.Add(std::move(cost));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 575, 845, 56, 56, kTourRed));
    // Over everything but the slider, taking touches only while the slider or the tool tip is open.
    LayoutNode dismiss = Area("Scene_Info_Dismiss", 320, 480, 640, 960);
    layout.root.Add(dismiss.Set("touchEnabled", false));
    layout.root.Add(TourSlider());
    // The tie-breaker tool tip under the tie button, hidden until the button asks for it.
    LayoutNode tip = Make("ProjectNode", "Layer_ToolTip_TieBreaker");
    tip.Set("file", std::string("Scene_Tournament_Info_LB/Layer_ToolTip_TieBreaker.csb"))
        .Set("position", Numbers{240, 600})
        .Set("visible", false);
    layout.root.Add(std::move(tip));
    return layout;
}

// The information tab: participants, the requirements and rules box (rows are clones of the
// hidden template row), and the horizontal list of reward tiers.
Layout TourInfoPanel()
{
    Layout layout{"Scene_Tournament_Info_LB/Layer_Tournament_Info.csb", Screen("Layout", "Tournament_Info", "CLTourInfo"),
                  20, {}, {}};
    layout.root.Set("size", Numbers{560, 460}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Label("Text_TParticipants_Title", "PARTICIPANTS", 200, 435, 20));
    layout.root.Add(Label("Text_TParticipants_Count", "", 360, 435, 22));
    LayoutNode box = Panel("Panel_TRequirements", 20, 260, 520, 150, kTourPlate);
    box.Add(TintedImage("Image_TRequirmentsDivider", 260, 75, 480, 3, kTourGold).Set("visible", false));
    layout.root.Add(std::move(box));
    LayoutNode rule = Sized("Layout", "Panel_TourRule", 30, 240, 500, 30, Numbers{0, 1});
    rule.Add(Label("Text_TRule", "", 250, 15, 20));
    layout.root.Add(rule.Set("visible", false));
    LayoutNode list = Sized("ListView", "ListView_Rewards", 20, 10, 520, 240, Numbers{0, 0});
    list.Set("direction", std::string("horizontal")).Set("innerSize", Numbers{520, 240});
    layout.root.Add(std::move(list));
    LayoutNode dummy = Make("ProjectNode", "RewardElement_Dummy");
    dummy.Set("file", std::string("Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb"))
        .Set("position", Numbers{20, 10});
    layout.root.Add(std::move(dummy));
    // The intro fades the requirements in and slides the reward tiers up into place; the idle
    // look, shown without the intro, beats the participants' count once.
    layout.animations = {{"animation_Intro", 0, 10}, {"animation_Idle", 11, 20}};
    layout.tracks.push_back(
        RangeTrack(layout, "Panel_TRequirements", "opacity", 255.0, {{"animation_Intro", {{0, 0.0}, {8, 255.0}}}}));
    layout.tracks.push_back(RangeTrack(layout, "ListView_Rewards", "position", Numbers{20, 10},
                                       {{"animation_Intro", {{0, Numbers{20, -40}}, {10, Numbers{20, 10}}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Text_TParticipants_Count", "scale", Numbers{1, 1},
                   {{"animation_Idle", {{0, Numbers{1, 1}}, {5, Numbers{1.2, 1.2}}, {9, Numbers{1, 1}}}}}));
    return layout;
}

// One reward tier: the ranks, the product's picture and the container of its rewards with the
// templates that place them (one large, or rows of small ones).
Layout TourInfoRewardCell()
{
    Layout layout = TourCellLayout("Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb",
                                   "TourInfoRewardElement", "CLTourInfoRewardElement", 0, 150, 230);
    layout.root.Add(Panel("Panel_TierBack", 0, 0, 150, 230, kTourGrey));
    layout.root.Add(Label("Text_Tier_Title", "", 75, 212, 20));
    // The contests' cup until the tier's product names a picture of its own, which the cell loads
    // over it.
    layout.root.Add(FrameImage("Image_Tier_Image", 75, 170, 50, 50, "Scene_Boost/ContestMarker.png"));
    LayoutNode container = Area("Panel_RewardContainer", 5, 5, 140, 135, Numbers{0, 0});
    container.Add(Area("Panel_Currency_Big", 70, 67, 100, 100));
    container.Add(Area("Panel_RG_Big", 70, 67, 100, 100));
    container.Add(Area("Panel_Currency_Small", 42, 0, 22, 22, Numbers{0, 0}));
    container.Add(Area("Panel_RG_Small", 40, 0, 30, 30, Numbers{0, 0}));
    layout.root.Add(std::move(container));
    return layout;
}

// What a leaderboard row's rank earns: one currency and one rare gem inline on the background
// with the addition sign between them, or the product's chest.
Layout TourLeaderboardRewardCell()
{
    Layout layout = TourCellLayout("Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb", "TourLBReward",
                                   "CLTourLeaderboardReward", 20, 120, 60);
    LayoutNode rewards = Area("Panel_Tournament_Rewards", 60, 30, 120, 60);
    // The background itself is white, its plate a child under the items the cell adds: an image's
    // colour tints its children, which the plate's blue would darken past reading.
    LayoutNode background = TintedImage("Reward_BG_Image", 60, 30, 116, 56, Numbers{255, 255, 255});
    background.Add(TintedImage("Image_RewardPlate", 58, 28, 116, 56, kTourPlate));
    background.Add(Label("Addition_Text", "+", 52, 28, 20));
    rewards.Add(std::move(background));
    layout.root.Add(std::move(rewards));
    LayoutNode panel = Area("Panel_Reward", 60, 30, 120, 60);
    panel.Add(
        Image("Chest_Image", 60, 30, 50, 50, kTourGold).FilledAtRunTime("the reward chest's picture the cell loads"));
    layout.root.Add(std::move(panel));
    // The inline rewards pop onto their plate; the chest drops in with a wobble.
    layout.animations = {{"animation_Reward_Other", 0, 9}, {"animation_Reward_Chest", 10, 19}};
    const std::vector<Keyframe> pop{{0, Numbers{0.6, 0.6}}, {6, Numbers{1.1, 1.1}}, {9, Numbers{1, 1}}};
    layout.tracks.push_back(
        RangeTrack(layout, "Reward_BG_Image", "scale", Numbers{1, 1}, {{"animation_Reward_Other", pop}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Chest_Image", "scale", Numbers{1, 1}, {{"animation_Reward_Chest", pop}}));
    layout.tracks.push_back(RangeTrack(layout, "Chest_Image", "rotation", 0.0,
                                       {{"animation_Reward_Chest", {{0, 0.0}, {3, -10.0}, {6, 8.0}, {9, 0.0}}}}));
    return layout;
}

// The rank-tier background a leaderboard row colours by the tier its rank falls into.
Layout RankTierBackground()
{
    Layout layout = TourCellLayout("Leaderboard/Layer_RankTierBG.csb", "RankTierBG", "CLTourRankTierBG", 40, 70, 70);
    // A white plate the tier's animation tints: gold, silver, bronze, or the plain grey.
    layout.root.Add(Panel("Panel_RankTier", 0, 0, 70, 70, Numbers{255, 255, 255}));
    layout.animations = {{"animation_RankTierGold", 0, 10},
                         {"animation_RankTierSilver", 11, 21},
                         {"animation_RankTierBronze", 22, 32},
                         {"animation_RankTierNormal", 33, 40}};
    const Numbers gold{240, 192, 64}, silver{200, 208, 222}, bronze{208, 136, 80}, plain{90, 90, 110};
    layout.tracks = {
        Track{
            "Panel_RankTier",
            "color",
            {{0, gold}, {10, gold}, {11, silver}, {21, silver}, {22, bronze}, {32, bronze}, {33, plain}, {40, plain}}},
        Track{"Panel_RankTier",
              "scale",
              {{0, Numbers{0.8, 0.8}},
               {10, Numbers{1, 1}},
               {11, Numbers{0.8, 0.8}},
               {21, Numbers{1, 1}},
               {22, Numbers{0.8, 0.8}},
               {32, Numbers{1, 1}},
               {33, Numbers{1, 1}},
               {40, Numbers{1, 1}}}}};
    return layout;
}

// The light stripe of the player's own leaderboard row, moved across it by the shine's timeline.
LayoutNode ShineStripe()
{
    return Panel("Image_Shine", -60, 0, 40, 80, Numbers{255, 255, 255}).Set("opacity", 0.0).Set("rotation", 15.0);
}

Layout TourLeaderboardRow()
{
    Layout layout = TourCellLayout("Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb", "TournamentLBElement",
                                   "CLTourLeaderboardElement", 0, 560, 80);
    LayoutNode row = TourTapPanel("Panel_PlayerData", 560, 80);
    // The row's own plate, which the row's animation tints: the player's own row green, the first
    // three places warm, the others the plain plate.
    row.Add(Panel("Panel_RowPlate", 0, 0, 560, 80, Numbers{255, 255, 255}));
    LayoutNode tier = Make("ProjectNode", "Layer_RankTierBG");
    tier.Set("file", std::string("Leaderboard/Layer_RankTierBG.csb")).Set("position", Numbers{5, 5});
    row.Add(std::move(tier));
    row.Add(Label("Text_Rank", "", 40, 40, 26));
    row.Add(Image("Image_UserProfile", 110, 40, 60, 60, kTourGrey).FilledAtRunTime("the player's downloaded picture"));
    row.Add(Label("Text_PlayerName", "", 240, 52, 22));
    row.Add(Label("Text_HighScore", "", 240, 22, 20));
    row.Add(TintedImage("Image_Tiebreaker_Icon", 350, 40, 30, 30, kTourGold).Set("visible", false));
    LayoutNode reward = Make("ProjectNode", "LB_Reward");
    reward.Set("file", std::string("Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb"))
        .Set("position", Numbers{380, 10});
    row.Add(std::move(reward));
    row.Add(ButtonNode("Btn_LeaderBoardSlider", "Text_Slider", ">", 530, 40, 40, 60, kTourGrey));
    LayoutNode shine = Area("Layer_TournamentLB_Shine", 280, 40, 560, 80);
    shine.Add(ShineStripe());
    row.Add(std::move(shine.Set("clipping", true)));
    layout.root.Add(std::move(row));
    layout.duration = 62;
    layout.animations = {{"animation_LBPlayer", 0, 20}, {"animation_LBTop3", 21, 41}, {"animation_LBNormal", 42, 62}};
    const Numbers own{50, 150, 90}, top{150, 110, 40}, plain{45, 60, 120};
    // The player's own row and the first three fade their plate up in their colour.
    const std::vector<Keyframe> fadeUp{{0, 90.0}, {12, 255.0}, {20, 255.0}};
    layout.tracks = {RangeTrack(layout, "Panel_RowPlate", "color", plain,
                                {{"animation_LBPlayer", {{0, own}}}, {"animation_LBTop3", {{0, top}}}}),
                     RangeTrack(layout, "Panel_RowPlate", "opacity", 255.0,
                                {{"animation_LBPlayer", fadeUp}, {"animation_LBTop3", fadeUp}})};
    return layout;
}

// "Scene_Tournament_Info_LB/Layer_TournamentLB_Sheen.csb": the shine's timeline, run on the row's
// shine layer: the stripe sweeps across the row, then rests out of sight.
Layout TourLeaderboardShine()
{
    Layout layout{"Scene_Tournament_Info_LB/Layer_TournamentLB_Sheen.csb",
                  Area("TournamentLBSheen", 280, 40, 560, 80),
                  90,
                  {},
                  {}};
    layout.root.Add(ShineStripe());
    layout.animations = {{"animation_Shine", 0, 90}};
    layout.tracks = {
        Track{"Image_Shine", "position", {{0, Numbers{-60, 0}}, {36, Numbers{600, 0}}, {90, Numbers{600, 0}}}},
        Track{"Image_Shine", "opacity", {{0, 0.0}, {6, 140.0}, {30, 140.0}, {36, 0.0}, {90, 0.0}}}};
    return layout;
}

Layout TourHistoryPopup()
{
    Layout layout = TourPopup("Scene_Tournament/Scene_TournamentHistory.csb", "CSTourHistory", "CSTourHistory");
    layout.root.Add(Label("Text_HistoryTitle", "HISTORY", 320, 820, 36));
    layout.root.Add(Area("Panel_HistoryElement", 320, 700, 560, 110));
    LayoutNode list = TourList("ScrollView_History_extended", 40, 140, 560, 620);
    layout.root.Add(std::move(list));
    // What the history says without an ended contest (the days are the served contests' expiry,
    // seven with the default data), wrapped inside the list's place.
    LayoutNode none = Label("NoHistory_Text", "", 320, 450, 24);
    none.Set("areaSize", Numbers{520, 0}).Set("overflow", std::string("resizeHeight")).Set("hAlign", std::string("center"));
    layout.root.Add(std::move(none.Shows(
        {ScreenTexts::NoContestInDays(7), ScreenTexts::NoContestInDays(30), ScreenTexts::kContestsShowOnceEnded})));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 320, 110, 200, 60, kTourRed));
    return layout;
}

Layout TourHistoryRow()
{
    Layout layout = TourCellLayout("Scene_Tournament/Layer_HistoryElement.csb", "HistoryElement",
                                   "CLInactiveTourElement", 0, 560, 110);
    LayoutNode item = TourTapPanel("Panel_Item", 560, 110);
    item.Add(FrameImage("Icon_Image", 60, 55, 80, 80, "Tournament_Common/T_TournamentIcon01.png"));
    item.Add(Label("Title_Text", "", 260, 80, 26));
    item.Add(Label("EndTime_Text", "", 260, 40, 20));
    item.Add(Label("Position_Text", "", 480, 75, 24));
    item.Add(Label("RewardClaimed_Text", "", 480, 35, 18));
    layout.root.Add(std::move(item));
    return layout;
}

Layout TourHelpPopup()
{
    Layout layout = TourPopup("Scene_Tournament/Scene_TournamentHelp.csb", "TournamentHelp", "CSTourHelp");
    layout.root.Add(Label("Text_HelpTitle", "HOW CHAMPIONS WORKS", 320, 820, 32));
    layout.root.Add(Label("Text_HelpJoin", "Join a contest and play its rounds.", 320, 640, 22));
    layout.root.Add(Label("Text_HelpScore", "Your best score ranks you on its leaderboard.", 320, 560, 22));
    layout.root.Add(Label("Text_HelpRewards", "When it ends, claim the reward of your rank.", 320, 480, 22));
    layout.root.Add(ButtonNode("Button_Close", "Text_Close", "CLOSE", 320, 150, 200, 60, kTourRed));
    // The screen shows one of the two in the same place: CLOSE from the lobby, GET STARTED on a first visit.
    layout.root.Add(ButtonNode("Btn_GetStarted", "Text_GetStarted", "GET STARTED", 320, 150, 240, 60, kTourGreen)
                        .Set("visible", false));
    return layout;
}

Layout TourCriteriaPopup()
{
    Layout layout = TourPopup("Scene_Boost/Scene_TournamentCriteria.csb", "InvalidTourCriteriaPopup",
                              "InvalidTourCriteriaPopup");
    layout.root.Add(Label("Text_CriteriaTitle", "CONTEST RULES", 320, 760, 32));
    LayoutNode rules = Panel("Panel_Ruleset", 70, 300, 500, 400, kTourPlate);
    rules.Add(Area("Panel_RuleItem", 250, 370, 480, 50));
    layout.root.Add(std::move(rules));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "OK", 320, 220, 200, 60, kTourGreen));
    return layout;
}

Layout TourRuleLine()
{
    Layout layout = TourCellLayout("Scene_Boost/Layer_RuleItems.csb", "RuleItem", "CLTourCriterion", 20, 480, 50);
    // The marks are plain plates: an image view without a picture draws nothing.
    layout.root.Add(Panel("Image_Met", 10, 10, 30, 30, kTourGreen));
    layout.root.Add(Panel("Image_NotMet", 10, 10, 30, 30, kTourRed));
    layout.root.Add(Label("Text_Rules", "", 250, 25, 20));
    // A met rule pops its tick in beside the text; an unmet one shows its cross and dims its text.
    layout.animations = {{"animation_Met", 0, 9}, {"animation_NotMet", 10, 19}};
    layout.tracks.push_back(RangeTrack(layout, "Image_Met", "visible", true,
                                       {{"animation_Met", {{0, true}}}, {"animation_NotMet", {{0, false}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Image_NotMet", "visible", true,
                                       {{"animation_Met", {{0, false}}}, {"animation_NotMet", {{0, true}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Met", "scale", Numbers{1, 1},
                   {{"animation_Met", {{0, Numbers{0.3, 0.3}}, {6, Numbers{1.2, 1.2}}, {9, Numbers{1, 1}}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Text_Rules", "opacity", 255.0, {{"animation_NotMet", {{0, 130.0}}}}));
    return layout;
}

// The sheen over the champions' button: a pale strip, clear at rest.
LayoutNode ChooserSheenNode(const std::string& name, double x, double y)
{
    // The stripe runs from before the button's left edge to past its right one: the layer clips it
    // to the button.
    LayoutNode node = Area(name, x, y, 200, 60).Set("clipping", true);
    // The plain tile tinted: an image view without a picture draws nothing.
    node.Add(TintedImage("Image_Sheen", -20, 30, 24, 60, Numbers{255, 255, 240}).Set("opacity", 0.0));
    return node;
}

// The main menu's mode switch: the normal and tournament buttons (the locked one over the
// tournament one), the NEW tag, the alert badge and the sheen layer.
Layout GameplayModeChooser()
{
    Layout layout{"Scene_Mainmenu/Layer_PlayMode.csb", Screen("Layout", "PlayMode", "CLGameplayMode"), 50, {}, {}};
    // It sits over the main menu's pages, left of the quest icon.
    layout.root.Set("size", Numbers{420, 70}).Set("anchor", Numbers{0, 0});
    layout.root.Add(ButtonNode("Button_NormalMode", "Text_NormalMode", "WEEKLY", 105, 35, 200, 60, kTourPlate));
    LayoutNode panel = Area("Panel_Tournament", 315, 35, 200, 60);
    panel.Add(ButtonNode("Button_TourMode", "Text_TourMode", "CHAMPIONS", 100, 30, 200, 60, kTourGold));
    // Hidden until a look shows it: only the locked look (and the unlock's first part) does.
    panel.Add(ButtonNode("Button_TourMode_Locked", "Text_TourMode_Locked", "LOCKED", 100, 30, 200, 60, kTourGrey)
                  .Set("visible", false)
                  .CoversOnPurpose("while tournaments are locked it takes the champions' button's taps to say "
                                   "what unlocks them"));
    // At the button's upper right corner, below the currency panel's second row and right of
    // the word, which the chosen look grows to the button's edge.
    panel.Add(NewTag(210, 48, kTourRed));
    panel.Add(ChooserSheenNode("Layer_KC_Sheen", 100, 30));
    layout.root.Add(std::move(panel));
    LayoutNode alert = Screen("Layout", "Alert_Tournament", "CLNotificationAlert");
    alert.Set("size", Numbers{24, 24}).Set("position", Numbers{410, 60}).Set("anchor", Numbers{0.5, 0.5});
    layout.root.Add(alert.Set("visible", false));
    layout.animations = {{"animation_LBActive", 0, 9},
                         {"animation_Locked", 10, 19},
                         {"animation_TourActive", 20, 29},
                         {"animation_Unlocking", 30, 39},
                         {"animation_Unlocked", 40, 59}};
    layout.duration = 59;
    // The chosen mode's button stands larger than the other: choosing the weekly mode grows its
    // button and shrinks the champions' one, and the idle that follows beats the champions'
    // button, inviting the tap. The locked button covers the tournament button while tournaments
    // are locked and fades away during the first part of the unlock, which pops the champions'
    // button.
    const Numbers big{1.08, 1.08}, small{0.92, 0.92};
    layout.tracks = {
        RangeTrack(layout, "Button_TourMode_Locked", "visible", false,
                   {{"animation_Locked", {{0, true}}}, {"animation_Unlocking", {{0, true}, {8, false}}}}),
        RangeTrack(layout, "Button_TourMode_Locked", "opacity", 255.0,
                   {{"animation_Unlocking", {{0, 255.0}, {8, 0.0}}}}),
        RangeTrack(layout, "Button_NormalMode", "scale", big,
                   {{"animation_LBActive", {{0, small}, {9, big}}}, {"animation_TourActive", {{0, big}, {9, small}}}}),
        RangeTrack(layout, "Button_TourMode", "scale", small,
                   {{"animation_LBActive", {{0, big}, {9, small}}},
                    {"animation_TourActive", {{0, small}, {9, big}}},
                    {"animation_Unlocking", {{0, small}, {8, small}, {9, Numbers{1.1, 1.1}}}},
                    {"animation_Unlocked", {{0, small}, {10, Numbers{0.98, 0.98}}, {19, small}}}})};
    return layout;
}

Layout ChooserSheen()
{
    // A looping sweep of the strip across the button, then a rest before the next.
    Layout layout{"Scene_Mainmenu/Layer_KC_Sheen.csb", ChooserSheenNode("KC_Sheen", 0, 0), 40, {}, {}};
    layout.root.Set("anchor", Numbers{0, 0});
    layout.animations = {{"animation_KC_Sheen", 0, 40}};
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Sheen", "position", Numbers{-20, 30},
                   {{"animation_KC_Sheen", {{0, Numbers{-20, 30}}, {24, Numbers{220, 30}}, {40, Numbers{220, 30}}}}}));
    layout.tracks.push_back(
        RangeTrack(layout, "Image_Sheen", "opacity", 0.0,
                   {{"animation_KC_Sheen", {{0, 0.0}, {4, 160.0}, {20, 160.0}, {24, 0.0}, {40, 0.0}}}}));
    return layout;
}

}  // namespace

std::vector<Layout> TourLayouts()
{
    return {TourLobby(),
            TourCard(),
            TourCardCostLooks(),
            TourEntryCostLayer(),
            TourInfoAndLeaderboard(),
            TourInfoPanel(),
            TourInfoRewardCell(),
            TourLeaderboardRow(),
            TourLeaderboardShine(),
            TourCardSheen(),
            TourInfoSheen(),
            TourSliderIntro(),
            TourLeaderboardRewardCell(),
            RankTierBackground(),
            TourHistoryPopup(),
            TourHistoryRow(),
            TourHelpPopup(),
            TourCriteriaPopup(),
            TourRuleLine(),
            GameplayModeChooser(),
            ChooserSheen(),
            HeaderDecor()};
}

std::vector<ViewEntry> TourViews()
{
    const std::vector<std::pair<std::string, Value>> popup = {{"isPopup", true}, {"zDepth", std::string("Near")}};
    return {
        {"TourInfoAndLB", "Scene_Tournament_Info_LB/Scene_Tournament_Info_LB.csb", "CommonState", popup},
        {"CSTourHistory", "Scene_Tournament/Scene_TournamentHistory.csb", "CommonState", popup},
        {"TournamentHelp", "Scene_Tournament/Scene_TournamentHelp.csb", "CommonState", popup},
        {"InvalidTourCriteriaPopup", "Scene_Boost/Scene_TournamentCriteria.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
