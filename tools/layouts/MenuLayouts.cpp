// The menu screens' layouts: the toaster layer, the main menu with its background, top bar and
// currency panel, the results screen, the pause screen, settings with its pages and popups,
// credits, how to play, what's new, social connect and the tutorial pointer. Only node and
// animation names are fixed by the code that binds them; the look is plain coloured panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"
#include "game/screens/common/ScreenTexts.h"

namespace ScreenLayouts {

namespace {

const Numbers kMenuNavy{30, 60, 120};
const Numbers kMenuPlate{40, 90, 170};
const Numbers kMenuGreen{40, 160, 70};
const Numbers kMenuRed{180, 50, 50};
const Numbers kMenuGold{240, 200, 60};
const Numbers kMenuGrey{90, 90, 90};
const Numbers kMenuPink{220, 90, 150};

Layout ToasterScene()
{
    // The banner sits at the top of the screen; its intro slides it down, its outro back up.
    Layout layout{"Scene_Toaster/Scene_Toaster.csb", Screen("Layout", "SceneToaster", "SceneToaster"), 60, {}, {}};
    layout.root.Set("size", Numbers{640, 960});
    LayoutNode banner = Screen("Layout", "FileNode_Toaster", "ToasterView");
    banner.Set("size", Numbers{560, 110}).Set("position", Numbers{40, 960});
    banner.Add(TintedImage("Image_Backer_Pink", 280, 55, 560, 110, kMenuPink));
    banner.Add(TintedImage("Image_Backer_Green", 280, 55, 560, 110, kMenuGreen));
    banner.Add(
        Image("Image_FeatureIcon", 50, 55, 70, 70, kMenuGold).FilledAtRunTime("the feature's icon the toaster loads"));
    banner.Add(
        Image("Image_TaskIcon", 510, 55, 50, 50, kMenuGold).FilledAtRunTime("the task's icon the toaster loads"));
    banner.Add(FrameImage("Image_CheckMark", 510, 85, 30, 30, "Scene_Toaster/CheckMark.png"));
    banner.Add(Label("Text_Header", "", 280, 80, 24));
    banner.Add(Label("Text_Header_CenterAligned", "", 280, 55, 26));
    banner.Add(Label("Text_TaskCount", "", 510, 20, 18));
    LayoutNode progress = Area("Panel_ProgressBar", 280, 35, 360, 24);
    progress.Add(Bar("LoadingBar", 180, 12, 360, 24, kMenuGold));
    progress.Add(Label("Text_LoadingBar", "", 180, 12, 18));
    banner.Add(std::move(progress));
    banner.Add(Area("Panel_Toaster_Progress", 280, 55, 560, 110));
    layout.root.Add(std::move(banner));
    // Idle is the scene with no toaster: the banner waits above the screen (its intro brings it
    // down, where it stays until the outro); the feature icon's beat is never seen then.
    layout.animations = {{"animationToaster_Intro", 0, 10},
                         {"animationToaster_idle", 11, 30},
                         {"animationToaster_Outro", 31, 41},
                         {"animation_Toaster_MissionCompleted", 42, 57},
                         {"animation_Toaster_MissionCompleted_Outro", 58, 73}};
    layout.duration = 73;
    const Numbers up{40, 960}, down{40, 830};
    layout.tracks = {
        RangeTrack(layout, "FileNode_Toaster", "position", up,
                   {{"animationToaster_Intro", {{0, up}, {10, down}}},
                    {"animationToaster_Outro", {{0, down}, {10, up}}},
                    {"animation_Toaster_MissionCompleted", {{0, up}, {15, down}}},
                    {"animation_Toaster_MissionCompleted_Outro", {{0, down}, {15, up}}}}),
        RangeTrack(layout, "Image_FeatureIcon", "scale", Numbers{1, 1},
                   {{"animationToaster_idle", {{0, Numbers{1, 1}}, {10, Numbers{1.15, 1.15}}, {19, Numbers{1, 1}}}}})};
    return layout;
}


// A full-screen screen-class root.
Layout ScreenLayout(const std::string& file, const std::string& name, const std::string& customClass, Numbers colour,
                    double opacity = 255)
{
    // The screen classes are widgets, whose anchor is their centre unless the layout says.
    Layout layout{file, Screen("Layout", name, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0});
    if (opacity > 0) layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, std::move(colour), opacity));
    return layout;
}

// A popup screen class: a dimmed backdrop over the whole screen that takes the touches meant for
// what lies behind it.
Layout PopupLayout(const std::string& file, const std::string& name, const std::string& customClass,
                   double opacity = 150)
{
    Layout layout = ScreenLayout(file, name, customClass, Numbers{0, 0, 0}, opacity);
    layout.root.Set("touchEnabled", true);
    return layout;
}

// A notification badge as the menus embed it.
LayoutNode AlertNode(const std::string& name, double x, double y)
{
    LayoutNode alert = Screen("Layout", name, "CLNotificationAlert");
    alert.Set("size", Numbers{32, 32}).Set("position", Numbers{x, y}).Set("backgroundColor", kMenuRed);
    alert.Set("backgroundOpacity", 255.0);
    alert.Add(Label("Text_Alert", "!", 16, 16, 20));
    return alert;
}

// The padlock a feature button wears at its top right corner while its feature is locked (the
// default assets draw it in the menu pictures), above its label: the widest, ITEM BOX, reaches
// the corner.
const char* const kFeatureLockFrame = "Common/Icon_FeatureLock.png";

LayoutNode FeatureButton(const std::string& name, const std::string& label, double x, double y)
{
    LayoutNode button = ButtonNode(name, "Label", label, x, y, 130, 90, kMenuPlate, 24);
    button.Add(FrameImage("Image_Lock", 116, 76, 21, 28, kFeatureLockFrame));
    return button;
}

// The settings' controls' pictures in the menu picture sheet (the default assets draw them).
const char* const kSliderTrackFrame = "Common/Slider_Track.png";
const char* const kSliderFillFrame = "Common/Slider_Fill.png";
const char* const kSliderThumbFrame = "Common/Slider_Thumb.png";
const char* const kSwitchBoxFrame = "Common/Switch_Box.png";
const char* const kSwitchOnFrame = "Common/Switch_On.png";
const char* const kCurrencyArrowFrame = "Common/CurrencyPanel_Arrow.png";

// A switch: its box, with a green mark inside while it is on.
LayoutNode Check(const std::string& name, double x, double y)
{
    LayoutNode box = Sized("CheckBox", name, x, y, 48, 48);
    box.Set("background", std::string(kSwitchBoxFrame)).Set("cross", std::string(kSwitchOnFrame));
    box.Set("textureType", std::string("frame"));
    return box;
}

// A volume's label, from the left margin of its panel, clear of its slider's thumb at the track's
// left end even when it reads "Sound FX (off)".
LayoutNode VolumeLabel(const char* name, const char* text, double y)
{
    return Label(name, text, 16, y, 22).Set("anchor", Numbers{0, 0.5});
}

// A slider: its track, filled up to the thumb, which follows the finger.
LayoutNode SliderNode(const std::string& name, double x, double y, double width = 300)
{
    LayoutNode slider = Sized("Slider", name, x, y, width, 30);
    slider.Set("bar", std::string(kSliderTrackFrame)).Set("progressBar", std::string(kSliderFillFrame));
    slider.Set("ball", std::string(kSliderThumbFrame)).Set("textureType", std::string("frame"));
    return slider;
}

