// The quest board's layouts: the quest scene with its scrolling column, a page with the anchors
// of its three or four task panels and of its chest, the task panel, the page chest and the chest
// opening popup. Only node names bind; the look is plain panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"
#include "tools/assets/DefaultServedTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kQuestBack{25, 40, 70};
const Numbers kQuestPageEven{45, 80, 120};
const Numbers kQuestPageOdd{55, 95, 140};
const Numbers kQuestGold{235, 190, 60};
const Numbers kQuestShine{255, 250, 215};
const Numbers kQuestGreen{40, 160, 90};
const Numbers kQuestGrey{90, 90, 110};
const Numbers kQuestMascot{240, 120, 40};

constexpr double kQuestPageHeight = 860;

Layout QuestScene()
{
    Layout layout{"Scene_VKQ/Scene_VKQ.csb", Screen("Layout", "VKQScene", "CSVKQScene"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kQuestBack));
    LayoutNode scroll = Make("ScrollView", "VKQScrollView");
    scroll.Set("size", Numbers{640, kQuestPageHeight}).Set("position", Numbers{0, 0});
    scroll.Set("direction", std::string("vertical")).Set("innerSize", Numbers{640, kQuestPageHeight});
    const Numbers topCentre{0.5, 1};
    scroll.Add(Panel("ProgressBar", 320, kQuestPageHeight, 14, kQuestPageHeight, kQuestGold).Set("anchor", topCentre));
    LayoutNode mascot = Make("ProjectNode", "VantrellianNode");
    mascot.Set("file", std::string("Scene_VKQ/Layer_Vantrellian.csb")).Set("position", Numbers{320, kQuestPageHeight});
    scroll.Add(std::move(mascot));
    scroll.Add(Area("Sprite_Gradient", 320, 430, 640, kQuestPageHeight));
    layout.root.Add(std::move(scroll));
    layout.root.Add(Area("PageContainer_Dummy", -1000, 0, 640, kQuestPageHeight));
    layout.root.Add(Area("TaskContainer_Dummy", -1000, 0, 260, 110));
    layout.root.Add(Area("RewardContainer_Dummy", -1000, 0, 160, 140));
    LayoutNode header = Panel("QuestHeaderPanel", 0, kQuestPageHeight, 640, 100, kQuestBack);
    // The served quest's description, shrunk into the room between HOME (up to 125) and X (from 570).
    header.Add(Label("HeaderText", "KRUSP QUEST", 320, 68, 26)
                   .Set("areaSize", Numbers{380, 40})
                   .Set("overflow", std::string("shrink"))
                   .Set("hAlign", std::string("center"))
                   .Set("vAlign", std::string("center"))
                   .Shows({TavoDefaults::kWeeklyQuestDescription}));
    header.Add(Label("TimerText", "", 320, 28, 20));
    header.Add(Label("DebugText", "", 320, 10, 12).Set("visible", false));
    header.Add(Label("DebugText1", "", 320, 10, 12).Set("visible", false));
    layout.root.Add(std::move(header));
    layout.root.Add(ButtonNode("CloseButton", "Text_Close", "X", 600, 910, 60, 60, kQuestGrey));
    layout.root.Add(ButtonNode("HomeButton", "Text_Home", "HOME", 70, 910, 110, 60, kQuestGrey));
    LayoutNode mascotButton = Make("ProjectNode", "Layer_VantrellianButton");
    mascotButton.Set("file", std::string("Scene_VKQ/Layer_VantrellianButton.csb")).Set("position", Numbers{515, 15});
    layout.root.Add(std::move(mascotButton));
    // The hint that news waits further down: a gold tab at the bottom, bobbing while the scene's
    // "animation_FX" loops; at the end of "animation_Intro" it is out of sight.
    LayoutNode news = Panel("Image_NewsBelow", 320, 52, 120, 30, kQuestGold).Set("anchor", Numbers{0.5, 0.5});
    news.Add(Label("Text_NewsBelow", "MORE BELOW", 60, 15, 16));
    layout.root.Add(std::move(news.Set("visible", false)));
    LayoutNode blocker = Panel("Panel_TouchBlocker", 0, 0, 640, 960, Numbers{0, 0, 0}, 0);
    layout.root.Add(blocker.Set("touchEnabled", false));
    layout.duration = 51;
    layout.animations = {{"animation_Intro", 0, 10}, {"animation_FX", 11, 51}};
    layout.tracks = {
        RangeTrack(layout, "Image_NewsBelow", "visible", false, {{"animation_FX", {{0, true}}}}),
        RangeTrack(layout, "Image_NewsBelow", "position", Numbers{320, 52},
                   {{"animation_FX", {{0, Numbers{320, 52}}, {20, Numbers{320, 70}}, {40, Numbers{320, 52}}}}})};
    return layout;
}

