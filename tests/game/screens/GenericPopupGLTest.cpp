#include <gtest/gtest.h>

#include "game/screens/common/CocosGenericPopup.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace generic_popup_gl_test {

// The generated generic popup drawn over a background under headless EGL and read back.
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

} // namespace generic_popup_gl_test