Layout MainMenu()
{
    Layout layout = ScreenLayout("Scene_Mainmenu/Scene_Mainmenu.csb", "MainMenu", "CSMainMenu", kMenuNavy, 0);
    // Clear of the sale banner under the store button, on its right.
    layout.root.Add(Label("Text_Title", "Vantrelle Krusp", 320, 820, 48));
    LayoutNode pages = Sized("PageView", "PageView_PlayMode", 320, 560, 560, 300);
    LayoutNode leaderboard = Panel("Layer_Leaderboard", 0, 0, 560, 300, Numbers{50, 80, 140});
    leaderboard.Add(Label("Text_LeaderboardTitle", "WEEKLY LEADERBOARD", 280, 275, 28));
    // The weekly leaderboard fills the page below its title.
    LayoutNode weekly = Make("ProjectNode", "FileNode_WeeklyLeaderboard");
    weekly.Set("file", std::string("Scene_Mainmenu/Layer_Leaderboard.csb")).Set("position", Numbers{0, 0});
    leaderboard.Add(std::move(weekly));
    pages.Add(std::move(leaderboard));
    LayoutNode tournament = Panel("Layer_Tournament", 0, 0, 560, 300, Numbers{90, 50, 130});
    // The tournament lobby fills the page.
    LayoutNode lobby = Make("ProjectNode", "FileNode_TournamentLobby");
    lobby.Set("file", std::string("Scene_Mainmenu/Layer_Tournament.csb")).Set("position", Numbers{0, 0});
    tournament.Add(std::move(lobby));
    pages.Add(std::move(tournament));
    layout.root.Add(std::move(pages));
    layout.root.Add(ButtonNode("Btn_Play", "Text_Play", "PLAY", 320, 300, 300, 110, kMenuGreen));
    layout.root.Add(FeatureButton("Btn_Inventory", "ITEM BOX", 90, 130));
    LayoutNode spin = Area("Panel_DailySpin", 240, 130, 140, 100);
    spin.Add(FeatureButton("Btn_DS", "SPIN", 70, 50));
    layout.root.Add(std::move(spin));
    LayoutNode challenge = Area("Panel_DailyChallenge", 400, 130, 140, 100);
    challenge.Add(FrameImage("Image_Glow", 70, 50, 140, 100, "Scene_Mainmenu/DailyChallengeGlow.png"));
    challenge.Add(FeatureButton("Btn_DC", "DAILY", 70, 50));
    challenge.Add(Panel("Panel_Free", 90, 70, 50, 30, kMenuGreen).Add(Label("Text_Free", "FREE", 25, 15, 14)));
    layout.root.Add(std::move(challenge));
    layout.root.Add(FeatureButton("Btn_Events", "EVENTS", 550, 130));
    layout.root.Add(AlertNode("Alert_Itembox", 140, 165));
    layout.root.Add(AlertNode("Alert_DS", 290, 165));
    layout.root.Add(AlertNode("Alert_DC", 450, 165));
    layout.root.Add(AlertNode("Alert_Events", 600, 165));
    // The download arrow (its own layout, Common/Layer_DownloadArrow.csb) in the bottom corner,
    // shown while content downloads.
    LayoutNode download = Make("ProjectNode", "Download_Indicator");
    layout.root.Add(download.Set("file", std::string("Common/Layer_DownloadArrow.csb")).Set("position", Numbers{580, 44}));
    // The game-mode chooser over the pages (its own layout, Scene_Mainmenu/Layer_PlayMode.csb).
    LayoutNode playMode = Make("ProjectNode", "Node_PlayMode");
    layout.root.Add(playMode.Set("file", std::string("Scene_Mainmenu/Layer_PlayMode.csb")).Set("position", Numbers{40, 715}));
    // The quest board's icon (its own layout, Scene_Mainmenu/Layer_VKQ_Icon.csb).
    LayoutNode quest = Make("ProjectNode", "VKQIconNode");
    layout.root.Add(quest.Set("file", std::string("Scene_Mainmenu/Layer_VKQ_Icon.csb")).Set("position", Numbers{515, 712}));
    layout.duration = 20;
    layout.animations = {{"animation_in", 0, 10}, {"animation_out", 10, 20}};
    layout.tracks = {Track{"Text_Title", "opacity", {{0, 0.0}, {10, 255.0}, {20, 0.0}}}};
    return layout;
}

// The top bar, which the background embeds over its top-bar area.
LayoutNode TopBar()
{
    LayoutNode bar = Screen("Layout", "Layer_TopHUD", "CLTopHUD");
    bar.Set("size", Numbers{640, 90}).Set("position", Numbers{0, 0}).Set("anchor", Numbers{0, 0});
    bar.Add(ButtonNode("Btn_Settings", "Text_Settings", "SET", 50, 45, 80, 70, kMenuGrey));
    bar.Add(ButtonNode("Btn_Store", "Text_Store", "STORE", 590, 45, 90, 70, kMenuGold, 24));
    // The free-coins offer, shown while a rewarded ad for free coins is ready: under the settings
    // button, clear of the currency panel that covers the bar's middle.
    bar.Add(ButtonNode("Btn_FreeCoins", "Text_FreeCoins", "FREE", 50, -40, 80, 50, kMenuPink).Set("visible", false));
    // The message center, on the main menu right of PLAY, with the count of unread messages.
    LayoutNode messages = ButtonNode("Btn_Msg", "Text_MessageCenter", "INBOX", 560, -570, 120, 60, kMenuGreen);
    messages.Add(AlertNode("Alert_Msg", 110, 55));
    bar.Add(messages.Set("visible", false));
    // Under the store button, clear of the title: the running sale (its title over its time left)
    // or, with no sale, the free chest; both open the store.
    LayoutNode sale = ButtonNode("Btn_SaleBanner", "Text_SaleBanner", "", 575, -38, 120, 64, kMenuPink);
    sale.Add(Image("SaleBannerBG", 60, 32, 120, 64, kMenuPink).FilledAtRunTime("the sale's downloaded banner"));
    sale.Add(Label("SaleBannerTitleText", "", 60, 42, 16));
    sale.Add(Label("SaleBannerTimerText", "", 60, 10, 14));
    bar.Add(sale.Set("visible", false));
    LayoutNode chest = ButtonNode("FreeChestBanner", "Text_FreeChestBanner", "FREE CHEST", 575, -38, 120, 64,
                                  kMenuGreen, 18);
    chest.Add(Area("FreeChestBannerBG", 60, 32, 120, 64));
    bar.Add(chest.Set("visible", false));
    // The limited-time offer, on the main menu left of PLAY as INBOX is right of it: its name over
    // its time left, and an alert until its store is visited.
    LayoutNode offer = ButtonNode("Btn_LTO", "Text_LTO", "OFFER", 85, -570, 120, 70, kMenuGold, 20);
    offer.Add(Label("LTOTimerText", "", 60, 12, 14));
    offer.Add(AlertNode("Alert_LTO", 96, 50));
    bar.Add(offer.Set("visible", false));
    return bar;
}

