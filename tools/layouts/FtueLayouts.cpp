// The tutorial's layouts: the overlay of the view "ftue" (scrim, post-scrim, the container of the
// highlighted copies, the message box with its four buttons, the skip button and the information
// panel) and the welcome screen of the view "TutorialView" with its four buttons. Only node names
// bind; the look is plain panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

namespace {

const Numbers kFtueScrim{0, 0, 0};
const Numbers kFtueBox{250, 245, 230};
const Numbers kFtueButton{60, 150, 80};
const Numbers kFtueGrey{110, 110, 120};
const Numbers kWelcomeBack{30, 50, 90};

// The light stripe that sweeps across a message-box button; the sheen timeline moves it. It is the
// plain tile tinted white: an image view without a picture draws nothing.
LayoutNode SheenStripe()
{
    return TintedImage("Image_Sheen", -30, 25, 30, 70, Numbers{255, 255, 255})
        .Set("opacity", 0.0)
        .Set("rotation", 20.0);
}

// "Scene_FTUE/Layer_Sheen.csb": the sheen's timeline, run on a button's "LayerSheen" node; its
// track moves that node's stripe from the left edge past the right one, then rests.
Layout Sheen()
{
    Layout layout{"Scene_FTUE/Layer_Sheen.csb", Area("LayerSheen", 80, 25, 160, 50), 60, {}, {}};
    layout.root.Add(SheenStripe());
    layout.animations = {{"animation_Sheen", 0, 60}};
    layout.tracks = {Track{"Image_Sheen", "position", {{0, Numbers{-30, 25}}, {24, Numbers{190, 25}}, {60, Numbers{190, 25}}}},
                     Track{"Image_Sheen", "opacity", {{0, 0.0}, {6, 150.0}, {20, 150.0}, {24, 0.0}, {60, 0.0}}}};
    return layout;
}

Layout FtueOverlay()
{
    Layout layout{"Scene_FTUE/Scene_FTUE.csb", Screen("Layout", "FTUE", "CSFTUEScene"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0});
    // The scrims are plain panels: an image without a picture draws nothing.
    layout.root.Add(Panel("Image_Scrim", 0, 0, 640, 960, kFtueScrim));
    layout.root.Add(Panel("Image_Post_Scrim", 0, 0, 640, 960, kFtueScrim, 60));
    layout.root.Add(Area("Panel_WidgetContainer", 0, 0, 640, 960, Numbers{0, 0}));
    LayoutNode box = Panel("Panel_MessageBox", 20, 400, 600, 170, kFtueBox);
    LayoutNode background = TintedImage("Image_MessageBoxBG", 300, 85, 600, 170, kFtueBox);
    LayoutNode text = Label("Text_FTUEMessage", "", 300, 100, 24).Set("color", Numbers{30, 30, 40});
    background.Add(std::move(text));
    box.Add(std::move(background));
    const char* buttons[] = {"Button_Play", "Button_Check", "Button_Next", "Button_Claim"};
    const char* labels[] = {"PLAY", "OK", "NEXT", "CLAIM"};
    for (int i = 0; i < 4; ++i) {
        LayoutNode button = ButtonNode(buttons[i], std::string("Text_") + buttons[i], labels[i], 300, 30, 160, 50, kFtueButton);
        LayoutNode sheen = Area("LayerSheen", 80, 25, 160, 50);
        sheen.Add(SheenStripe());
        button.Add(std::move(sheen.Set("clipping", true)));
        box.Add(std::move(button.Set("visible", false)));
    }
    layout.root.Add(std::move(box));
    layout.root.Add(ButtonNode("Skip_FTUE", "Text_Skip", "SKIP", 560, 920, 120, 50, kFtueGrey));
    LayoutNode info = Panel("Panel_Info", 120, 300, 400, 260, kFtueBox);
    info.Add(Image("Image_Item", 200, 190, 90, 90, kFtueButton).FilledAtRunTime("the item's icon the lesson loads"));
    info.Add(Label("Text_Header", "", 200, 120, 26).Set("color", Numbers{30, 30, 40}));
    info.Add(Label("Text_Description", "", 200, 60, 20).Set("color", Numbers{30, 30, 40}));
    layout.root.Add(std::move(info));
    // The box comes in ("animation_Intro"), then the button of its kind pops ("animation_Play",
    // "_Check", "_Next", "_Reward"); each track rests at full size outside its own range.
    const Numbers one{1, 1};
    const int introEnd = 12, pop = 12;
    layout.animations = {{"animation_Intro", 0, introEnd}};
    const char* animations[] = {"animation_Play", "animation_Check", "animation_Next", "animation_Reward"};
    for (int i = 0; i < 4; ++i) {
        const int from = introEnd + 1 + i * (pop + 1);
        layout.animations.push_back({animations[i], from, from + pop});
    }
    layout.tracks.push_back(
        RangeTrack(layout, "Panel_MessageBox", "scale", one,
                   {{"animation_Intro", {{0, Numbers{0.6, 0.6}}, {8, Numbers{1.04, 1.04}}, {introEnd, one}}}}));
    for (int i = 0; i < 4; ++i)
        layout.tracks.push_back(
            RangeTrack(layout, buttons[i], "scale", one,
                       {{animations[i], {{0, Numbers{0.5, 0.5}}, {8, Numbers{1.15, 1.15}}, {pop, one}}}}));
    layout.duration = introEnd + 4 * (pop + 1);
    return layout;
}

Layout TutorialWelcomeScreen()
{
    Layout layout{"Scene_Tutorial/Scene_Tutorial.csb", Screen("Layout", "TutorialView", "TutorialWelcome"), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0});
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, kWelcomeBack));
    layout.root.Add(Label("Text_Title", "WELCOME!", 320, 760, 48));
    layout.root.Add(ButtonNode("btn_tutorial", "LABEL", "PLAY TUTORIAL", 320, 480, 360, 90, kFtueButton));
    layout.root.Add(ButtonNode("btn_skip", "LABEL", "SKIP", 320, 340, 240, 70, kFtueGrey));
    layout.root.Add(ButtonNode("btn_continue", "LABEL", "CONTINUE", 320, 200, 240, 70, kFtueButton).Set("visible", false));
    layout.root.Add(ButtonNode("btn_replay", "LABEL", "REPLAY", 320, 110, 240, 70, kFtueGrey).Set("visible", false));
    // The invitation breathes while the screen waits ("animation_Tutorial_Start", looped).
    layout.duration = 60;
    layout.animations = {{"animation_Tutorial_Start", 0, 60}};
    layout.tracks = {
        Track{"btn_tutorial", "scale", {{0, Numbers{1, 1}}, {30, Numbers{1.08, 1.08}}, {60, Numbers{1, 1}}}}};
    return layout;
}

} // namespace

std::vector<Layout> FtueLayouts()
{
    return {FtueOverlay(), Sheen(), TutorialWelcomeScreen()};
}

std::vector<ViewEntry> FtueViews()
{
    return {
        // The overlay stays loaded across screens and lies in front of every one of them.
        {"ftue", "Scene_FTUE/Scene_FTUE.csb", "CommonState",
         {{"zDepth", std::string("Nearest")}, {"unloadOnClose", false}}},
        {"TutorialView", "Scene_Tutorial/Scene_Tutorial.csb", "MenuState", {{"hideTopHUD", true}}},
    };
}

} // namespace ScreenLayouts
