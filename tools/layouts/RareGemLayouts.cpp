// The rare-gem layouts: the share popup with its gem, friend list, select-all box and buttons.
// Only node and animation names are fixed by the code that binds them; the look is plain
// coloured panels.

#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

namespace {

const Numbers kSharePlate{50, 45, 110};
const Numbers kShareGem{200, 60, 200};
const Numbers kShareGreen{40, 160, 70};
const Numbers kShareBlue{60, 90, 190};
const Numbers kShareRed{180, 50, 50};

Layout RareGemSharePopup()
{
    Layout layout{"Scene_RGshare/Scene_RGshare.csb", Screen("Layout", "RGShare", "CSRareGemSharePopup"), 30, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Panel_RGshare", 30, 100, 580, 780, kSharePlate));
    LayoutNode alignment = Area("Panel_GemNameAlignment", 320, 830, 400, 50);
    alignment.Add(Label("Text_RGName", "", 200, 25, 30));
    layout.root.Add(std::move(alignment));
    layout.root.Add(Image("Image_RG", 320, 740, 100, 100, kShareGem).FilledAtRunTime("the shared rare gem's picture"));
    LayoutNode list = Screen("ScrollView", "ScrollView_RGshare_extended", "UIScrollViewExtended");
    list.Set("size", Numbers{560, 450}).Set("position", Numbers{40, 220}).Set("direction", std::string("vertical"));
    layout.root.Add(list.Set("innerSize", Numbers{560, 450}));
    layout.root.Add(Area("RGShare_DummyElement", 320, 200, 560, 90));
    layout.root.Add(TickBox("CheckBox_SelectAll", 90, 180, 48));
    layout.root.Add(ButtonNode("Btn_Send", "Text_Send", "SEND", 320, 150, 200, 70, kShareGreen));
    layout.root.Add(
        ButtonNode("Button_FBinvite", "Text_Invite", "INVITE FRIENDS", 320, 450, 300, 70, kShareBlue).Set("visible", false));
    layout.root.Add(
        ButtonNode("Button_FBconnect", "Text_Connect", "CONNECT", 320, 450, 300, 70, kShareBlue).Set("visible", false));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 580, 850, 50, 50, kShareRed));
    layout.animations = {{"animation_Share", 0, 10}, {"animation_Invite", 11, 20}, {"animation_Login", 21, 30}};
    // Each state shows its own controls only: the friends' list with its select-all and SEND for a
    // player with friends, INVITE FRIENDS for one without, CONNECT for a player not logged in.
    const std::vector<std::pair<std::string, int>> shownIn = {
        {"ScrollView_RGshare_extended", 0}, {"CheckBox_SelectAll", 0}, {"Btn_Send", 0},
        {"Button_FBinvite", 1},             {"Button_FBconnect", 2}};
    for (const auto& [node, state] : shownIn) {
        Track track{node, "visible", {}};
        for (int range = 0; range < 3; ++range) {
            const int start = range == 0 ? 0 : range * 10 + 1;
            track.frames.push_back({start, range == state});
            track.frames.push_back({range * 10 + 10, range == state});
        }
        layout.tracks.push_back(std::move(track));
    }
    return layout;
}

}  // namespace

std::vector<Layout> RareGemLayouts()
{
    return {RareGemSharePopup()};
}

std::vector<ViewEntry> RareGemViews()
{
    return {{"RGShare", "Scene_RGshare/Scene_RGshare.csb", "CommonState",
             {{"isPopup", true}, {"zDepth", std::string("Near")}}}};
}

}  // namespace ScreenLayouts