Layout Background()
{
    Layout layout = ScreenLayout("Common/Scene_BG.csb", "BG", "CSSceneBackground", Numbers{16, 20, 36});
    // The backdrop picture, shown once the screen has loaded it (untinted).
    layout.root.Add(Sized("ImageView", "Image_BG", 320, 480, 640, 960)
                        .FilledAtRunTime("the backdrop picture the menu frame loads")
                        .Set("visible", false));
    // The leaderboard look's own mark: a pale blue rail down each side of the backdrop. Hidden
    // until a look is in place; the tournament look's purple covers them as it fades in.
    LayoutNode rails = Area("Panel_Leaderboard_BG", 0, 0, 640, 960, Numbers{0, 0});
    rails.Add(Panel("Panel_Rail_Left", 12, 0, 6, 960, Numbers{70, 110, 190}));
    rails.Add(Panel("Panel_Rail_Right", 622, 0, 6, 960, Numbers{70, 110, 190}));
    layout.root.Add(rails.Set("visible", false));
    // The tournament look's purple over the backdrop: clear (the node's opacity) until a
    // tournament look fades it in.
    layout.root.Add(Panel("Panel_Tournament_BG", 0, 0, 640, 960, Numbers{60, 30, 90}).Set("opacity", 0.0));
    LayoutNode top = Panel("Panel_TopHud", 0, 870, 640, 90, Numbers{20, 30, 60});
    top.Add(TopBar());
    layout.root.Add(std::move(top));
    layout.root.Add(TintedImage("Image_OpacityControl", 320, 480, 640, 960, Numbers{0, 0, 0}).Set("opacity", 0.0));
    // The tournament look fades its purple backdrop in and holds it; the leaderboard (regular)
    // look holds the backdrop clear with its rails shown (it is played again at every refresh, so
    // it does not move).
    layout.duration = 43;
    layout.animations = {{"animation_Leaderboard_BG", 0, 10},
                         {"animation_Tournament_BG", 11, 21},
                         {"animation_Tournament_BG_Intro", 22, 32},
                         {"animation_Tournament_BG_Outro", 33, 43}};
    layout.tracks = {RangeTrack(layout, "Panel_Tournament_BG", "opacity", 0.0,
                                {{"animation_Tournament_BG", {{0, 255.0}}},
                                 {"animation_Tournament_BG_Intro", {{0, 0.0}, {10, 255.0}}},
                                 {"animation_Tournament_BG_Outro", {{0, 255.0}, {10, 0.0}}}}),
                     RangeTrack(layout, "Panel_Leaderboard_BG", "visible", false,
                                {{"animation_Leaderboard_BG", {{0, true}}},
                                 {"animation_Tournament_BG_Intro", {{0, true}}},
                                 {"animation_Tournament_BG_Outro", {{0, true}}}})};
    return layout;
}

Layout CurrencyPanel()
{
    // The sliding bar hangs in a clipped area at the top of the screen. Retracted it sits half the
    // area's height up, so only its lower row (coins, gold bars) shows; expanded it slides down
    // to the area's foot and shows the upper row (diamonds, shards) too.
    Layout layout{"Common/Scene_Currency_Panel.csb", Screen("Layout", "CurrencyPanel", "CLCurrencyPanel"), 20, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0});
    LayoutNode top = Area("Panel_TopHud", 0, 780, 640, 180, Numbers{0, 0});
    LayoutNode clip = Area("Panel_CurrencyClip", 130, 0, 380, 180, Numbers{0, 0});
    clip.Set("clipping", true);
    clip.Add(Area("PositionReferenceExpanded", 190, 0, 2, 2));
    clip.Add(Area("PositionReferenceRetracted", 190, 90, 2, 2));
    LayoutNode bar = Panel("CurrencyPanel", 190, 90, 380, 180, Numbers{30, 40, 80});
    bar.Set("anchor", Numbers{0.5, 0});
    const char* const icons[] = {"FileNode_Coins", "FileNode_Chips", "FileNode_Shards", "FileNode_LightSeeds"};
    const char* const texts[] = {"Text_Coin", "Text_Chips", "Text_Shards", "Text_LightSeeds"};
    const char* const adds[] = {"AddCoins", "AddChips", "AddShards", "AddLightSeeds"};
    const char* const tips[] = {"Panel_CoinsToolTip", "Panel_ChipsToolTip", "Panel_ShardsToolTip",
                                "Panel_LightSeedsToolTip"};
    const Numbers colours[] = {kMenuGold, Numbers{230, 230, 240}, Numbers{120, 220, 250}, Numbers{200, 120, 250}};
    for (int i = 0; i < 4; ++i) {
        const double x = i % 2 == 0 ? 0 : 190;
        const double y = i < 2 ? 50 : 135;
        // Each icon is an animated currency icon: its image shows the currency's sprite frame of
        // the menu sheet and grows for a moment as currency arrives.
        LayoutNode icon = Screen("Widget", icons[i], "CLTopHUDAnimatedCurrency");
        icon.Set("size", Numbers{32, 32}).Set("position", Numbers{x + 6, y - 16}).Set("anchor", Numbers{0, 0});
        // A plate of the currency's colour stands in until the sheet's picture is loaded.
        icon.Add(Sized("Layout", "Panel_Plate", 16, 16, 32, 32).Set("backgroundColor", colours[i])
                     .Set("backgroundOpacity", 255.0));
        icon.Add(Image("Image_CurrencyIcon", 16, 16, 32, 32, Numbers{255, 255, 255})
                     .FilledAtRunTime("the currency's icon the currency panel loads"));
        bar.Add(std::move(icon));
        bar.Add(Area(tips[i], x + 70, y, 120, 44));
        // The panel scales its amounts down to about half (more for long ones).
        bar.Add(Label(texts[i], "0", x + 95, y, 48));
        bar.Add(ButtonNode(adds[i], std::string("Text_") + adds[i], "+", x + 167, y, 34, 34, kMenuGreen, 26));
    }
    // The arrow points down while the panel is retracted; opening turns it about (the timeline).
    bar.Add(FrameImage("Arrow", 190, 12, 36, 22, kCurrencyArrowFrame));
    bar.Add(Area("Panel_ArrowTouch", 190, 12, 100, 24));
    clip.Add(std::move(bar));
    top.Add(std::move(clip));
    layout.root.Add(std::move(top));
    layout.root.Add(TintedImage("Image_PhoneMask", 320, 950, 640, 20, Numbers{0, 0, 0}).Set("visible", false));
    layout.animations = {{"animation_CurrencyExpand", 0, 10}, {"animation_CurrencyRetract", 10, 20}};
    layout.tracks = {Track{"Arrow", "rotation", {{0, 0.0}, {10, 180.0}, {11, 180.0}, {20, 0.0}}}};
    return layout;
}

