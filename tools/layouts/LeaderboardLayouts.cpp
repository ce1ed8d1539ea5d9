// The leaderboard screens' layouts: the tournament loading and error layer, the tournament
// leaderboard panel, the tie-breaker popup and tool tip, the nickname popup, the weekly
// leaderboard panel with its row and info element, the post-round swap and rank layers and the
// rank-up burst. Only node names bind; the look is plain panels.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kBoardBack{24, 34, 66};
const Numbers kBoardPlate{48, 64, 118};
const Numbers kBoardGold{230, 185, 60};
const Numbers kBoardGreen{45, 150, 85};
const Numbers kBoardRed{180, 55, 55};
const Numbers kBoardBlue{40, 90, 200};
const Numbers kBoardOrange{215, 120, 40};
const Numbers kBoardGrey{95, 95, 115};

Layout BoardLayout(const std::string& file, const std::string& name, const std::string& customClass, double w,
                   double h, int duration = 0)
{
    Layout layout{file, Screen("Layout", name, customClass), duration, {}, {}};
    layout.root.Set("size", Numbers{w, h}).Set("anchor", Numbers{0, 0});
    return layout;
}

LayoutNode Nested(const std::string& name, const std::string& file, double x, double y)
{
    LayoutNode node = Make("ProjectNode", name);
    return node.Set("file", file).Set("position", Numbers{x, y});
}

LayoutNode RecycledList(const std::string& name, double x, double y, double w, double h)
{
    LayoutNode list = Screen("ScrollView", name, "UIScrollViewExtended");
    list.Set("size", Numbers{w, h}).Set("position", Numbers{x, y}).Set("direction", std::string("vertical"));
    return list.Set("innerSize", Numbers{w, h});
}

// Shows exactly one of the panels during each frame range.
std::vector<Track> OneOf(const std::vector<std::string>& panels, const std::vector<std::pair<int, int>>& ranges,
                         const std::vector<int>& shown)
{
    std::vector<Track> tracks;
    for (size_t p = 0; p < panels.size(); ++p) {
        Track track{panels[p], "visible", {}};
        for (size_t r = 0; r < ranges.size(); ++r) {
            const bool on = shown[r] == static_cast<int>(p);
            track.frames.push_back({ranges[r].first, on});
            track.frames.push_back({ranges[r].second, on});
        }
        tracks.push_back(track);
    }
    return tracks;
}

// A panel per mode: Off shows none, Loading the blue one with its turning spinner, NoWifi the
// orange one with the refresh button, Error the red one with the button, Info the red one without
// it, HackerBan the grey one. Loading loops, so its range is long enough for the spinner's whole
// turn.
Layout TourErrorLayer()
{
    Layout layout = BoardLayout("Tournament_Common/Layer_TournamentError.csb", "TournamentError", "CLTourNetworkLoader",
                                540, 400, 50);
    LayoutNode loading = Panel("Panel_Loading", 20, 20, 500, 360, kBoardBlue);
    loading.Add(
        Panel("Image_LoadingSpinner", 250, 250, 48, 48, Numbers{255, 255, 255}).Set("anchor", Numbers{0.5, 0.5}));
    loading.Add(Label("LoadingText", "", 250, 150, 24));
    LayoutNode noWifi = Panel("Panel_NoWifi", 20, 20, 500, 360, kBoardOrange);
    noWifi.Add(Label("ErrorText", "", 250, 230, 22));
    LayoutNode error = Panel("Panel_Error", 20, 20, 500, 360, kBoardRed);
    error.Add(Label("GenericErrorText", "", 250, 230, 22));
    LayoutNode ban = Panel("Panel_Ban", 20, 20, 500, 360, kBoardGrey);
    ban.Add(Label("Text_Ban", "This account cannot play tournaments.", 250, 180, 22));
    for (LayoutNode* panel : {&loading, &noWifi, &error, &ban}) panel->Set("visible", false);
    layout.root.Add(std::move(loading));
    layout.root.Add(std::move(noWifi));
    layout.root.Add(std::move(error));
    layout.root.Add(std::move(ban));
    layout.root.Add(ButtonNode("Btn_Refresh", "Text_Refresh", "REFRESH", 270, 90, 200, 60, kBoardGreen).Set("visible", false));
    const std::vector<std::pair<int, int>> ranges = {{0, 1}, {2, 41}, {42, 43}, {44, 45}, {46, 47}, {48, 49}};
    const char* names[] = {"animation_Off",   "animation_Loading", "animation_NoWifi",
                           "animation_Error", "animation_Info",    "animation_HackerBan"};
    for (size_t r = 0; r < ranges.size(); ++r)
        layout.animations.push_back({names[r], ranges[r].first, ranges[r].second});
    layout.tracks = OneOf({"Panel_Loading", "Panel_NoWifi", "Panel_Error", "Panel_Ban"}, ranges, {-1, 0, 1, 2, 2, 3});
    // The refresh button shows with the no-network and error panels. An information text (the
    // contests switched off, none running, a contest ended) has nothing a refresh would bring, and
    // no screen gives the button anything to do there.
    layout.tracks.push_back(OneOf({"Btn_Refresh"}, ranges, {-1, -1, 0, 0, -1, -1}).front());
    layout.tracks.push_back(
        RangeTrack(layout, "Image_LoadingSpinner", "rotation", 0.0, {{"animation_Loading", {{0, 0.0}, {39, 351.0}}}}));
    return layout;
}

