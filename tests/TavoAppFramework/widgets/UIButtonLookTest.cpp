#include <gtest/gtest.h>

#include <cstdint>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/WidgetTypes.h"

namespace {

// A plate the button holds, as a scene's button holds its plate and label: a solid red square.
class UIButtonPlate : public Tavo::Widget {
public:
    void Draw(Tavo::Graphics* g) override
    {
        g->SetColor(Tavo::Color(240, 40, 40));
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// The red of the pixel in the plate's middle after the button is drawn.
int PlateRed(Tavo::UIButton& button)
{
    Tavo::MemoryImage target;
    target.Create(32, 32);
    Tavo::Graphics g(&target);
    Tavo::ModalFlagSet set;
    set.belowModal = Tavo::WidgetFlag::Draw;
    button.DrawAll(&set, &g);
    return static_cast<int>(target.GetPixels()[16 * 32 + 16] >> 16 & 0xFF);
}

// A disabled button is drawn greyed, the elements it holds too; enabled again it is drawn as before.
TEST(UIButtonLookTest, ADisabledButtonAndWhatItHoldsAreDrawnGreyed)
{
    Tavo::UIButton button(nullptr);
    button.Resize(0, 0, 32, 32);
    auto* plate = new UIButtonPlate();
    plate->Resize(0, 0, 32, 32);
    button.AddWidget(plate);
    EXPECT_EQ(PlateRed(button), 240);
    button.SetDisabled(true);
    const int greyed = PlateRed(button);
    EXPECT_LT(greyed, 120);
    EXPECT_GT(greyed, 80);
    button.SetDisabled(false);
    EXPECT_EQ(PlateRed(button), 240);
    button.RemoveAllWidgets(true, false);
}

}  // namespace