Layout PauseMenu()
{
    Layout layout = PopupLayout("Scene_Pause/Scene_Pause.csb", "PauseMenu", "CSPauseMenu");
    LayoutNode panel = Panel("Panel_Pause", 70, 180, 500, 620, kMenuPlate);
    panel.Add(Label("Text_Paused", "PAUSED", 250, 580, 40));
    // The volumes' labels start at the panel's left margin and the sliders' tracks leave room for
    // the longest, "Sound FX (off)", left of the thumb at its lowest.
    panel.Add(VolumeLabel("MusicLabel", "Music", 500));
    panel.Add(SliderNode("Slider_Music", 345, 500, 280));
    panel.Add(VolumeLabel("SFXLabel", "Sound FX", 440));
    panel.Add(SliderNode("Slider_Sound_FX", 345, 440, 280));
    panel.Add(Label("Text_AutoHints", "Auto Hints", 150, 380, 22));
    panel.Add(Check("Auto_Hints", 260, 380));
    panel.Add(Label("Text_RenewBoosts", "Renew Boosts", 360, 380, 22));
    panel.Add(Check("RenewBoosts", 460, 380));
    panel.Add(ButtonNode("Btn_Resume", "Text_Resume", "RESUME", 250, 290, 300, 80, kMenuGreen));
    panel.Add(ButtonNode("Btn_Restart", "Text_Restart", "RESTART", 130, 190, 200, 70, kMenuGold));
    panel.Add(ButtonNode("Btn_Howtoplay", "Text_Howtoplay", "HOW TO PLAY", 370, 190, 200, 70, kMenuGrey));
    panel.Add(ButtonNode("Btn_MainMenu", "Text_MainMenu", "MAIN MENU", 250, 100, 300, 70, kMenuRed));
    panel.Add(Label("ProductVersion", "", 250, 30, 18));
    layout.root.Add(std::move(panel));
    return layout;
}

// An icon the results screen does not set shows the currency's menu icon (frame).
LayoutNode CurrencyResult(const std::string& name, const std::string& icon, double x, Numbers colour,
                          const std::string& frame = "")
{
    LayoutNode panel = Panel(name, x, 20, 150, 60, Numbers{20, 40, 80});
    panel.Add(frame.empty() ? Image(icon, 30, 30, 40, 40, std::move(colour)) : FrameImage(icon, 30, 30, 40, 40, frame));
    panel.Add(TintedImage("CurrencyBG", 100, 30, 90, 40, Numbers{10, 20, 40}));
    panel.Add(Label("Text_Currency", "0", 100, 30, 24));
    return panel;
}

LayoutNode BoardStatsPage()
{
    LayoutNode page = Screen("Layout", "Layer_BoardStats", "CSGameBoardStats");
    page.Set("size", Numbers{520, 240}).Set("anchor", Numbers{0, 0});
    page.Add(Panel("Panel_StatsBG", 0, 0, 520, 240, Numbers{40, 60, 110}));
    const char* const captions[] = {"Missed matches", "Missed per second", "Special dudu", "Rare gem", "Best multiplier"};
    for (int i = 0; i < 5; ++i) {
        page.Add(Label(std::string("Txt_Caption0") + std::to_string(i + 1), captions[i], 160, 215 - 42 * i, 22));
        page.Add(Label("Txt_Number0" + std::to_string(i + 1) + "_1", "0", 420, 215 - 42 * i, 24));
    }
    return page;
}