Layout TourLeaderboardPanel()
{
    Layout layout = BoardLayout("Scene_Tournament_Info_LB/Layer_Tournament_LB.csb", "TournamentLB", "CLTourLeaderboard",
                                560, 460, 20);
    // The size of the information screen's tab area, where the panel is the leaderboard tab.
    layout.root.Add(Panel("Panel_LBBack", 0, 0, 560, 460, kBoardBack));
    layout.root.Add(Nested("LB_Dummy_Item", "Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb", 0, 380));
    layout.root.Add(RecycledList("ScrollView_LB_extended", 0, 0, 560, 460));
    layout.root.Add(Area("LB_Element_Info", 280, 230, 400, 200).Set("visible", false));
    LayoutNode holder = Area("Panel_ErrorHolder", 0, 0, 560, 460, Numbers{0, 0});
    holder.Add(Nested("Layer_TournamentError", "Tournament_Common/Layer_TournamentError.csb", 10, 30));
    layout.root.Add(std::move(holder));
    // The intro fades the board's plate in; the idle look, shown without it, lets the plate breathe once.
    layout.animations = {{"animation_Intro", 0, 10}, {"animation_Idle", 11, 20}};
    layout.tracks = {RangeTrack(
        layout, "Panel_LBBack", "opacity", 255.0,
        {{"animation_Intro", {{0, 0.0}, {10, 255.0}}}, {"animation_Idle", {{0, 255.0}, {5, 205.0}, {9, 255.0}}}})};
    return layout;
}

Layout TieBreakerToolTip()
{
    Layout layout = BoardLayout("Scene_Tournament_Info_LB/Layer_ToolTip_TieBreaker.csb", "ToolTipTieBreaker",
                                "CLTieBreakerToolTip", 360, 120, 10);
    layout.root.Add(Panel("Panel_ToolTip", 0, 0, 360, 120, kBoardGold));
    layout.root.Add(Label("Text_ToolTip", "Tied players are ranked by their tie-breaker score.", 180, 60, 16)
                        .Set("areaSize", Numbers{340, 0})
                        .Set("hAlign", std::string("center")));
    layout.animations = {{"animation_ToolTipIntro", 0, 10}};
    layout.tracks = {Track{"Panel_ToolTip", "opacity", {{0, 0.0}, {10, 255.0}}}};
    return layout;
}

LayoutNode TieProfile(const std::string& name, double x)
{
    LayoutNode panel = Panel(name, x, 330, 240, 300, kBoardPlate);
    panel.Add(Image("Image_ProfilePicture", 120, 200, 120, 120, kBoardGrey)
                  .FilledAtRunTime("the player's downloaded picture"));
    panel.Add(Label("Text_Player", "", 120, 100, 24));
    panel.Add(Label("Text_Score", "", 120, 50, 26));
    return panel;
}

