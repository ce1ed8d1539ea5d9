#include <gtest/gtest.h>

#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuSupport.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace generic_popup_gl_test {

// The generated generic popup and currency panel drawn over a background under headless EGL and
// read back.
using GenericPopupGLTest = ScreenGLTest;

TEST_F(GenericPopupGLTest, PanelAndButtonsAreWhereTheLayoutPutsThem)
{
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
        ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState", R"("isPopup":true)"),
    }));
    manager->GoToScene("Home", false);
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle("Hello");
    info->SetButtonInfo(CocosGenericPopUpButtonInfo::Create());
    info->buttonInfo->SetPositiveButton("Yes", "YES");
    info->buttonInfo->SetNegativeButton("No", "NO");
    manager->ShowPopup("GenericPopup", info);
    Frames(3);
    DrawFrame();

    // Generated layout: background (16, 20, 36); panel (40, 90, 170) from (70, 330) to
    // (570, 630); in the two-button variant "Btn_Yes" (40, 160, 70) centred at (210, 390) and
    // "Btn_No" (180, 50, 50) centred at (430, 390), each 180 x 70.
    EXPECT_TRUE(ColourAt(20, 20, 16, 20, 36));
    EXPECT_TRUE(ColourAt(600, 800, 16, 20, 36));
    EXPECT_TRUE(ColourAt(80, 620, 40, 90, 170));
    EXPECT_TRUE(ColourAt(560, 340, 40, 90, 170));
    EXPECT_TRUE(ColourAt(60, 480, 16, 20, 36)) << "left of the panel";
    EXPECT_TRUE(ColourAt(125, 360, 40, 160, 70));
    EXPECT_TRUE(ColourAt(295, 420, 40, 160, 70));
    EXPECT_TRUE(ColourAt(345, 360, 180, 50, 50));
    EXPECT_TRUE(ColourAt(515, 420, 180, 50, 50));

    // Closed, the background shows again where the panel was.
    manager->CloseTopPopup();
    DrawFrame();
    EXPECT_TRUE(ColourAt(80, 620, 16, 20, 36));
}

TEST_F(GenericPopupGLTest, TheCurrencyPanelShowsItsUpperRowOnlyWhenExpanded)
{
    GetFeatureServices() = FeatureServices();
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState", R"("showCurrencyPanel":true)"),
        ViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", "SplashState", R"("zDepth":"Near")"),
    }));
    manager->GoToScene("Home", false);
    Frames(3);
    MenuSupport::SendMessage(79);
    Frames(20);
    DrawFrame();
    // Retracted, the bar's foot is at 870: the coin icon (240, 200, 60) is centred at (152, 920)
    // and the row of diamonds and shards lies above the screen, clipped.
    EXPECT_TRUE(ColourAt(152, 920, 240, 200, 60));
    EXPECT_TRUE(ColourAt(152, 830, 16, 20, 36)) << "below the retracted bar";
    MenuSupport::SendMessage(78);
    Frames(20);
    DrawFrame();
    // Expanded, the bar slid down 90: the diamond icon (120, 220, 250) took the coin's place.
    EXPECT_TRUE(ColourAt(152, 920, 120, 220, 250));
    EXPECT_TRUE(ColourAt(152, 830, 240, 200, 60));
    MenuSupport::SendMessage(79);
    Frames(20);
    DrawFrame();
    EXPECT_TRUE(ColourAt(152, 920, 240, 200, 60));
}

} // namespace generic_popup_gl_test
