// The menu screens' layouts: the toaster layer, the main menu with its background, top bar and
// currency panel, the results screen, the pause screen, settings with its pages and popups,
// credits, how to play, what's new, social connect and the tutorial pointer. Only node and
// animation names are fixed by the code that binds them; the look is plain coloured panels.
#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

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
    banner.Add(Image("Image_Backer_Pink", 280, 55, 560, 110, kMenuPink));
    banner.Add(Image("Image_Backer_Green", 280, 55, 560, 110, kMenuGreen));
    banner.Add(Image("Image_FeatureIcon", 50, 55, 70, 70, kMenuGold));
    banner.Add(Image("Image_TaskIcon", 510, 55, 50, 50, kMenuGold));
    banner.Add(Image("Image_CheckMark", 510, 85, 30, 30, Numbers{255, 255, 255}));
    banner.Add(Label("Text_Header", "", 280, 80, 24));
    banner.Add(Label("Text_Header_CenterAligned", "", 280, 55, 26));
    banner.Add(Label("Text_TaskCount", "", 510, 20, 18));
    LayoutNode progress = Area("Panel_ProgressBar", 280, 35, 360, 24);
    progress.Add(Bar("LoadingBar", 180, 12, 360, 24));
    progress.Add(Label("Text_LoadingBar", "", 180, 12, 18));
    banner.Add(std::move(progress));
    banner.Add(Area("Panel_Toaster_Progress", 280, 55, 560, 110));
    layout.root.Add(std::move(banner));
    layout.animations = {{"animationToaster_Intro", 0, 10},
                         {"animationToaster_idle", 10, 20},
                         {"animationToaster_Outro", 20, 30},
                         {"animation_Toaster_MissionCompleted", 30, 45},
                         {"animation_Toaster_MissionCompleted_Outro", 45, 60}};
    layout.tracks = {Track{"FileNode_Toaster", "position",
                           {{0, Numbers{40, 960}}, {10, Numbers{40, 830}}, {20, Numbers{40, 830}}, {30, Numbers{40, 960}},
                            {45, Numbers{40, 830}}, {60, Numbers{40, 960}}}}};
    return layout;
}

} // namespace

std::vector<Layout> MenuLayouts()
{
    return {ToasterScene()};
}

std::vector<ViewEntry> MenuViews()
{
    return {
        {"SceneToaster", "Scene_Toaster/Scene_Toaster.csb", "CommonState",
         {{"zDepth", std::string("Nearest")}, {"unloadOnClose", false}}},
    };
}

} // namespace ScreenLayouts