Layout TieBreakerPopup()
{
    Layout layout = BoardLayout("Scene_Tournament_Info_LB/Scene_TieBreaker.csb", "TieBreaker", "CSTieBreaker", 640, 960, 20);
    layout.root.Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 170));
    layout.root.Add(Panel("Panel_Plate", 40, 200, 560, 560, kBoardBack));
    layout.root.Add(Label("Text_Header", "TIE BREAKER!", 320, 720, 34));
    layout.root.Add(Label("Text_Description", "You won the tie!", 320, 670, 24));
    layout.root.Add(TieProfile("Panel_PlayerProfile_Left", 60));
    layout.root.Add(TieProfile("Panel_PlayerProfile_Right", 340));
    layout.root.Add(Panel("Panel_Dismiss", 0, 0, 640, 960, Numbers{0, 0, 0}, 0).Set("touchEnabled", true));
    // The plate fades in, then the header beats until the popup closes.
    layout.animations = {{"animation_Intro", 0, 10}, {"animation_loop", 11, 30}};
    layout.duration = 30;
    layout.tracks = {
        RangeTrack(layout, "Panel_Plate", "opacity", 255.0, {{"animation_Intro", {{0, 0.0}, {10, 255.0}}}}),
        RangeTrack(layout, "Text_Header", "scale", Numbers{1, 1},
                   {{"animation_loop", {{0, Numbers{1, 1}}, {10, Numbers{1.1, 1.1}}, {19, Numbers{1, 1}}}}})};
    return layout;
}

LayoutNode NameBlock(const std::string& name, bool withLogin)
{
    LayoutNode block = Area(name, 320, 480, 560, 500);
    block.Add(Panel("Panel_NamePlate", 0, 0, 560, 500, kBoardBack));
    // The red ground under the name field that an error lights (each block's own, by its own name).
    block.Add(
        Panel(withLogin ? "Panel_ErrorFrame_FB" : "Panel_ErrorFrame", 76, 326, 408, 68, kBoardRed).Set("opacity", 0.0));
    block.Add(Label("Text_NameTitle", "CHOOSE A NICKNAME", 280, 450, 30));
    block.Add(Area("TextField_PlayerInput", 280, 360, 400, 60));
    block.Add(Label("Text_ErrorDescription", "", 280, 290, 18).Set("size", Numbers{480, 40}));
    block.Add(ButtonNode("Btn_CheckBox", "Text_Confirm", "OK", 280, 200, 200, 60, kBoardGreen));
    block.Add(ButtonNode("Btn_Close", "Text_Close", "X", 520, 460, 50, 50, kBoardRed));
    if (withLogin) block.Add(ButtonNode("Btn_FBLogin", "Text_Login", "LOG IN", 280, 90, 240, 60, kBoardBlue));
    return block;
}

Layout NameEntryPopup()
{
    Layout layout = BoardLayout("Scene_Tournament/Scene_NameEntry.csb", "NameEntry", "CSNameEntryPopup", 640, 960, 20);
    layout.root.Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 170));
    // The screen shows one block, by whether the player may log in to a social network.
    layout.root.Add(NameBlock("BlockWithoutFB", false).Set("visible", false));
    layout.root.Add(NameBlock("BlockWithFB", true).Set("visible", false));
    // An error shakes the block and lights the red ground under the field; a new try puts it out.
    layout.animations = {{"animation_NoError", 0, 9}, {"animation_Error", 10, 20}};
    const std::vector<Keyframe> shake{{0, Numbers{320, 480}}, {2, Numbers{306, 480}}, {4, Numbers{334, 480}},
                                      {6, Numbers{310, 480}}, {8, Numbers{330, 480}}, {10, Numbers{320, 480}}};
    for (const char* block : {"BlockWithoutFB", "BlockWithFB"})
        layout.tracks.push_back(RangeTrack(layout, block, "position", Numbers{320, 480}, {{"animation_Error", shake}}));
    for (const char* frame : {"Panel_ErrorFrame", "Panel_ErrorFrame_FB"})
        layout.tracks.push_back(
            RangeTrack(layout, frame, "opacity", 0.0, {{"animation_Error", {{0, 0.0}, {4, 170.0}, {10, 170.0}}}}));
    return layout;
}

// The weekly row's looks, one per animation and frame range: the login prompt, a row
// without a player, the player's own row before and with a score, the first three places, any
// other place and a player without a score this week. A look's loop is 26 frames, out of step
// with the round numbers of frames a look is watched over.
struct WeeklyRowLook {
    const char* animation;
    Numbers colour;
};

