// The live-ops layouts: the feature promotion, the in-house interstitial and the game promotion
// popups, each a picture frame with its buttons. Only node names are fixed by the code that binds
// them; the look is plain coloured panels.

#include <string>
#include <vector>

#include "tools/layouts/LayoutModel.h"

namespace ScreenLayouts {

namespace {

const Numbers kLiveOpsPlate{35, 40, 80};
const Numbers kLiveOpsPicture{90, 90, 120};
const Numbers kLiveOpsGreen{40, 160, 70};
const Numbers kLiveOpsRed{180, 50, 50};

// A dimmed backdrop, a plate and a picture of 480 x 600 in its middle.
Layout PicturePopup(const std::string& file, const std::string& name, const std::string& customClass,
                    const std::string& pictureName)
{
    Layout layout{file, Screen("Layout", name, customClass), 0, {}, {}};
    layout.root.Set("size", Numbers{640, 960}).Set("anchor", Numbers{0, 0}).Set("touchEnabled", true);
    layout.root.Add(Panel("Panel_Backdrop", 0, 0, 640, 960, Numbers{0, 0, 0}, 160));
    layout.root.Add(Panel("Panel_Frame", 60, 150, 520, 680, kLiveOpsPlate));
    // The picture's place shows through until a downloaded picture covers it (drawn untinted).
    layout.root.Add(Panel("Panel_PicturePlace", 80, 200, 480, 600, kLiveOpsPicture));
    layout.root.Add(Image(pictureName, 320, 500, 480, 600, Numbers{255, 255, 255})
                        .Set("touchEnabled", true)
                        .FilledAtRunTime("the downloaded picture of the promotion"));
    layout.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 560, 800, 60, 60, kLiveOpsRed)
                        .CoversOnPurpose("the close stands on the picture's corner; the rest of the picture opens it"));
    return layout;
}

Layout GamePromoPopup()
{
    Layout layout = PicturePopup("Popup_GamePromo/Popup_GamePromo.csb", "GamePromoPopup", "CLGamePromoPopup",
                                 "AD_Placement");
    layout.root.Add(ButtonNode("Btn_TryNow", "Text_TryNow", "TRY NOW", 320, 110, 240, 70, kLiveOpsGreen));
    LayoutNode loader = Area("Layer_Network_Loader", 320, 500, 200, 200);
    loader.Add(Panel("Panel_Scrim", 0, 0, 200, 200, Numbers{0, 0, 0}, 120));
    // The network loader's timeline turns the spinner of this name.
    loader.Add(Panel("Image_Spinner", 100, 130, 40, 40, Numbers{255, 255, 255}).Set("anchor", Numbers{0.5, 0.5}));
    loader.Add(Label("Text_Loading", "LOADING", 100, 70, 24));
    layout.root.Add(std::move(loader));
    return layout;
}

}  // namespace

std::vector<Layout> LiveOpsLayouts()
{
    return {
        PicturePopup("Popup_FeaturePromo/Popup_FeaturePromo.csb", "FeaturePromoPopup", "CSFeaturePromo",
                     "Image_FeaturePromo"),
        PicturePopup("Popup_Interstitial/Popup_Interstitial.csb", "InterstitialPopup", "CLInterstitialPopup",
                     "Load_Image"),
        GamePromoPopup(),
    };
}

std::vector<ViewEntry> LiveOpsViews()
{
    const auto popup = [](const std::string& name, const std::string& file) {
        return ViewEntry{name, file, "CommonState", {{"isPopup", true}, {"zDepth", std::string("Near")}}};
    };
    return {
        popup("FeaturePromoPopup", "Popup_FeaturePromo/Popup_FeaturePromo.csb"),
        popup("InterstitialPopup", "Popup_Interstitial/Popup_Interstitial.csb"),
        popup("GamePromoPopup", "Popup_GamePromo/Popup_GamePromo.csb"),
    };
}

}  // namespace ScreenLayouts