Layout GameEnd()
{
    Layout layout = ScreenLayout("Scene_PostGame/Scene_PostGame.csb", "GameEnd", "CSGameEnd", Numbers{0, 0, 0}, 0);
    // The result card, its top along the bottom of the currency panel this screen expands (between
    // the finisher and the star medal, which stand over the card's upper corners): the header, the
    // tournament's name and the score at its top, above the row of the rare gem and the boosts.
    LayoutNode small = Panel("FileNode_PostGame_SmallPanel", 60, 520, 520, 260, kMenuPlate);
    small.Add(Label("Text_NewHighScore", "Your Score", 260, 242, 26));
    small.Add(Label("Text_TournamentName", "", 260, 224, 18));
    small.Add(Label("Text_Score", "0", 260, 200, 36));
    LayoutNode objective = Area("Layer_Objective", 260, 200, 300, 60);
    objective.Add(
        Image("Image_Icon", 30, 30, 40, 40, kMenuGold).FilledAtRunTime("the objective's icon the results load"));
    objective.Add(Label("Text_Score", "0", 170, 30, 36));
    small.Add(std::move(objective));
    small.Add(Particles("Particle_HighScore", 260, 200, kHighScoreSparklesEffect));
    // Its pictures' tops stand under the score's letters, clear of the box the score needs.
    LayoutNode rareGem = Area("Panel_RG", 260, 145, 480, 70);
    // White, as the boosts': the gem's picture shows in its own colours.
    rareGem.Add(Image("RG", 40, 35, 60, 60, Numbers{255, 255, 255})
                    .FilledAtRunTime("the round's rare gem picture the results load"));
    for (int i = 1; i <= 3; ++i) {
        // White: the boost picture it loads shows in its own colours.
        LayoutNode icon = Image("Boost_Icon_0" + std::to_string(i), 120 + 90 * i, 35, 60, 60, Numbers{255, 255, 255})
                              .FilledAtRunTime("the boost's picture the results load");
        // The boost's level, on the picture's foot: small enough for "Max LVL" across it.
        icon.Add(Label("Text_Level_0" + std::to_string(i), "", 30, 10, 14)
                     .Shows({ScreenTexts::BoostLevel(10, false), ScreenTexts::BoostLevel(10, true)}));
        rareGem.Add(std::move(icon));
    }
    small.Add(std::move(rareGem));
    // Between the boosts' level labels and the earned amounts.
    small.Add(Label("Text_Header", "EARNED", 260, 83, 20));
    LayoutNode currencies = Area("Panel_Currencies", 0, 0, 520, 100, Numbers{0, 0});
    currencies.Add(CurrencyResult("Panel_Coins", "CoinIcon", 185, kMenuGold, kCoinIconFrame));
    currencies.Add(
        CurrencyResult("Panel_Shards", "ShardIcon", 185, Numbers{200, 120, 250}, "Common/HUD_Shards_Icon.png"));
    currencies.Add(
        CurrencyResult("Panel_Diamonds", "DiamondIcon", 185, Numbers{120, 220, 250}, "Common/HUD_Chips_Icon.png"));
    small.Add(std::move(currencies));
    LayoutNode share = Area("Panel_BtnShare", 460, 40, 80, 50);
    share.Add(ButtonNode("Button_18", "Text_Share", "SHARE", 40, 25, 80, 50, kMenuGreen, 22));
    small.Add(std::move(share));
    LayoutNode watch = Area("Watch_AD", 460, 100, 100, 50);
    watch.Add(ButtonNode("Btn_Watch_AD", "Text_WatchAd", "x2", 50, 25, 100, 50, kMenuGold));
    small.Add(std::move(watch));
    layout.root.Add(std::move(small));
    // The expanded panel.
    LayoutNode big = Panel("FileNode_PostGame_BigPanel", 40, 60, 560, 440, Numbers{30, 50, 100});
    LayoutNode stats = Sized("PageView", "PageView_Stats", 280, 300, 520, 240);
    stats.Add(BoardStatsPage());
    // The second page holds the rank panel, the third the leaderboard rows around the player's
    // place, both the leaderboard feature's layers.
    LayoutNode rankPage = Panel("Panel_RankPage", 0, 0, 520, 240, Numbers{50, 80, 140});
    LayoutNode rank = Make("ProjectNode", "FileNode_Rank");
    rank.Set("file", std::string("Scene_PostGame/Layer_Rank.csb"))
        .Set("position", Numbers{8, 0})
        .Set("scale", Numbers{0.9, 0.8});
    rankPage.Add(std::move(rank));
    stats.Add(std::move(rankPage));
    LayoutNode leaderboard = Panel("Panel_LBPage", 0, 0, 520, 240, Numbers{50, 80, 140});
    leaderboard.Add(Label("Text_LBHeader", "WEEKLY LEADERBOARD", 260, 222, 22));
    LayoutNode rows = Make("ProjectNode", "FileNode_LB");
    rows.Set("file", std::string("Scene_PostGame/Layer_LeaderboardSwap.csb"))
        .Set("position", Numbers{8, 0})
        .Set("scale", Numbers{0.9, 0.9});
    leaderboard.Add(std::move(rows));
    stats.Add(std::move(leaderboard));
    big.Add(std::move(stats));
    big.Add(ButtonNode("Btn_PlayAgain", "Text_PlayAgain", "PLAY AGAIN", 150, 60, 220, 80, kMenuGreen));
    big.Add(ButtonNode("Btn_Home", "Text_Home", "HOME", 410, 60, 220, 80, kMenuRed));
    big.Add(ButtonNode("Btn_fshare", "Text_fshare", "SHARE", 90, 150, 120, 50, kMenuGrey));
    big.Add(ButtonNode("Btn_TournamentLB", "Text_TournamentLB", "TOURNAMENT", 280, 150, 160, 50, kMenuGrey, 20));
    big.Add(Label("Text_Timer", "", 280, 420, 18));
    // The tournaments' entry-cost layer where PLAY AGAIN stands (hidden after a tournament round).
    LayoutNode tourCost = Make("ProjectNode", "Layer_TournamentCost");
    tourCost.Set("file", std::string("Tournament_Common/Layer_TournamentCost.csb")).Set("position", Numbers{150, 70});
    big.Add(std::move(tourCost));
    layout.root.Add(std::move(big));
    layout.root.Add(
        Sized("ImageView", "Star_Medal", 560, 800, 80, 80).FilledAtRunTime("the score tier's medal the results load"));
    layout.root.Add(Label("Text_StarMedal", "", 560, 800, 22));
    layout.root.Add(Image("Finisher", 80, 800, 80, 80, Numbers{255, 255, 255})
                        .FilledAtRunTime("the finisher's picture the results load"));
    for (int i = 1; i <= 3; ++i) {
        layout.root.Add(
            TintedImage("Image_LevelBacker_" + std::to_string(i), 0, 0, 1, 1, kMenuGrey).Set("visible", false));
        layout.root.Add(FrameImage("Image_Page" + std::to_string(i) + "Dot", 290 + 30 * (i - 2), 40, 14, 14,
                                   "Common/Page_Dots.png"));
    }
    // Hidden until the screen celebrates a new best (no timeline drives it: one would hide it
    // again on its next frame).
    LayoutNode celebration = Area("Panel_Celebrations", 320, 480, 640, 960).Set("visible", false);
    celebration.Add(Particles("Particle_1", 200, 700, kConfettiPinkEffect));
    celebration.Add(Particles("Particle_2", 440, 700, kConfettiBlueEffect));
    layout.root.Add(std::move(celebration));
    // The tournament error layer over the leaderboard (the leaderboard feature's layer).
    LayoutNode tourError = Make("ProjectNode", "Layer_TournamentError");
    tourError.Set("file", std::string("Tournament_Common/Layer_TournamentError.csb")).Set("position", Numbers{50, 140});
    layout.root.Add(std::move(tourError));
    // The reveal: the round's finisher and star medal pop in, then the card drops in, fading in,
    // then the big panel rises from below.
    layout.duration = 50;
    layout.animations = {{"animation_PostGame_Intro", 0, 14},
                         {"animation_PostGameSmallPanel", 15, 29},
                         {"animation_PostGameExpand", 30, 50}};
    // The intro tells the screen when to celebrate a new best (or to sound the plain results).
    layout.events = {{10, "PlayConfetti"}};
    const Numbers one{1, 1};
    const std::vector<Keyframe> popIn{{0, Numbers{0.2, 0.2}}, {9, Numbers{1.15, 1.15}}, {14, one}};
    layout.tracks = {
        RangeTrack(layout, "Finisher", "scale", one, {{"animation_PostGame_Intro", popIn}}),
        RangeTrack(layout, "Star_Medal", "scale", one, {{"animation_PostGame_Intro", popIn}}),
        RangeTrack(
            layout, "FileNode_PostGame_SmallPanel", "opacity", 255.0,
            {{"animation_PostGame_Intro", {{0, 0.0}}}, {"animation_PostGameSmallPanel", {{0, 0.0}, {14, 255.0}}}}),
        RangeTrack(layout, "FileNode_PostGame_SmallPanel", "position", Numbers{60, 520},
                   {{"animation_PostGameSmallPanel", {{0, Numbers{60, 620}}, {14, Numbers{60, 520}}}}}),
        RangeTrack(layout, "FileNode_PostGame_BigPanel", "visible", true,
                   {{"animation_PostGame_Intro", {{0, false}}}, {"animation_PostGameSmallPanel", {{0, false}}}}),
        RangeTrack(layout, "FileNode_PostGame_BigPanel", "position", Numbers{40, 60},
                   {{"animation_PostGame_Intro", {{0, Numbers{40, -440}}}},
                    {"animation_PostGameSmallPanel", {{0, Numbers{40, -440}}}},
                    {"animation_PostGameExpand", {{0, Numbers{40, -440}}, {20, Numbers{40, 60}}}}}),
        Track{"FileNode_PostGame_SmallPanel", "visible", {{0, true}}}};
    return layout;
}

Layout Credits()
{
    Layout layout = PopupLayout("Scene_Options/Scene_Credits.csb", "Credits", "CSCredits", 200);
    LayoutNode view = Make("ScrollView", "ScrollView_Credits");
    view.Set("size", Numbers{500, 700}).Set("position", Numbers{70, 140}).Set("direction", std::string("vertical"));
    view.Set("innerSize", Numbers{500, 1800});
    const char* const lines[] = {"VANTRELLE KRUSP", "Design", "Engineering", "Art", "Sound", "Testing", "Thanks"};
    for (int i = 0; i < 7; ++i) view.Add(Label(std::string("Text_Credit") + std::to_string(i), lines[i], 250, 1700 - 250 * i, 30));
    layout.root.Add(std::move(view));
    layout.root.Add(ButtonNode("Button_Close", "Text_Close", "CLOSE", 320, 80, 200, 70, kMenuRed));
    return layout;
}