Layout WeeklyRow()
{
    Layout layout = BoardLayout("Leaderboard/Layer_LeaderBoardElement.csb", "LeaderBoardElement", "CLLeaderboardElement",
                                520, 56);
    layout.root.Add(Panel("Panel_LB_Normal_BG", 0, 0, 520, 56, kBoardPlate));
    layout.root.Add(Panel("Panel_LB_Top3_BG", 0, 0, 520, 56, kBoardGold).Set("visible", false));
    LayoutNode data = Panel("Panel_PlayerData", 0, 0, 520, 56, kBoardPlate, 0).Set("touchEnabled", true);
    // The row's own plate, which the row's animation tints and brightens and dims while it loops.
    data.Add(Panel("Panel_RowPlate", 0, 0, 520, 56, Numbers{255, 255, 255}));
    LayoutNode tier = Nested("Layer_RankTierBG", "Leaderboard/Layer_RankTierBG.csb", 4, 4);
    data.Add(std::move(tier.Set("scale", Numbers{0.7, 0.7})));
    data.Add(Label("Text_Rank", "", 28, 28, 22));
    data.Add(Image("Image_UserProfile", 82, 28, 44, 44, kBoardGrey).FilledAtRunTime("the player's downloaded picture"));
    data.Add(TintedImage("Image_RivalTab", 110, 46, 16, 16, kBoardRed).Set("visible", false));
    // A player's name, or the guest's invitation to log in, shrunk into the room between the
    // picture and the score.
    data.Add(Label("Text_PlayerName", "", 210, 28, 20)
                 .Set("areaSize", Numbers{200, 40})
                 .Set("overflow", std::string("shrink"))
                 .Set("hAlign", std::string("center"))
                 .Set("vAlign", std::string("center"))
                 .Shows({ScreenTexts::kLogInToPlayWithFriends}));
    data.Add(Label("Text_HighScore", "", 370, 28, 20));
    LayoutNode boosts = Area("Panel_LBElement_RG", 440, 28, 80, 40);
    boosts.Add(Image("LB_RG", 10, 28, 18, 18, kBoardGrey).FilledAtRunTime("the player's rare gem picture"));
    for (int k = 1; k <= 3; ++k)
        boosts.Add(Image("LB_Boost_" + std::to_string(k), 10 + 20 * k, 12, 18, 18, kBoardGrey)
                       .FilledAtRunTime("the boost's picture the row loads"));
    data.Add(std::move(boosts.Set("visible", false)));
    data.Add(
        ButtonNode("Btn_FB_Login", "Text_FB_Login", "LOG IN", 440, 28, 90, 40, kBoardBlue, 20).Set("visible", false));
    data.Add(ButtonNode("Btn_LeaderBoardSlider", "Text_Arrow", "<", 495, 28, 40, 48, kBoardGrey));
    layout.root.Add(std::move(data));
    const WeeklyRowLook looks[] = {{"animation_LBFB", Numbers{40, 90, 200}},
                                   {"animation_LBPC", Numbers{95, 95, 115}},
                                   {"animation_LBPlayerNoScore", Numbers{40, 115, 75}},
                                   {"animation_LBPlayer", Numbers{50, 150, 90}},
                                   {"animation_LBTop3", Numbers{230, 185, 60}},
                                   {"animation_LBNormal", Numbers{48, 64, 118}},
                                   {"animation_LBNoScore", Numbers{70, 72, 90}}};
    constexpr int kLookFrames = 27;
    Track colour{"Panel_RowPlate", "color", {}};
    for (size_t k = 0; k < std::size(looks); ++k) {
        const int start = static_cast<int>(k) * kLookFrames, end = start + kLookFrames - 1;
        layout.animations.push_back({looks[k].animation, start, end});
        Numbers light = looks[k].colour;
        for (double& channel : light)
            channel = std::min(channel + 60.0, 255.0);
        colour.frames.push_back({start, looks[k].colour});
        colour.frames.push_back({start + kLookFrames / 2, light});
        colour.frames.push_back({end, looks[k].colour});
    }
    layout.duration = static_cast<int>(std::size(looks)) * kLookFrames - 1;
    layout.tracks = {colour};
    return layout;
}

