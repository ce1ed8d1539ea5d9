#include "tools/layouts/LayoutFit.h"

#include <gtest/gtest.h>

namespace ScreenLayouts {
namespace {

// Every character is 10 points wide at font size 10, lines are 12 apart and 10 high: the findings
// follow from the numbers alone.
TextMeasure FixedPitch()
{
    TextMeasure measure;
    measure.width = [](const std::string& line, double fontSize) { return static_cast<double>(line.size()) * fontSize; };
    measure.lineHeight = [](double fontSize) { return fontSize * 1.2; };
    measure.glyphHeight = [](double fontSize) { return fontSize; };
    return measure;
}

Layout OneButton(const std::string& label, double width)
{
    Layout layout;
    layout.file = "Test/Layer_Button.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    layout.root.Add(ButtonNode("Btn_Test", "Text_Test", label, 320, 480, width, 54, Numbers{1, 2, 3}));
    layout.root.children.back().children.back().Set("fontSize", 10.0);
    return layout;
}

TEST(LayoutFitTest, ALabelWiderThanItsButtonIsNamedAndOneThatFitsIsNot)
{
    struct Case {
        const char* label;
        double buttonWidth;
        bool fits;
    } cases[] = {{"ITEM BOX", 100, true}, {"ITEM BOX", 60, false}, {"A", 8, false}, {"", 1, true}};
    for (const Case& c : cases) {
        std::vector<std::string> findings = LabelsThatDoNotFit(OneButton(c.label, c.buttonWidth), FixedPitch());
        EXPECT_EQ(findings.empty(), c.fits) << c.label << " in " << c.buttonWidth;
        if (!c.fits) {
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_NE(findings[0].find("Text_Test \"" + std::string(c.label) + "\""), std::string::npos) << findings[0];
        }
    }
}

TEST(LayoutFitTest, TextsSetAtRunTimeAreMeasuredAndLabelsAreMeasuredInTheBoxTheyStandIn)
{
    Layout layout;
    layout.file = "Test/Layer_Hud.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{200, 100});
    LayoutNode holder = Make("Node", "Node_Holder");
    holder.Set("position", Numbers{150, 50});
    // "1:00" fits at 150 ± 20; "FAST!" ends at 175; the long text passes the right edge at 200.
    holder.Add(Label("Text_Clock", "1:00", 0, 0, 10).Shows({"FAST!", "MUCH TOO LONG"}));
    layout.root.Add(holder);
    // A scroll view's labels stand in its inner container, taller than the view itself.
    LayoutNode scroll = Sized("ScrollView", "ScrollView_List", 100, 50, 200, 100);
    scroll.Set("innerSize", Numbers{200, 1000});
    scroll.Add(Label("Text_Row", "ROW", 100, 900, 10));
    layout.root.Add(scroll);
    std::vector<std::string> findings = LabelsThatDoNotFit(layout, FixedPitch());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("\"MUCH TOO LONG\""), std::string::npos) << findings[0];
}

TEST(LayoutFitTest, AWrappingAreaRefusesAWordWiderThanItAndATooTallText)
{
    Layout layout;
    layout.file = "Test/Layer_Text.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    layout.root.Add(Label("Text_Wraps", "many short words wrap well", 320, 480, 10).Set("areaSize", Numbers{100, 0}));
    layout.root.Add(Label("Text_Word", "unbreakableword", 320, 300, 10).Set("areaSize", Numbers{100, 0}));
    layout.root.Add(Label("Text_Tall", "one two three four", 320, 600, 10).Set("areaSize", Numbers{100, 20}));
    layout.root.Add(Label("Text_Shrinks", "one two three four", 320, 700, 10)
                        .Set("areaSize", Numbers{100, 20})
                        .Set("overflow", std::string("shrink")));
    std::vector<std::string> findings = LabelsThatDoNotFit(layout, FixedPitch());
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_NE(findings[0].find("Text_Word"), std::string::npos) << findings[0];
    EXPECT_NE(findings[1].find("Text_Tall"), std::string::npos) << findings[1];
}

TEST(LayoutFitTest, TheSystemFontMeasuresLongerTextWiderAndLargerFontsLarger)
{
    std::string error;
    TextMeasure measure = SystemFontMeasure(error);
    ASSERT_TRUE(measure.width) << error;
    EXPECT_GT(measure.width("ITEM BOX", 28), measure.width("ITEM", 28));
    EXPECT_DOUBLE_EQ(measure.width("ITEM", 28), 2 * measure.width("ITEM", 14));
    EXPECT_GT(measure.glyphHeight(28), 28 * 0.9);
    EXPECT_GE(measure.lineHeight(28), measure.glyphHeight(28));
}

} // namespace
} // namespace ScreenLayouts