// "Common/Layer_HowToPlay.csb": the instruction pages' layer, embedded by the how-to-play and
// what's-new screens as "FileNode_HowToPlay". Its pages are pictures of a sprite sheet, shown in
// the recycling list; its timeline brings the content in, holds it and takes it out.
Layout HowToPlayLayer()
{
    Layout layout{"Common/Layer_HowToPlay.csb", Screen("Layout", "FileNode_HowToPlay", "CLHowToPlay"), 22, {}, {}};
    layout.root.Set("size", Numbers{540, 700}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_Scrim", -50, -130, 640, 960, Numbers{0, 0, 0}, 160).Set("visible", false));
    LayoutNode content = Area("Panel_Content", 270, 350, 540, 700);
    content.Add(Panel("Panel_HowToPlayBG", 0, 0, 540, 700, kMenuPlate));
    content.Add(Label("Title", "HOW TO PLAY", 270, 650, 34));
    LayoutNode list = Screen("ScrollView", "ScrollView_HowToPlay_extended", "UIScrollViewExtended");
    list.Set("size", Numbers{480, 500}).Set("position", Numbers{30, 110}).Set("direction", std::string("vertical"));
    content.Add(std::move(list.Set("innerSize", Numbers{480, 500})));
    content.Add(Sized("ImageView", "Image_Element_Dummy", 270, 360, 480, 300)
                    .FilledAtRunTime("the page's picture: a template the how-to-play pages copy")
                    .Set("visible", false));
    content.Add(ButtonNode("Button_Close", "Text_Close", "CLOSE", 270, 55, 200, 70, kMenuRed));
    content.Add(ButtonNode("Button_LearnMore", "Text_LearnMore", "LEARN MORE", 430, 55, 160, 60, kMenuGrey, 22)
                    .Set("visible", false));
    layout.root.Add(std::move(content));
    layout.animations = {{"animation_HTPIntro", 0, 10}, {"animation_Stay", 10, 11}, {"animation_HTPOutro", 11, 21}};
    layout.tracks = {Track{"Panel_Content", "scale",
                           {{0, Numbers{0.6, 0.6}}, {10, Numbers{1, 1}}, {11, Numbers{1, 1}}, {21, Numbers{0.6, 0.6}}}}};
    return layout;
}

Layout HowToPlay(const std::string& file, const std::string& name, const std::string& customClass)
{
    Layout layout = PopupLayout(file, name, customClass);
    layout.root.Add(Make("ProjectNode", "FileNode_HowToPlay")
                        .Set("file", std::string("Common/Layer_HowToPlay.csb"))
                        .Set("position", Numbers{50, 130}));
    return layout;
}

Layout SocialConnect()
{
    Layout layout = PopupLayout("Scene_FBConnect/Scene_FBConnect.csb", "FBConnect", "CSFacebookConnect");
    LayoutNode panel = Panel("Panel_Connect", 70, 330, 500, 300, kMenuPlate);
    LayoutNode text = Label("Text_Connect", "Connect to play with your friends!", 250, 210, 28);
    text.Set("areaSize", Numbers{440, 0}).Set("hAlign", std::string("center"));
    panel.Add(std::move(text));
    panel.Add(ButtonNode("Button_Login", "Text_Login", "CONNECT", 140, 70, 200, 70, kMenuGreen));
    panel.Add(ButtonNode("Button_NoThanks", "Text_NoThanks", "NO THANKS", 360, 70, 200, 70, kMenuGrey));
    layout.root.Add(std::move(panel));
    return layout;
}

Layout TipHand()
{
    Layout layout{"Scene_FTUE/Layer_TipHand.csb", Screen("Layout", "TipHand", "CLTipHand"), 50, {}, {}};
    layout.root.Set("size", Numbers{120, 120}).Set("anchor", Numbers{0.5, 0.5});
    const char* const panels[] = {"Panel_LeftToRight", "Panel_RightToLeft", "Panel_TopToBottom", "Panel_BottomToTop",
                                  "Panel_Tap"};
    // Each motion's panel carries the hand's picture; the panel alone moves.
    for (const char* panel : panels)
        layout.root.Add(Area(panel, 30, 30, 60, 60, Numbers{0, 0}).Set("visible", false).Add(FrameImage("Image_Hand", 30, 30, 60, 60, kTipHandFrame)));
    layout.root.Add(Panel("Panel_6", 0, 0, 10, 10, kMenuGrey));
    layout.animations = {{"animation_LeftToRight", 0, 10}, {"animation_RightToLeft", 10, 20},
                         {"animation_TopToBottom", 20, 30}, {"animation_BottomToTop", 30, 40}, {"animation_Tap", 40, 50}};
    layout.tracks = {Track{"Panel_LeftToRight", "position", {{0, Numbers{0, 30}}, {10, Numbers{60, 30}}}},
                     Track{"Panel_RightToLeft", "position", {{10, Numbers{60, 30}}, {20, Numbers{0, 30}}}},
                     Track{"Panel_TopToBottom", "position", {{20, Numbers{30, 60}}, {30, Numbers{30, 0}}}},
                     Track{"Panel_BottomToTop", "position", {{30, Numbers{30, 0}}, {40, Numbers{30, 60}}}},
                     Track{"Panel_Tap", "scale", {{40, Numbers{1, 1}}, {45, Numbers{0.8, 0.8}}, {50, Numbers{1, 1}}}}};
    return layout;
}

Layout Arrow()
{
    Layout layout{"Scene_FTUE/Layer_Arrow.csb", Screen("Layout", "Arrow", "CLArrow"), 20, {}, {}};
    layout.root.Set("size", Numbers{40, 60});
    layout.root.Add(Area("Panel_Arrow", 0, 0, 40, 60, Numbers{0, 0}).Add(FrameImage("Image_Arrow", 20, 30, 40, 60, kLessonArrowFrame)));
    layout.animations = {{"animation_BottomToTop", 0, 20}};
    layout.tracks = {Track{"Panel_Arrow", "position", {{0, Numbers{0, 0}}, {10, Numbers{0, -10}}, {20, Numbers{0, 0}}}}};
    return layout;
}

LayoutNode Entry(const std::string& name, const std::string& label, double y)
{
    return ButtonNode(name, "Text" + name.substr(3), label, 240, y, 400, 54, kMenuPlate);
}

LayoutNode SwitchRow(const std::string& box, const std::string& label, double y)
{
    LayoutNode row = Area("Row_" + box, 240, y, 400, 50);
    row.Add(Label("Text_" + box, label, 120, 25, 24));
    row.Add(Check(box, 340, 25));
    return row;
}

LayoutNode ConsentEntry(const std::string& name, const std::string& label, double y)
{
    LayoutNode entry = Entry(name, label, y);
    entry.Add(Label("LABEL_ON", "ON", 360, 27, 20).Set("textColor", Numbers{120, 240, 120, 255}));
    entry.Add(Label("LABEL_OFF", "OFF", 360, 27, 20).Set("textColor", Numbers{240, 120, 120, 255}));
    return entry;
}

LayoutNode SettingsPage(const std::string& page, const std::string& inner)
{
    LayoutNode holder = Make("Layout", page);
    holder.Set("size", Numbers{480, 600});
    LayoutNode content = Make("Layout", inner);
    content.Set("size", Numbers{480, 600});
    holder.Add(std::move(content));
    return holder;
}

Layout Settings()
{
    Layout layout = PopupLayout("Scene_Options/Scene_Options.csb", "SettingsMenu", "CSSettingsMenu");
    layout.root.Add(Panel("Panel_Frame", 60, 100, 520, 780, Numbers{30, 50, 100}));
    // The screen's own close comes before the pages' closes in the search by name.
    // Below the pages, clear of them.
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "CLOSE", 320, 140, 200, 70, kMenuRed));
    LayoutNode tabs = Area("ButtonPanel", 320, 820, 480, 70);
    // The chosen tab grows to 1.2 times its size: 136 wide, it still clears its neighbours 160 away.
    tabs.Add(ButtonNode("Btn_Settings", "Text_TabSettings", "SETTINGS", 80, 35, 136, 60, kMenuGold, 24));
    tabs.Add(ButtonNode("Btn_Help", "Text_TabHelp", "HELP", 240, 35, 136, 60, kMenuGold, 24));
    tabs.Add(ButtonNode("Btn_MainLegal", "Text_TabLegal", "LEGAL", 400, 35, 136, 60, kMenuGold, 24));
    layout.root.Add(std::move(tabs));

    LayoutNode settings = SettingsPage("FileNode_Settings", "Settings");
    LayoutNode& s = settings.children.back();
    // As on the pause screen: the sliders' tracks leave room for the longest label left of the
    // thumb at its lowest, and for the whole thumb inside the page at its highest.
    s.Add(VolumeLabel("Txt_Music", "Music", 560));
    s.Add(SliderNode("Slider_Music", 330, 560, 260));
    s.Add(VolumeLabel("Txt_Sfx", "Sound FX", 500));
    s.Add(SliderNode("Slider_Sound_FX", 330, 500, 260));
    s.Add(SwitchRow("CheckBox_Auto_Hints", "Auto Hints", 440));
    s.Add(SwitchRow("CheckBox_RenewBoosts", "Renew Boosts", 385));
    s.Add(SwitchRow("CheckBox_Toasters", "Toasters", 330));
    s.Add(SwitchRow("CheckBox_Notifications", "Notifications", 275));
    s.Add(Entry("Btn_Howtoplay", "HOW TO PLAY", 200));
    // The last row: brightness on the left, the social login or log-out on the right (the screen
    // shows the one that applies). The other store's copies, Sign in with Apple and Game Center
    // are hidden copies of the row's right half.
    s.Add(ButtonNode("Btn_Login", "Text_Login", "LOG IN", 350, 130, 190, 54, kMenuPlate).Set("visible", false));
    s.Add(ButtonNode("Btn_Logout", "Text_Logout", "LOG OUT", 350, 130, 190, 54, kMenuPlate).Set("visible", false));
    for (const char* hidden : {"Btn_Login_Android", "Btn_Logout_Android", "Btn_Login_Apple", "Btn_GC"})
        s.Add(ButtonNode(hidden, "Text" + std::string(hidden).substr(3), "", 350, 130, 190, 54, kMenuPlate).Set("visible", false));
    // Shown by the screen when the brightness popup is there.
    s.Add(ButtonNode("Btn_Game_Brightness", "Text_Game_Brightness", "BRIGHTNESS", 130, 130, 190, 54, kMenuPlate)
              .Set("visible", false));
    s.Add(Label("Txt_ProductVersion", "", 240, 70, 18));

    LayoutNode help = SettingsPage("FileNode_Help", "Help");
    LayoutNode& h = help.children.back();
    h.Add(ButtonNode("Btn_Close", "Text_HelpClose", "X", 460, 576, 36, 36, kMenuRed, 22));
    // The support id is 43 characters long: at this size it stays inside its page.
    h.Add(Label("Text_PlayerID", "", 240, 540, 16));
    h.Add(Label("Txt_Player_ID_Footer", "Tap the ID to copy it.", 240, 505, 18));
    h.Add(Entry("Btn_Support", "SUPPORT", 430));
    h.Add(Entry("Btn_Tutorial", "TUTORIAL", 360));
    h.Add(Entry("Btn_Review", "REVIEW", 290));
    h.Add(Entry("Btn_Fanpage", "FAN PAGE", 220));
    h.Add(Entry("Btn_Credits", "CREDITS", 150));

    LayoutNode legal = SettingsPage("FileNode_Legal", "Legal");
    LayoutNode& l = legal.children.back();
    // The pages' X stands in their top right corners, clear of the first entry beside it.
    l.Add(ButtonNode("Btn_Close", "Text_LegalClose", "X", 460, 576, 36, 36, kMenuRed, 22));
    l.Add(Entry("Btn_Legal", "LEGAL NOTES", 540));
    l.Add(Entry("Btn_EULA", "TERMS OF USE", 480));
    l.Add(Entry("Btn_Privacy", "PRIVACY", 420));
    l.Add(ConsentEntry("Btn_UsageSharing", "USAGE SHARING", 350));
    l.Add(ConsentEntry("Btn_QZInGameTargetedAds", "TARGETED ADS", 280));
    l.Add(ConsentEntry("Btn_ThirdPartyTargetedAds", "PARTNER ADS", 210));
    l.Add(Entry("Btn_DeleteMyAccount", "DELETE MY ACCOUNT", 140));
    l.Add(Entry("Btn_Impressum", "IMPRESSUM", 70));

    LayoutNode pager = Sized("PageView", "PageView_Tabs", 320, 480, 480, 600);
    pager.Add(std::move(settings));
    pager.Add(std::move(help));
    pager.Add(std::move(legal));
    layout.root.Add(std::move(pager));
    return layout;
}