Layout WeeklySlider()
{
    Layout layout = BoardLayout("Scene_Mainmenu/Layer_LeaderBoardSlider.csb", "LeaderBoardSlider", "CLLeaderboardSlider",
                                360, 150, 30);
    layout.root.Add(Panel("Panel_SliderPlate", 0, 0, 360, 150, kBoardBack));
    layout.root.Add(FrameImage("LB_RG", 40, 105, 50, 50, "Common/N_RGIcon_BG.png"));
    for (int k = 0; k < 3; ++k) {
        layout.root.Add(FrameImage("LB_Boost" + std::to_string(k), 110 + 70 * k, 105, 50, 50, "Common/No_BoostBG.png"));
        layout.root.Add(Label("Level_Boost" + std::to_string(k), "", 110 + 70 * k, 68, 14));
    }
    layout.root.Add(ButtonNode("Btn_Poke", "Text_Poke", "POKE", 50, 28, 80, 40, kBoardOrange));
    layout.root.Add(ButtonNode("Btn_Rival", "Text_Rival", "RIVAL", 135, 28, 80, 40, kBoardRed, 24));
    layout.root.Add(ButtonNode("Btn_RivalActive", "Text_RivalActive", "RIVAL!", 135, 28, 80, 40, kBoardGold, 24)
                        .Set("visible", false));
    layout.root.Add(ButtonNode("Btn_Stats", "Text_Stats", "STATS", 220, 28, 80, 40, kBoardBlue, 24));
    layout.root.Add(ButtonNode("Btn_WatchReplay", "Text_Watch", "WATCH", 305, 28, 80, 40, kBoardGreen, 20));
    // The plate fades in; then the player's own slider pops its stats and replay buttons and
    // dims the poke and rival ones (nobody pokes themselves), and anybody else's pops those two.
    layout.duration = 29;
    layout.animations = {{"animation_SliderIntro", 0, 9}, {"animation_Player", 10, 19}, {"animation_Friends", 20, 29}};
    const std::vector<Keyframe> pop{{0, Numbers{0.8, 0.8}}, {6, Numbers{1.12, 1.12}}, {9, Numbers{1, 1}}};
    layout.tracks = {
        RangeTrack(layout, "Panel_SliderPlate", "opacity", 255.0, {{"animation_SliderIntro", {{0, 0.0}, {9, 255.0}}}})};
    for (const char* own : {"Btn_Stats", "Btn_WatchReplay"})
        layout.tracks.push_back(RangeTrack(layout, own, "scale", Numbers{1, 1}, {{"animation_Player", pop}}));
    for (const char* other : {"Btn_Poke", "Btn_Rival"}) {
        layout.tracks.push_back(RangeTrack(layout, other, "scale", Numbers{1, 1}, {{"animation_Friends", pop}}));
        layout.tracks.push_back(RangeTrack(layout, other, "opacity", 255.0, {{"animation_Player", {{0, 110.0}}}}));
    }
    return layout;
}

Layout WeeklyPanel()
{
    Layout layout = BoardLayout("Scene_Mainmenu/Layer_Leaderboard.csb", "Leaderboard", "CLSinglePlayerLeaderboard", 560,
                                250, 20);
    layout.root.Add(Nested("LB_Dummy_Item", "Leaderboard/Layer_LeaderBoardElement.csb", 20, 190));
    layout.root.Add(RecycledList("ScrollView_LB_extended", 20, 40, 520, 200));
    layout.root.Add(Label("Text_LBResets_Time", "", 200, 18, 16));
    layout.root.Add(ButtonNode("Btn_FBLogin", "Text_FBLogin", "LOG IN", 470, 18, 120, 32, kBoardBlue, 24));
    layout.root.Add(ButtonNode("Btn_FB_Invite", "Text_Invite", "INVITE", 470, 18, 120, 32, kBoardGreen, 24).Set("visible", false));
    layout.root.Add(ButtonNode("Btn_AppleSignin", "Text_Apple", "APPLE", 340, 18, 100, 32, kBoardGrey, 24).Set("visible", false));
    layout.root.Add(ButtonNode("Btn_FBLogin_IOS", "Text_FBLoginIOS", "LOG IN", 470, 18, 120, 32, kBoardBlue, 24).Set("visible", false));
    layout.root.Add(Panel("Info_Dismiss", 0, 0, 560, 250, Numbers{0, 0, 0}, 0));
    layout.root.Add(Nested("LB_Element_Info", "Scene_Mainmenu/Layer_LeaderBoardSlider.csb", 100, 60).Set("visible", false));
    // The board's decor: a line of light along its top that glows and fades while the board shows.
    layout.root.Add(Panel("Image_Decor", 20, 244, 520, 4, kBoardGold).Set("opacity", 60.0));
    layout.animations = {{"animation_Decor", 0, 20}};
    layout.tracks = {RangeTrack(layout, "Image_Decor", "opacity", 60.0,
                                {{"animation_Decor", {{0, 60.0}, {10, 220.0}, {20, 60.0}}}})};
    return layout;
}