Layout QuestPage()
{
    Layout layout{"Scene_VKQ/Layer_QuestBG.csb", Screen("Layout", "QuestBG", "CLVKQPage"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, kQuestPageHeight}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_PageBack", 0, 0, 640, kQuestPageHeight, kQuestPageEven));
    layout.root.Add(Panel("Panel_PageStripe", 0, 0, 30, kQuestPageHeight, kQuestPageOdd));
    // The column fades out at its very top and bottom; the scene hides the bands between pages.
    // The page's edges fade into the board: white shades the layout tints.
    layout.root.Add(Image("Image_TopGradient", 320, kQuestPageHeight - 20, 640, 40, kQuestBack)
                        .Set("image", std::string("Scene_VKQ/Shade_Top.png"))
                        .Set("textureType", std::string("frame"))
                        .Set("opacity", 150.0));
    layout.root.Add(Image("Image_BottomGradient", 320, 20, 640, 40, kQuestBack)
                        .Set("image", std::string("Scene_VKQ/Shade_Bottom.png"))
                        .Set("textureType", std::string("frame"))
                        .Set("opacity", 150.0));
    const double three[] = {600, 450, 300};
    const double four[] = {660, 530, 400, 270};
    for (int i = 0; i < 3; ++i)
        layout.root.Add(Area("TaskPos_3_" + std::to_string(i), 40, three[i], 1, 1, Numbers{0, 0}));
    for (int i = 0; i < 4; ++i)
        layout.root.Add(Area("TaskPos_4_" + std::to_string(i), 40, four[i], 1, 1, Numbers{0, 0}));
    layout.root.Add(Area("RewardPosition", 420, 70, 1, 1, Numbers{0, 0}));
    layout.root.Add(Area("Panel_RewardHitArea", 500, 140, 160, 140).Set("touchEnabled", true));
    return layout;
}

// A task panel: its timeline unlocks the page (the lock in the corner goes, the backer settles)
// and nods at a tap on a finished task, with the lock still there or not. The info layer over it
// shows the completion.
Layout QuestTaskPanel()
{
    Layout layout{"Scene_VKQ/Layer_VKQ_Panels.csb", Screen("Layout", "VKQ_Panels", "CLVKQTask"), 60, {}, {}};
    layout.root.Set("size", Numbers{260, 110}).Set("anchor", Numbers{0, 0});
    layout.animations = {{"animation_VKQunlock", 0, 20},
                         {"animation_Locked_CompletedOntap", 21, 40},
                         {"animation_Unlocked_CompletedOntap", 41, 60}};
    layout.root.Add(Panel("Btn_Backer", 0, 0, 260, 110, kQuestGrey));
    layout.root.Add(Label("TaskDescriptionText", "", 130, 72, 20));
    layout.root.Add(Label("TaskProgressText", "0/0", 130, 32, 24));
    layout.root.Add(Panel("Image_Glow", 220, 70, 30, 30, kQuestGreen));
    // The task's icon, the picture its record names, once downloaded.
    layout.root.Add(Image("TaskIconImage", 34, 32, 40, 40, Numbers{255, 255, 255})
                        .FilledAtRunTime("the task's icon the quest board loads"));
    layout.root.Add(Panel("Image_Lock", 238, 8, 16, 18, kQuestGold));
    LayoutNode info = Make("ProjectNode", "Layer_VKQ_TaskInfo");
    layout.root.Add(info.Set("file", std::string("Scene_VKQ/Layer_VKQ_TaskInfo.csb")).Set("position", Numbers{0, 0}));
    const auto nod = [](int from) {
        return Track{"Btn_Backer", "scale", {{from, Numbers{1, 1}}, {from + 8, Numbers{1.06, 1.06}}, {from + 19, Numbers{1, 1}}}};
    };
    Track backer{"Btn_Backer", "scale", {{0, Numbers{0.94, 0.94}}, {12, Numbers{1.04, 1.04}}, {20, Numbers{1, 1}}}};
    Track nods = nod(21);
    for (const Keyframe& frame : nod(41).frames) nods.frames.push_back(frame);
    for (const Keyframe& frame : nods.frames) backer.frames.push_back(frame);
    layout.tracks = {backer,
                     Track{"Image_Lock", "visible", {{0, true}, {12, false}, {21, true}, {41, false}}}};
    return layout;
}

// A task's completion: the band over the panel sweeps in green from its left edge with the
// tick, which swells and settles; the last frame is the completed look.
Layout QuestTaskInfo()
{
    Layout layout{"Scene_VKQ/Layer_VKQ_TaskInfo.csb", Make("Node", "VKQ_TaskInfo"), 40, {}, {}};
    layout.root.Set("size", Numbers{260, 110});
    layout.animations = {{"animation_completed", 0, 40}};
    layout.root.Add(Panel("Image_CompletedBand", 0, 0, 260, 14, kQuestGreen).Set("visible", false));
    layout.root.Add(Panel("Image_CompletedTick", 220, 70, 30, 30, kQuestGreen).Set("anchor", Numbers{0.5, 0.5}).Set("visible", false));
    layout.tracks = {Track{"Image_CompletedBand", "visible", {{0, true}}},
                     Track{"Image_CompletedBand", "scale", {{0, Numbers{0.05, 1}}, {30, Numbers{1, 1}}}},
                     Track{"Image_CompletedTick", "visible", {{0, true}}},
                     Track{"Image_CompletedTick", "scale", {{0, Numbers{0.2, 0.2}}, {24, Numbers{1.6, 1.6}}, {40, Numbers{1, 1}}}}};
    return layout;
}

Layout QuestChest()
{
    Layout layout{"Scene_VKQ/Layer_RewardBG.csb", Screen("Layout", "RewardBG", "CLVKQChest"), 180, {}, {}};
    layout.root.Set("size", Numbers{160, 140}).Set("anchor", Numbers{0, 0});
    // The chest to be won bobs; a claimed one swells and settles, the quest's last much more.
    layout.animations = {{"animation_Reward", 0, 60}, {"animation_Reward_ClaimedMid", 61, 120},
                         {"animation_Reward_ClaimedAll", 121, 180}};
    for (const char* picture : {"Image_ChestLocked", "Image_ChestReady", "Image_ChestClaimed"})
        layout.tracks.push_back(Track{picture, "position",
                                      {{0, Numbers{20, 20}}, {30, Numbers{20, 28}}, {60, Numbers{20, 20}},
                                       {61, Numbers{20, 20}}, {120, Numbers{20, 20}}}});
    layout.tracks.push_back(Track{"Image_ChestClaimed", "scale",
                                  {{0, Numbers{1, 1}}, {61, Numbers{1, 1}}, {80, Numbers{1.12, 1.12}}, {120, Numbers{1, 1}},
                                   {121, Numbers{1, 1}}, {150, Numbers{1.3, 1.3}}, {180, Numbers{1, 1}}}});
    layout.root.Add(Panel("Image_ChestLocked", 20, 20, 120, 100, kQuestGrey));
    layout.root.Add(Panel("Image_ChestReady", 20, 20, 120, 100, kQuestGold));
    layout.root.Add(Panel("Image_ChestClaimed", 20, 20, 120, 100, kQuestGreen));
    // The chest's own picture, which the server names, over the look's plate (nothing is drawn
    // until it has arrived).
    layout.root.Add(Image("Image_Chest", 80, 70, 72, 72, Numbers{255, 255, 255})
                        .FilledAtRunTime("the chest's picture the quest board loads"));
    // The chest's tooltip above it (hidden until a tap).
    LayoutNode tip = Make("ProjectNode", "Layer_QuestRewardToolTip");
    layout.root.Add(tip.Set("file", std::string("Scene_VKQ/Layer_QuestRewardToolTip.csb")).Set("position", Numbers{-70, 130}));
    return layout;
}

// A chest's reward tooltip: the reward row over the line of text; the two size boxes give the
// width of one currency item and of one rare-gem item.
Layout QuestRewardToolTip()
{
    Layout layout{"Scene_VKQ/Layer_QuestRewardToolTip.csb",
                  Screen("Layout", "QuestRewardToolTip", "VKQRewardToolTip"),
                  29,
                  {},
                  {}};
    layout.root.Set("size", Numbers{300, 150}).Set("anchor", Numbers{0, 0});
    // The background narrows about its middle for fewer items, the row of items being laid out
    // about the middle too; the line of text wraps inside it.
    layout.root.Add(Panel("Panel_ToolTip_BG", 150, 0, 300, 150, kQuestBack).Set("anchor", Numbers{0.5, 0}));
    layout.root.Add(Area("Panel_RewardContainer", 10, 45, 280, 95, Numbers{0, 0}));
    layout.root.Add(Area("Panel_CurrencySize", -1000, 47, 56, 80));
    layout.root.Add(Area("Panel_RGSize", -1000, 47, 70, 80));
    LayoutNode tips = Label("Text_Tips", "", 150, 25, 15);
    tips.Set("areaSize", Numbers{280, 40}).Set("hAlign", std::string("center"));
    tips.Shows({ScreenTexts::kQuestEarned, ScreenTexts::kQuestCompleteThisArea, ScreenTexts::kQuestCompleteAbove});
    layout.root.Add(std::move(tips));
    // The tip pops up from the chest, overshooting a little, and shrinks back into it.
    layout.animations = {{"animation_Intro", 0, 14}, {"animation_Outro", 15, 29}};
    for (const char* node : {"Panel_ToolTip_BG", "Panel_RewardContainer", "Text_Tips"}) {
        layout.tracks.push_back(Track{node,
                                      "scale",
                                      {{0, Numbers{0.2, 0.2}},
                                       {10, Numbers{1.08, 1.08}},
                                       {14, Numbers{1, 1}},
                                       {15, Numbers{1, 1}},
                                       {29, Numbers{0.2, 0.2}}}});
        layout.tracks.push_back(Track{node, "opacity", {{0, 0.0}, {8, 255.0}, {14, 255.0}, {15, 255.0}, {29, 0.0}}});
    }
    return layout;
}

Layout ChestOpeningPopup()
{
    Layout layout{"Scene_ChestReward/Scene_ChestOpen.csb", Screen("Layout", "ChestOpen", "CSChestOpening"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_ChestReward", 0, 0, 640, 960, Numbers{0, 0, 0}, 200).Set("touchEnabled", true));
    // A tournament chest's rays and crown behind it, shown by their own timelines.
    LayoutNode rays = Sized("Node", "Layer_Rays", 320, 520, 300, 300).Set("visible", false);
    rays.Add(Panel("Layer_Rays_Body", 150, 150, 300, 300, kQuestShine, 70).Set("anchor", Numbers{0.5, 0.5}));
    layout.root.Add(std::move(rays));
    LayoutNode crown = Sized("Node", "Layer_Crown", 320, 660, 90, 60).Set("visible", false);
    crown.Add(Panel("Layer_Crown_Body", 45, 30, 90, 60, kQuestGold).Set("anchor", Numbers{0.5, 0.5}));
    layout.root.Add(std::move(crown));
    // The chest: its picture (which takes the taps; untinted, the tier's chest the opening puts in
    // it, over the gold plate that stands for a chest without one) and the shine its idle look
    // sweeps along its top.
    LayoutNode chest = Panel("Chest", 200, 420, 240, 200, kQuestGold);
    chest.Add(Image("Chest_Container", 120, 100, 240, 200, Numbers{255, 255, 255})
                  .Set("touchEnabled", true)
                  .CoversOnPurpose("the chest and the ground round it both open the chest")
                  .FilledAtRunTime("the tier's chest picture the opening puts in"));
    chest.Add(Panel("Image_ChestShine", 0, 182, 18, 18, kQuestShine, 140));
    layout.root.Add(std::move(chest));
    // The revealed rewards fly from the chest's middle to their rows above it.
    layout.root.Add(Sized("Node", "RewardSpawnPosition", 320, 520, 0, 0));
    layout.root.Add(Area("RewardsPanel", 40, 640, 560, 280, Numbers{0, 0}));
    layout.root.Add(Area("DummyCurrencyReward", -1000, 0, 110, 110, Numbers{0, 0}));
    layout.root.Add(Area("DummyGemReward", -1000, 0, 110, 110, Numbers{0, 0}));
    // The chest stands on the tap text (the popup puts it there).
    layout.root.Add(Label("TapText", "", 320, 390, 26));
    // A tournament chest's header: the cup, the player's place and how many were beaten.
    layout.root.Add(Label("Text_TournamentName", "", 320, 330, 30));
    layout.root.Add(Label("Text_Position", "", 320, 285, 40));
    layout.root.Add(Label("Text_OtherPlayers", "", 320, 240, 22));
    // The chest's own particles (the default art's effects, kept loaded with the menus): a cup's
    // sparkles either side of the crown, and the burst out of the chest as it opens.
    layout.root.Add(Make("Particle", "Particle_1")
                        .Set("file", std::string("Particles/particle_ChestCupSparkles.plist"))
                        .Set("position", Numbers{200, 620}));
    layout.root.Add(Make("Particle", "Particle_2")
                        .Set("file", std::string("Particles/particle_ChestCupSparkles.plist"))
                        .Set("position", Numbers{440, 620}));
    layout.root.Add(Make("Particle", "ParticleChestOpen")
                        .Set("file", std::string("Particles/particle_ChestOpenBurst.plist"))
                        .Set("position", Numbers{320, 560}));
    // The popup's own looks: the tap text beats while it waits for a tap and grows in with the
    // rewards; a tournament chest's header steps play in turn before the chest.
    layout.duration = 240;
    layout.animations = {{"animation_TourInfo", 0, 30},       {"animation_TourRank", 31, 60},
                         {"animationTapToContinue_Tour1", 61, 100}, {"animation_Tour_Outro", 101, 130},
                         {"animation_YouGot", 131, 160},      {"animation_TapToContinue", 161, 200},
                         {"animation_TapToContinue_Tour", 201, 240}};
    layout.tracks = {Track{"TapText", "opacity",
                           {{0, 255.0}, {61, 255.0}, {80, 90.0}, {100, 255.0}, {161, 255.0}, {180, 90.0}, {200, 255.0},
                            {201, 255.0}, {220, 90.0}, {240, 255.0}}},
                     Track{"TapText", "scale", {{0, Numbers{1, 1}}, {131, Numbers{0.4, 0.4}}, {160, Numbers{1, 1}}}}};
    // A contest's chest: its name fades in, then the player's place pops in and the line about
    // the other players follows; the outro fades the three out before the chest is shown, and
    // they stay clear through the chest's own animations.
    const std::vector<Keyframe> fadeOut{{0, 255.0}, {29, 0.0}};
    const std::vector<Look> clear{{"animation_YouGot", {{0, 0.0}}},
                                  {"animation_TapToContinue", {{0, 0.0}}},
                                  {"animation_TapToContinue_Tour", {{0, 0.0}}}};
    const auto tourText = [&](const std::string& node, std::vector<Look> looks) {
        looks.push_back({"animation_Tour_Outro", fadeOut});
        looks.insert(looks.end(), clear.begin(), clear.end());
        layout.tracks.push_back(RangeTrack(layout, node, "opacity", 255.0, looks));
    };
    tourText("Text_TournamentName", {{"animation_TourInfo", {{0, 0.0}, {15, 255.0}}}});
    tourText("Text_Position", {{"animation_TourInfo", {{0, 0.0}}}, {"animation_TourRank", {{0, 0.0}, {10, 255.0}}}});
    tourText("Text_OtherPlayers",
             {{"animation_TourInfo", {{0, 0.0}}}, {"animation_TourRank", {{0, 0.0}, {15, 0.0}, {29, 255.0}}}});
    layout.tracks.push_back(
        RangeTrack(layout, "Text_Position", "scale", Numbers{1, 1},
                   {{"animation_TourRank", {{0, Numbers{0.3, 0.3}}, {18, Numbers{1.2, 1.2}}, {29, Numbers{1, 1}}}}}));
    return layout;
}

// The chest's own timeline, run on the popup's "Chest": the idle shine, the opening's bounce and
// the settling as the first rewards come out.
Layout ChestAnimation()
{
    Layout layout{"Scene_ChestReward/Layer_ChestAnim.csb", Make("Node", "Chest"), 130, {}, {}};
    layout.root.Set("size", Numbers{240, 200});
    layout.animations = {{"animation_ChestIdle", 0, 60}, {"animation_ChestOpen", 61, 100},
                         {"animation_ChestShowFirstBatch", 101, 130}};
    layout.tracks = {Track{"Image_ChestShine", "position", {{0, Numbers{0, 182}}, {60, Numbers{222, 182}}}},
                     Track{"Image_ChestShine", "visible", {{0, true}, {61, false}}},
                     Track{"Chest_Container", "scale",
                           {{0, Numbers{1, 1}}, {61, Numbers{1, 1}}, {80, Numbers{1.2, 1.2}}, {100, Numbers{1, 1}},
                            {130, Numbers{0.9, 0.9}}}},
                     Track{"Chest_Container", "rotation",
                           {{0, 0.0}, {61, 0.0}, {68, -8.0}, {78, 8.0}, {88, -4.0}, {100, 0.0}}}};
    return layout;
}

// The tournament chest's crown (it beats) and rays (they turn: a square's quarter turn loops
// without a seam); each shows its node as it starts.
Layout ChestCrownOrRays(const std::string& file, const std::string& node, const std::string& animation)
{
    Layout layout{file, Make("Node", node), 60, {}, {}};
    layout.animations = {{animation, 0, 60}};
    layout.tracks = {Track{node, "visible", {{0, true}}}};
    if (node == "Layer_Rays")
        layout.tracks.push_back(Track{node + "_Body", "rotation", {{0, 0.0}, {60, 90.0}}});
    else
        layout.tracks.push_back(
            Track{node + "_Body", "scale", {{0, Numbers{1, 1}}, {30, Numbers{1.15, 1.15}}, {60, Numbers{1, 1}}}});
    return layout;
}

// The mascot: its figure and the timeline of its greeting, idle, fidget, walk and the two halves
// of its hammer blow (the figure bobs in each).
Layout QuestMascot()
{
    Layout layout{"Scene_VKQ/Layer_Vantrellian.csb", Screen("Layout", "Vantrellian", "VKQVantrellianUIElement"), 0,
                  {}, {}, {}};
    layout.root.Set("size", Numbers{70, 90}).Set("anchor", Numbers{0.5, 1});
    layout.root.Add(FrameImage("Image_Vantrellian", 0, 0, 70, 90, kQuestMascotFrame).Set("anchor", Numbers{0, 0}));
    const std::pair<const char*, int> kAnimations[] = {{"Idle", 30},    {"Idle2", 60},   {"Idle1", 30},
                                                       {"Down", 30},    {"hitting", 20}, {"hitting2", 20}};
    Track bob{"Image_Vantrellian", "position", {}};
    int frame = 0;
    for (const auto& [name, length] : kAnimations) {
        layout.animations.push_back(Animation{name, frame, frame + length});
        bob.frames.push_back({frame, Numbers{0, 0}});
        bob.frames.push_back({frame + length / 2, Numbers{0, 6}});
        bob.frames.push_back({frame + length, Numbers{0, 0}});
        frame += length;
    }
    layout.duration = frame;
    layout.tracks.push_back(std::move(bob));
    return layout;
}

// The button that brings the mascot back into view: it grows in (intro) and shrinks away (outro).
Layout QuestMascotButton()
{
    Layout layout{"Scene_VKQ/Layer_VantrellianButton.csb",
                  Screen("Layout", "VantrellianButtonLayer", "VKQVantrellianButton"), 30, {}, {}, {}};
    layout.root.Set("size", Numbers{90, 90}).Set("anchor", Numbers{0, 0});
    // The button shows the mascot itself on a plate.
    LayoutNode button = ButtonNode("VantrellianButton", "Text_Vantrellian", "", 45, 45, 90, 90, kQuestGrey);
    button.children.insert(button.children.begin() + 1, FrameImage("Image_ButtonMascot", 45, 45, 56, 72, kQuestMascotFrame));
    layout.root.Add(std::move(button));
    layout.animations = {{"animation_Intro", 0, 15}, {"animation_Outro", 15, 30}};
    layout.tracks.push_back(Track{"VantrellianButton", "scale",
                                  {{0, Numbers{0, 0}}, {15, Numbers{1, 1}}, {16, Numbers{1, 1}}, {30, Numbers{0, 0}}}});
    return layout;
}

Layout QuestIcon()
{
    Layout layout{"Scene_Mainmenu/Layer_VKQ_Icon.csb", Screen("Layout", "VKQ_Icon", "CLVKQIcon"), 0, {}, {}};
    layout.root.Set("size", Numbers{120, 90}).Set("anchor", Numbers{0, 0});
    layout.root.Add(ButtonNode("Btn_VKQ", "Text_VKQ", "QUEST", 60, 45, 120, 90, kQuestMascot));
    layout.root.Add(Panel("Image_CheckMark", 90, 60, 26, 26, kQuestGreen).Set("visible", false));
    // The icon's states: at rest; a task just done (the button beats, looping); a chest waiting
    // (it rocks, looping); the whole quest done (it pops once). Each track rests outside its range.
    const Numbers one{1, 1};
    layout.duration = 93;
    layout.animations = {{"animation_Idle", 0, 10},
                         {"animation_TaskCompleted", 11, 41},
                         {"animation_RewardToBeClaimed", 42, 72},
                         {"animation_AllTaskCompleted", 73, 93}};
    layout.tracks.push_back(
        RangeTrack(layout, "Btn_VKQ", "scale", one,
                   {{"animation_TaskCompleted", {{0, one}, {15, Numbers{1.14, 1.14}}, {30, one}}},
                    {"animation_RewardToBeClaimed", {{0, Numbers{1.06, 1.06}}}},
                    {"animation_AllTaskCompleted", {{0, Numbers{0.6, 0.6}}, {10, Numbers{1.18, 1.18}}, {20, one}}}}));
    layout.tracks.push_back(RangeTrack(layout, "Btn_VKQ", "rotation", 0.0,
                                       {{"animation_RewardToBeClaimed", {{0, 0.0}, {8, -9.0}, {22, 9.0}, {30, 0.0}}}}));
    return layout;
}

// The board's introduction before its first visit: one page and the button that opens the board.
Layout QuestIntro()
{
    Layout layout{"Scene_VKQ/Scene_VKQFTUE.csb", Screen("Layout", "VKQFTUE", "CSVKQFTUE"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kQuestBack));
    layout.root.Add(Label("Text_Title", "KRUSP QUEST", 320, 760, 34));
    layout.root.Add(Label("Text_Intro", "FINISH TASKS, FILL THE PATH, OPEN CHESTS!", 320, 560, 24));
    layout.root.Add(ButtonNode("Button_GetStarted", "Text_GetStarted", "GET STARTED", 320, 260, 300, 90, kQuestGreen));
    return layout;
}

}  // namespace

std::vector<Layout> QuestLayouts()
{
    return {QuestScene(), QuestPage(),         QuestTaskPanel(), QuestTaskInfo(), QuestChest(),
            QuestRewardToolTip(), ChestOpeningPopup(), ChestAnimation(),
            ChestCrownOrRays("Scene_ChestReward/Layer_Crown.csb", "Layer_Crown", "animation_CrownIdle"),
            ChestCrownOrRays("Scene_ChestReward/Layer_rays.csb", "Layer_Rays", "animation_RaysIdle"), QuestIcon(),  QuestMascot(), QuestMascotButton(), QuestIntro()};
}

std::vector<ViewEntry> QuestViews()
{
    return {
        // The quest toasters lead to the board: over the board (or its introduction) they would
        // point where the player already is and cover the board's close button. They wait in
        // their queue until it closes.
        {"VKQScene",
         "Scene_VKQ/Scene_VKQ.csb",
         "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"allowToasters", false}}},
        {"VKQFTUE",
         "Scene_VKQ/Scene_VKQFTUE.csb",
         "CommonState",
         {{"isPopup", true}, {"zDepth", std::string("Near")}, {"allowToasters", false}}},
        {"ChestOpeningSequence",
         "Scene_ChestReward/Scene_ChestOpen.csb",
         "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
    };
}

}  // namespace ScreenLayouts