Layout DeleteAccount()
{
    Layout layout =
        PopupLayout("Scene_Options/Scene_DeleteMyAccount.csb", "DeleteMyAccountPopup", "CSDeleteMyAccountPopup");
    LayoutNode panel = Panel("Panel_Delete", 70, 300, 500, 360, kMenuPlate);
    LayoutNode text = Label("Text_Question", "Delete your account? Your progress and purchases will be lost.", 250, 270, 26);
    text.Set("areaSize", Numbers{440, 0}).Set("hAlign", std::string("center"));
    panel.Add(std::move(text));
    panel.Add(ButtonNode("Button_Delete", "Text_Delete", "DELETE", 140, 140, 200, 70, kMenuRed));
    panel.Add(ButtonNode("Button_Cancel", "Text_Cancel", "CANCEL", 360, 140, 200, 70, kMenuGrey));
    panel.Add(ButtonNode("Button_MoreDetails", "Text_MoreDetails", "MORE DETAILS", 250, 50, 300, 50, kMenuGrey));
    layout.root.Add(std::move(panel));
    return layout;
}

// A consent popup: the question, On and Off, Close, and for usage sharing the policy link.
Layout ConsentPopup(const std::string& file, const std::string& name, const std::string& customClass,
                    const std::string& question, bool policyLink)
{
    Layout layout = PopupLayout(file, name, customClass);
    LayoutNode panel = Panel("Panel_Consent", 70, 300, 500, 380, kMenuPlate);
    // The question wraps clear of the X in the panel's top right corner.
    LayoutNode text = Label("Text_Question", question, 240, 290, 24);
    text.Set("areaSize", Numbers{400, 0}).Set("hAlign", std::string("center"));
    panel.Add(std::move(text));
    panel.Add(ButtonNode("Button_On", "Text_On", "ON", 140, 180, 180, 70, kMenuGreen));
    panel.Add(ButtonNode("Button_Off", "Text_Off", "OFF", 360, 180, 180, 70, kMenuRed));
    if (policyLink)
        panel.Add(ButtonNode("Button_PrivacyCookiePolicy", "Text_Policy", "PRIVACY & COOKIE POLICY", 250, 90, 380, 44,
                             kMenuGrey));
    panel.Add(ButtonNode("Button_Close", "Text_Close", "X", 470, 350, 50, 50, kMenuRed));
    layout.root.Add(std::move(panel));
    return layout;
}