Layout SwapLayer()
{
    Layout layout = BoardLayout("Scene_PostGame/Layer_LeaderboardSwap.csb", "LeaderboardSwap", "CSLeaderboardSwap", 560, 220);
    LayoutNode panel = Panel("Panel_Item", 0, 0, 560, 220, kBoardBack);
    panel.Add(Area("FileNode_1", 20, 150, 520, 56, Numbers{0, 0}));
    layout.root.Add(std::move(panel));
    return layout;
}

Layout RankLayer()
{
    Layout layout = BoardLayout("Scene_PostGame/Layer_Rank.csb", "Rank", "CSUserRank", 560, 300, 60);
    layout.root.Add(Panel("Panel_RankBack", 0, 0, 560, 300, kBoardBack));
    layout.root.Add(
        Image("Image_Item", 90, 200, 100, 100, kBoardGold).FilledAtRunTime("the rank's badge the rank bar loads"));
    layout.root.Add(Image("Image_Item_Swap", 90, 200, 100, 100, kBoardGold)
                        .FilledAtRunTime("the next rank's badge the rank bar loads")
                        .Set("visible", false));
    layout.root.Add(Label("Txt_Name", "", 340, 230, 28));
    layout.root.Add(Label("Txt_Desc", "", 340, 180, 24));
    // The bar fills gold over its dark track; the sparkles ride its end up a rank.
    layout.root.Add(Panel("Panel_RankBarTrack", 40, 75, 480, 30, Numbers{12, 16, 32}));
    layout.root.Add(Bar("LoadingBar", 280, 90, 480, 30, kBoardGold).Set("percent", 0.0));
    layout.root.Add(Label("Text_MoreFree", "", 280, 50, 20));
    layout.root.Add(Particles("Particle_12", 40, 90, kRankUpSparklesEffect));
    layout.root.Add(Area("FileNode_4", 90, 200, 160, 160, Numbers{0.5, 0.5}));
    layout.animations = {{"animation_RankUp", 0, 20}, {"animation_RankUp01", 20, 40}, {"animation_RankUpProgression", 40, 60}};
    layout.tracks = {
        Track{"Image_Item_Swap", "visible", {{0, false}, {20, false}, {21, true}, {60, true}}},
        Track{"Image_Item", "visible", {{0, true}, {20, true}, {21, false}, {40, false}, {41, true}, {60, true}}},
        // The old badge swells and settles as the rank is passed.
        Track{"Image_Item",
              "scale",
              {{0, Numbers{1, 1}}, {10, Numbers{1.3, 1.3}}, {20, Numbers{1, 1}}, {60, Numbers{1, 1}}}}};
    return layout;
}

Layout RankUpParticle()
{
    Layout layout = BoardLayout("Scene_PostGame/Layer_RankUpParticle.csb", "RankUpParticle", "CLRankUpParticle", 160, 160);
    layout.root.Add(
        FrameImage("Image_Burst", 80, 80, 160, 160, "Scene_PostGame/RankUpBurst.png").Set("opacity", 120.0));
    return layout;
}

}  // namespace

std::vector<Layout> LeaderboardLayouts()
{
    return {TourErrorLayer(), TourLeaderboardPanel(), TieBreakerToolTip(), TieBreakerPopup(), NameEntryPopup(),
            WeeklyRow(),      WeeklySlider(),         WeeklyPanel(),       SwapLayer(),       RankLayer(),
            RankUpParticle()};
}

std::vector<ViewEntry> LeaderboardViews()
{
    return {
        // Over the information screen that opens it.
        {"TieBreaker", "Scene_Tournament_Info_LB/Scene_TieBreaker.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        // Over the information screen whose PLAY asks for it.
        {"NameEntry", "Scene_Tournament/Scene_NameEntry.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