// The month and year of birth: each with a step back and a step on, Confirm and Not now. The
// panel's middle, between the year and the two answers, holds no button.
Layout BirthMonth()
{
    Layout layout = PopupLayout("Scene_Options/Scene_BirthMonth.csb", "BirthMonthPopup", "CSBirthMonthPopup");
    LayoutNode panel = Panel("Panel_BirthMonth", 70, 260, 500, 440, kMenuPlate);
    panel.Add(Label("Text_Title", "When were you born?", 250, 400, 30));
    // Two wheels, the year's and the month's, each five rows of 50 seen at once, the chosen row in
    // the lighter band across their middle; their rows are the picker's to fill.
    const auto wheel = [&panel](const std::string& what, double x) {
        LayoutNode node = Panel("Panel_" + what + "Wheel", x, 120, 190, 250, Numbers{25, 55, 110});
        node.Add(Panel("Panel_" + what + "Band", 0, 100, 190, 50, Numbers{70, 120, 200}));
        for (int slot = 0; slot < 5; ++slot)
            node.Add(Label("Text_" + what + "Row" + std::to_string(slot), "", 95, 225 - 50 * slot, 30));
        panel.Add(std::move(node));
    };
    wheel("Year", 50);
    wheel("Month", 260);
    panel.Add(ButtonNode("Button_Confirm", "Text_Confirm", "CONFIRM", 140, 60, 180, 70, kMenuGreen));
    panel.Add(ButtonNode("Button_NotNow", "Text_NotNow", "NOT NOW", 360, 60, 180, 70, kMenuGrey));
    layout.root.Add(std::move(panel));
    return layout;
}

Layout GameBrightness()
{
    Layout layout = PopupLayout("Scene_Options/Scene_GameBrightness.csb", "GameBrightness", "CSGameBrightness");
    LayoutNode panel = Panel("Panel_Brightness", 70, 240, 500, 480, kMenuPlate);
    panel.Add(Label("Text_Title", "BRIGHTNESS", 250, 440, 32));
    // The preview: the menu background over black, as dark as the slider makes it.
    panel.Add(Panel("Panel_PreviewBack", 50, 170, 400, 230, Numbers{0, 0, 0}));
    panel.Add(Image("gameBG", 250, 285, 400, 230, Numbers{90, 140, 220})
                  .FilledAtRunTime("the picture of a round the brightness preview loads"));
    panel.Add(SliderNode("Slider_Bright", 250, 120));
    panel.Add(ButtonNode("Btn_Save", "Text_Save", "SAVE", 250, 45, 200, 60, kMenuGreen));
    layout.root.Add(std::move(panel));
    return layout;
}

Layout PostDeletion()
{
    Layout layout =
        PopupLayout("Scene_Options/Scene_PostDeletion.csb", "PostDeletionPopup", "CSPostDeletionPopup", 200);
    LayoutNode panel = Panel("Panel_PostDeletion", 70, 300, 500, 360, kMenuPlate);
    panel.Add(Label("TitleText", "", 250, 310, 32));
    LayoutNode text = Label("DescriptionText", "", 250, 180, 22);
    text.Set("areaSize", Numbers{440, 0}).Set("hAlign", std::string("center"));
    panel.Add(std::move(text));
    panel.Add(ButtonNode("Btn_OK", "Text_OK", "OK", 250, 50, 160, 60, kMenuGreen));
    layout.root.Add(std::move(panel));
    return layout;
}

} // namespace

std::vector<Layout> MenuLayouts()
{
    return {ToasterScene(),
            MainMenu(),
            Background(),
            CurrencyPanel(),
            PauseMenu(),
            GameEnd(),
            Credits(),
            HowToPlayLayer(),
            HowToPlay("Scene_HowToPlay/Scene_HowToPlay.csb", "HowToPlay", "CSHowToPlay"),
            HowToPlay("Scene_HowToPlay/Scene_WhatsNew.csb", "whatsNew", "CSWhatsNew"),
            SocialConnect(),
            Settings(),
            DeleteAccount(),
            PostDeletion(),
            ConsentPopup("Scene_Options/Scene_UsageSharingConsent.csb", "UsageSharingConsentPopup",
                         "CSUsageSharingConsentPopup", "Share usage data to help us improve the game?", true),
            ConsentPopup("Scene_Options/Scene_TargetedAdsConsent.csb", "QZTargetedAdsConsentPopup",
                         "CSQZTargetedAdConsentPopup", "Show ads that match your interests?", false),
            GameBrightness(),
            BirthMonth(),
            TipHand(),
            Arrow()};
}

std::vector<ViewEntry> MenuViews()
{
    return {
        {"SceneToaster", "Scene_Toaster/Scene_Toaster.csb", "CommonState",
         {{"zDepth", std::string("Nearest")}, {"unloadOnClose", false}}},
        {"BG", "Common/Scene_BG.csb", "CommonState", {{"zDepth", std::string("Farthest")}}},
        {"CurrencyPanel", "Common/Scene_Currency_Panel.csb", "CommonState", {{"zDepth", std::string("Near")}}},
        {"MainMenu", "Scene_Mainmenu/Scene_Mainmenu.csb", "MenuState",
         {{"animIN", std::string("animation_in")}, {"animOUT", std::string("animation_out")}, {"hasBG", true},
          {"showCurrencyPanel", true}, {"preloadView", true}}},
        {"GameEnd", "Scene_PostGame/Scene_PostGame.csb", "MenuState",
         {{"hasBG", true}, {"hideTopHUD", true}, {"showCurrencyPanel", true}}},
        // Popups over a round or a popup: shown at once, in front of the popup that opened them.
        {"PauseMenu", "Scene_Pause/Scene_Pause.csb", "CommonState", {{"isPopup", true}, {"zDepth", std::string("Near")}}},
        {"HowToPlay", "Scene_HowToPlay/Scene_HowToPlay.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"whatsNew", "Scene_HowToPlay/Scene_WhatsNew.csb", "CommonState", {{"isPopup", true}, {"zDepth", std::string("Near")}}},
        {"Credits", "Scene_Options/Scene_Credits.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"SettingsMenu", "Scene_Options/Scene_Options.csb", "CommonState", {{"isPopup", true}, {"zDepth", std::string("Near")}}},
        {"DeleteMyAccountPopup", "Scene_Options/Scene_DeleteMyAccount.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        // The deletion's outcome, in front of the settings the deletion was asked from.
        {"PostDeletionPopup", "Scene_Options/Scene_PostDeletion.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"UsageSharingConsentPopup", "Scene_Options/Scene_UsageSharingConsent.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"QZTargetedAdsConsentPopup", "Scene_Options/Scene_TargetedAdsConsent.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"BirthMonthPopup", "Scene_Options/Scene_BirthMonth.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Near")}}},
        {"GameBrightness", "Scene_Options/Scene_GameBrightness.csb", "CommonState",
         {{"isPopup", true}, {"isPriorityPopup", true}, {"zDepth", std::string("Nearer")}}},
        {"FBConnect", "Scene_FBConnect/Scene_FBConnect.csb", "CommonState", {{"isPopup", true}, {"zDepth", std::string("Near")}}},
    };
}

} // namespace ScreenLayouts
